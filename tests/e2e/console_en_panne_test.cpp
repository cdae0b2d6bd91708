// The real program whose standard output fails: a full device, a closed descriptor, a pipe whose
// reader is gone (SIGPIPE ignored), a terminal that is gone (EIO). Input and the error output stay
// on the terminal. During the set-up the program says it on the error output and ends with status 3
// without asking anything more; during the game each thread that meets the failure prints its
// failure line there, the game ends in order with its trace whole, and the status is 3.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using strings = std::vector<std::string>;

constexpr int statut_peripherique = 3;
const std::string message_peripherique =
    " Erreur :  Le programme ne peut se terminer correctement du a\r\n"
    "           des problemes avec votre peripherique de stockage.\r\n";

// The read end of a pipe that the program's standard output goes to, read as the screen is.
class tube_lu {
 public:
  tube_lu() {
    int bouts[2];
    if (::pipe2(bouts, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    lecture_ = bouts[0];
    ecriture_ = bouts[1];
    ::fcntl(lecture_, F_SETFL, ::fcntl(lecture_, F_GETFL) | O_NONBLOCK);
  }
  ~tube_lu() {
    ferme_lecture();
    ferme_ecriture();
  }
  tube_lu(const tube_lu&) = delete;
  tube_lu& operator=(const tube_lu&) = delete;

  int ecriture() const { return ecriture_; }
  // The child has its copy: the parent's must go, or the reader never sees the end.
  void ferme_ecriture() {
    if (ecriture_ >= 0) ::close(ecriture_);
    ecriture_ = -1;
  }
  void ferme_lecture() {
    if (lecture_ >= 0) ::close(lecture_);
    lecture_ = -1;
  }

  // Reads until texte arrives after the previous one found, or the time runs out.
  bool attendre(const std::string& texte, pty::duree delai = pty::delai_par_defaut) {
    const auto echeance = std::chrono::steady_clock::now() + delai;
    for (;;) {
      const std::size_t trouve = lu_.find(texte, curseur_);
      if (trouve != std::string::npos) {
        curseur_ = trouve + texte.size();
        return true;
      }
      const auto reste =
          std::chrono::ceil<pty::duree>(echeance - std::chrono::steady_clock::now()).count();
      if (reste <= 0) return false;
      pollfd p{lecture_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(reste)) <= 0) continue;
      char bloc[4096];
      const ssize_t n = ::read(lecture_, bloc, sizeof bloc);
      if (n == 0) return false;
      if (n > 0) lu_.append(bloc, static_cast<std::size_t>(n));
    }
  }
  const std::string& lu() const { return lu_; }

 private:
  int lecture_ = -1;
  int ecriture_ = -1;
  std::string lu_;
  std::size_t curseur_ = 0;
};

enum class sortie { pleine, fermee, tube_ferme, terminal_parti };

struct cas_sortie {
  const char* nom;
  sortie comment;
};

void PrintTo(const cas_sortie& c, std::ostream* os) { *os << c.nom; }

class console_en_panne : public testing::Test, protected essai::conversation {
 protected:
  // Starts the program with its standard output on `vers` (a descriptor of the parent, -1 for
  // none: closed).
  void lance(int vers) {
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
    terminal = std::make_unique<pty>(
        [vers] {
          if (vers < 0) {
            ::close(STDOUT_FILENO);
          } else if (::dup2(vers, STDOUT_FILENO) < 0) {
            return 126;
          }
          ::signal(SIGPIPE, SIG_IGN);
          ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
          return 127;
        },
        dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
  }
  strings echecs_vus() const { return essai::echecs_vus(terminal->ecran()); }
};

class console_en_panne_des_le_depart : public console_en_panne,
                                       public testing::WithParamInterface<cas_sortie> {};

// Nothing reaches the console from the first line on: the first question is never asked, no
// answer is waited for, and the failure is told on the error output.
TEST_P(console_en_panne_des_le_depart, le_programme_le_dit_et_s_arrete) {
  const cas_sortie& c = GetParam();
  if (c.comment == sortie::pleine && ::access("/dev/full", W_OK) != 0)
    GTEST_SKIP() << "pas de /dev/full";
  tube_lu tube;
  int vers = -1;
  int plein = -1;
  int maitre = -1;
  if (c.comment == sortie::pleine) {
    plein = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plein, 0);
    vers = plein;
  } else if (c.comment == sortie::tube_ferme) {
    tube.ferme_lecture();
    vers = tube.ecriture();
  } else if (c.comment == sortie::terminal_parti) {
    // A terminal that is not the program's controlling one: once its other side is closed, a
    // write to it fails with EIO, and no SIGHUP comes. Its output is line-buffered.
    ASSERT_EQ(::openpty(&maitre, &plein, nullptr, nullptr, nullptr), 0);
    ::fcntl(maitre, F_SETFD, FD_CLOEXEC);
    ::fcntl(plein, F_SETFD, FD_CLOEXEC);
    vers = plein;
  }
  lance(vers);
  tube.ferme_ecriture();
  if (plein >= 0) ::close(plein);
  if (maitre >= 0) ::close(maitre);
  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_peripherique) << *fin << "\n"
                                                                  << terminal->ecran();
  EXPECT_EQ(terminal->ecran(), message_peripherique + "\r\n");
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  EXPECT_FALSE(dossier.existe("trace.txt"));
}

INSTANTIATE_TEST_SUITE_P(sorties, console_en_panne_des_le_depart,
                         testing::Values(cas_sortie{"peripherique_plein", sortie::pleine},
                                         cas_sortie{"sortie_fermee", sortie::fermee},
                                         cas_sortie{"tube_sans_lecteur", sortie::tube_ferme},
                                         cas_sortie{"terminal_parti", sortie::terminal_parti}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The reader goes away while the program waits for an answer that turns out wrong: the error
// message cannot be shown, so the device failure is told in its place.
TEST_F(console_en_panne, une_erreur_qui_ne_peut_etre_montree_laisse_place_a_la_panne) {
  tube_lu tube;
  lance(tube.ecriture());
  tube.ferme_ecriture();
  ASSERT_TRUE(tube.attendre(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\n > "))
      << tube.lu();
  tube.ferme_lecture();
  terminal->ecrire("absent.txt\n");
  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_peripherique) << *fin << "\n"
                                                                  << terminal->ecran();
  EXPECT_EQ(terminal->ecran(), "absent.txt\r\n" + message_peripherique + "\r\n");
}

// The pipe's reader goes away while robots play. Each robot that writes next fails, the user
// interface finds the console gone at its next key poll and ends the game, the rankings are not
// waited for; the trace holds the whole game with its end block, and replays as one.
TEST_F(console_en_panne, pendant_la_partie_elle_finit_en_ordre_et_la_trace_est_entiere) {
  tube_lu tube;
  lance(tube.ecriture());
  tube.ferme_ecriture();
  const auto reponse = [&](const std::string& invite, const std::string& saisie) {
    ASSERT_TRUE(tube.attendre(invite)) << tube.lu();
    terminal->ecrire(saisie);
  };
  reponse(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\n > ", "\n");
  reponse(" Entrez le nom du fichier des robots (defaut=robots.txt) :\n > ", "\n");
  reponse(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
  reponse(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\n > ", "\n");
  reponse(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
  reponse(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
  for (int genre = 0; genre < 7; ++genre) reponse(" ? ", "o\n");
  reponse(" Quel est votre choix ? ", "1\n");
  ASSERT_TRUE(tube.attendre("\"Ouest   \" R1E1 en (")) << tube.lu();
  ASSERT_TRUE(tube.attendre("\"Est     \" R2E2 en (")) << tube.lu();
  tube.ferme_lecture();

  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_peripherique) << *fin << "\n"
                                                                  << terminal->ecran();
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  // A robot's write fails first; the other robot fails too unless the game's end came before
  // its next line. Every failure line stands on a line of its own.
  strings vus = echecs_vus();
  ASSERT_FALSE(vus.empty()) << terminal->ecran();
  EXPECT_EQ(vus.front(), "robot") << terminal->ecran();
  const auto robots = std::count(vus.begin(), vus.end(), "robot");
  EXPECT_TRUE(robots == 1 || robots == 2) << terminal->ecran();
  std::sort(vus.begin(), vus.end());
  vus.erase(std::remove(vus.begin(), vus.end(), "robot"), vus.end());
  EXPECT_EQ(vus, (strings{"statistiques", "utilisateur"})) << terminal->ecran();
  const std::string& ecran = terminal->ecran();
  for (std::size_t p = ecran.find("Exception : "); p != std::string::npos;
       p = ecran.find("Exception : ", p + 1))
    EXPECT_TRUE(p == 0 || ecran[p - 1] == '\n') << ecran;

  const std::string trace = dossier.lit("trace.txt");
  EXPECT_NE(trace.find(" CLASSEMENT EQUIPES\r\n"), std::string::npos) << trace;
  const std::string egaux = " " + std::string(79, '=');
  EXPECT_TRUE(trace.ends_with(
      "\r\n\r\n" + egaux + "\r\n                             FIN DE PARTIE\r\n" + egaux + "\r\n"))
      << trace;
  pty rejeu(pty::programme{TOLVEK_BINAIRE,
                           dossier.chemin(),
                           {"SDL_VIDEODRIVER=dummy"},
                           {"--rejouer", "trace.txt", "--images", "images"}});
  const auto fin_rejeu = rejeu.attendre_fin(20s);
  ASSERT_TRUE(fin_rejeu) << rejeu.ecran();
  EXPECT_TRUE(fin_rejeu->sorti() && fin_rejeu->code() == 0) << *fin_rejeu << "\n" << rejeu.ecran();
  EXPECT_EQ(rejeu.ecran().find("Partie non terminee"), std::string::npos) << rejeu.ecran();
  EXPECT_EQ(rejeu.ecran().find("Erreur"), std::string::npos) << rejeu.ecran();
}

}  // namespace
}  // namespace tolvek
