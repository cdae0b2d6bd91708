// The menus of the real program during a game, on a terminal: what the terminal does once a menu
// is left, and a debug menu that keeps working after the statistics thread has failed. Robot
// messages are all hidden, so that the screen holds only what the tests look at.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/fichiers_essai.hpp"
#include "setup/session_terminal.hpp"

namespace tolvek {
namespace {

using essai::pty;
using namespace essai;

const std::string invite_menu = " Quel est votre choix ? ";
const std::string egaux = " " + std::string(79, '=');
const std::string fin_de_partie =
    "\r\n\r\n" + egaux + "\r\n                             FIN DE PARTIE\r\n" + egaux + "\r\n";
const std::string aide_debug_fin = "   <espace> ->  Avance d'un tour\r\n";

class menus : public testing::Test {
 protected:
  // Runs the program on the two-room game with statistics on, every robot message hidden, and
  // waits for the main menu. SIGXFSZ is ignored, so that a trace past its size limit makes its
  // writes fail instead of killing the program.
  void lance(bool tracage, bool debug) {
    dossier.ecrit("lab.txt", lab_deux_pieces);
    dossier.ecrit("robots.txt", robots_separes);
    terminal = std::make_unique<pty>(
        [] {
          ::signal(SIGXFSZ, SIG_IGN);
          char* argv[] = {const_cast<char*>(TOLVEK_BINAIRE), nullptr};
          ::execv(TOLVEK_BINAIRE, argv);
          return 127;
        },
        dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
    repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
    repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
    repond(" texte (ralentit l'execution!) (o/n) ? ", tracage ? "o\n" : "n\n");
    if (tracage) repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", "o\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", debug ? "o\n" : "n\n");
    for (const char* genre : {"AVANCE", "TIRE_DEVANT", "TOURNE_DROITE", "TOURNE_GAUCHE",
                              "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"})
      repond(std::string(" message ") + genre + " ? ", "n\n");
    attend(invite_menu);
  }

  void attend(const std::string& texte) {
    ASSERT_TRUE(terminal->attendre(texte)) << "attendu [" << texte << "], ecran :\n"
                                           << terminal->ecran();
  }
  void repond(const std::string& attendu, const std::string& saisie) {
    attend(attendu);
    terminal->ecrire(saisie);
  }
  // The summary that the statistics thread prints once a menu has been left.
  void attend_resume() {
    attend("Nombre de tours : ");
    attend("\r\n");
  }
  std::size_t lu_jusqu_ici() const { return terminal->ecran().size() - terminal->suite().size(); }

  // The summary printed on leaving a menu comes after the supervisor calls of the leaving, so by
  // then the terminal must be in key mode already, and a key typed at once is acted on without
  // its echo ever reaching the screen.
  void touche_sans_echo_apres_le_menu(char touche, const std::string& reponse) {
    attend_resume();
    const std::size_t depuis = lu_jusqu_ici();
    EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{0}) << terminal->ecran();
    terminal->ecrire(std::string(1, touche));
    attend(reponse);
    EXPECT_EQ(terminal->ecran().find(touche, depuis), std::string::npos)
        << "echo de [" << touche << "] :\n"
        << terminal->ecran().substr(depuis);
  }

  // Leaves the program from the main menu; no ranking is asked for when the statistics thread
  // is gone.
  void quitte(bool avec_classements) {
    terminal->ecrire("M");
    repond(invite_menu, "2\no\n");
    if (avec_classements) {
      repond("   TAPEZ LA TOUCHE ENTER", "\n");
      repond("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n");
    }
    fin = terminal->attendre_fin();
    ASSERT_TRUE(fin && fin->sorti()) << terminal->ecran();
    EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  }

  dossier_temporaire dossier;
  std::unique_ptr<pty> terminal;
  std::optional<fin_processus> fin;
};

// The start from the menu makes three supervisor calls of up to a turn each before the first key
// poll: a key typed during them was echoed before it was read.
TEST_F(menus, en_mode_normal_la_touche_suivant_un_menu_n_est_pas_renvoyee) {
  lance(false, false);
  terminal->ecrire("1\n");
  touche_sans_echo_apres_le_menu('+', " Augmentation de vitesse :  vitesse 11/20\r\n");
  terminal->ecrire("M");
  repond(invite_menu, "7\n");
  touche_sans_echo_apres_le_menu('-', " Diminution de vitesse :  vitesse 10/20\r\n");
  quitte(true);
  EXPECT_EQ(fin->code(), 0) << terminal->ecran();
  EXPECT_EQ(terminal->ecran().find("Exception"), std::string::npos) << terminal->ecran();
}

TEST_F(menus, en_mode_debug_la_touche_suivant_un_menu_n_est_pas_renvoyee) {
  lance(false, true);
  terminal->ecrire("1\n");
  touche_sans_echo_apres_le_menu('x', aide_debug_fin);
  terminal->ecrire("C");
  repond(invite_menu, "3\n");
  touche_sans_echo_apres_le_menu('x', aide_debug_fin);
  terminal->ecrire("M");
  repond(invite_menu, "7\n");
  touche_sans_echo_apres_le_menu('x', aide_debug_fin);
  quitte(true);
  EXPECT_EQ(fin->code(), 0) << terminal->ecran();
  EXPECT_EQ(terminal->ecran().find("Exception"), std::string::npos) << terminal->ecran();
}

// The soft limit only, so that it can be lifted again without privileges.
void limite_taille_fichiers(pid_t pid, rlim_t limite) {
  rlimit r{};
  ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, nullptr, &r), 0) << std::strerror(errno);
  r.rlim_cur = limite;
  ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &r, nullptr), 0) << std::strerror(errno);
}

// The statistics thread fails when its summary cannot reach the trace (no room left for the
// trace: its size is the limit). The debug menu then still opens, shows a robot and leaves, and
// the game ends in order without the rankings.
TEST_F(menus, le_menu_debug_survit_a_la_tache_statistiques) {
  lance(true, true);
  terminal->ecrire("1\n");
  attend_resume();
  // The debug help shows that the game is held: the supervisor writes no more turn headers, and
  // every block written so far is on disk.
  terminal->ecrire("x");
  attend(aide_debug_fin);
  struct stat trace {};
  ASSERT_EQ(::stat(dossier.fichier("trace.txt").c_str(), &trace), 0);
  const std::string trace_avant_la_limite = dossier.lit("trace.txt");
  ASSERT_NO_FATAL_FAILURE(
      limite_taille_fichiers(terminal->pid(), static_cast<rlim_t>(trace.st_size)));

  terminal->ecrire("C");
  repond(invite_menu, "3\n");
  attend("Exception : statistiques\r\n");

  terminal->ecrire("C");
  repond(invite_menu, "1\n");
  repond(" Votre choix : ", "1\n");
  attend("Nom               : Ouest   \r\n");
  repond("   TAPEZ SUR LA TOUCHE ENTER", "\n");
  repond(invite_menu, "3\n");
  // Back at the key poll.
  terminal->ecrire("x");
  attend(aide_debug_fin);

  ASSERT_NO_FATAL_FAILURE(limite_taille_fichiers(terminal->pid(), RLIM_INFINITY));
  quitte(false);
  // A failed trace write stays failed: the threads that write to the trace after the statistics
  // thread (the supervisor's last turn header, the user interface's end block) fail in turn, in
  // an order of their own, and the trace keeps what it held when the limit was set.
  std::vector<std::string> echecs;
  const std::string& ecran = terminal->ecran();
  for (std::size_t p = 0; (p = ecran.find("Exception : ", p)) != std::string::npos; ++p)
    echecs.push_back(ecran.substr(p, ecran.find('\r', p) - p));
  ASSERT_FALSE(echecs.empty()) << ecran;
  EXPECT_EQ(echecs.front(), "Exception : statistiques") << ecran;
  std::sort(echecs.begin() + 1, echecs.end());
  EXPECT_EQ(echecs, (std::vector<std::string>{"Exception : statistiques", "Exception : superviseur",
                                              "Exception : utilisateur"}))
      << ecran;
  EXPECT_EQ(fin->code(), 4) << ecran;
  EXPECT_EQ(dossier.lit("trace.txt"), trace_avant_la_limite);
}

}  // namespace
}  // namespace tolvek
