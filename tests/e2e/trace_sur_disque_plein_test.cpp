// A game whose trace is on a disk that fills up: a 64 KiB tmpfs mounted in a mount namespace of
// the test's own, where the program runs. The write that does not fit leaves the trace at the end
// of its last whole line, so the replay takes it as a game cut short. Mounting needs privileges;
// without them the test is skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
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

constexpr int statut_trace_incomplete = 4;
constexpr std::size_t taille_disque = 64 * 1024;
constexpr int montage_impossible = 125;

class trace_sur_disque_plein : public testing::Test, protected essai::conversation {
 protected:
  // Runs the program in the folder, with `disque/` a small tmpfs of its own; once the program has
  // ended its trace is copied out of the disk, which goes with the namespace.
  void lance() {
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
    std::filesystem::create_directory(dossier.fichier("disque"));
    terminal = std::make_unique<pty>(
        [] {
          const std::string options = "size=" + std::to_string(taille_disque);
          if (::unshare(CLONE_NEWNS) != 0 ||
              ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount("tolvek", "disque", "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            std::printf("montage impossible : %s\n", std::strerror(errno));
            return montage_impossible;
          }
          const pid_t jeu = ::fork();
          if (jeu < 0) return 126;
          if (jeu == 0) {
            ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
            ::_exit(127);
          }
          int statut = 0;
          while (::waitpid(jeu, &statut, 0) < 0 && errno == EINTR) {
          }
          std::error_code erreur;
          std::filesystem::copy_file("disque/trace.txt", "trace.txt", erreur);
          return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
        },
        dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
  }
  strings echecs_vus() const { return essai::echecs_vus(terminal->ecran()); }
};

TEST_F(trace_sur_disque_plein, la_trace_finit_sur_une_ligne_entiere_et_se_rejoue) {
  lance();
  if (!terminal->attendre(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ")) {
    const auto fin = terminal->attendre_fin();
    if (fin && fin->sorti() && fin->code() == montage_impossible) GTEST_SKIP() << terminal->ecran();
    FAIL() << terminal->ecran();
  }
  terminal->ecrire("\n");
  repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
  repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
  repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "disque/trace.txt\n");
  repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
  repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
  for (int genre = 0; genre < 7; ++genre) repond(" ? ", "o\n");
  repond(" Quel est votre choix ? ", "1\n");
  // At full speed the disk is full within a few hundred turns; the supervisor's failure then
  // ends the game, and the rankings reach the console before their trace copy fails.
  terminal->ecrire(std::string(10, '+'));
  attend(" Augmentation de vitesse :  vitesse 20/20\r\n");
  attend(" CLASSEMENT ROBOTS\r\n", 60s);
  repond("   TAPEZ LA TOUCHE ENTER", "\n");
  attend(" CLASSEMENT EQUIPES\r\n");
  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_trace_incomplete) << *fin << "\n"
                                                                      << terminal->ecran();
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  strings vus = echecs_vus();
  ASSERT_FALSE(vus.empty()) << terminal->ecran();
  EXPECT_TRUE(vus.front() == "robot" || vus.front() == "superviseur") << terminal->ecran();
  vus.erase(std::remove(vus.begin(), vus.end(), "robot"), vus.end());
  std::sort(vus.begin(), vus.end());
  EXPECT_EQ(vus, (strings{"statistiques", "superviseur", "utilisateur"})) << terminal->ecran();

  const std::string trace = dossier.lit("trace.txt");
  EXPECT_LE(trace.size(), taille_disque);
  // Filled to within a line: no line of the game is longer than a turn header's.
  EXPECT_GT(trace.size(), taille_disque - 100);
  EXPECT_TRUE(trace.ends_with("\r\n"))
      << trace.substr(trace.size() - std::min<std::size_t>(200, trace.size()));

  pty rejeu(pty::programme{TOLVEK_BINAIRE,
                           dossier.chemin(),
                           {"SDL_VIDEODRIVER=dummy"},
                           {"--rejouer", "trace.txt", "--images", "images"}});
  const auto fin_rejeu = rejeu.attendre_fin(60s);
  ASSERT_TRUE(fin_rejeu) << rejeu.ecran();
  EXPECT_TRUE(fin_rejeu->sorti() && fin_rejeu->code() == 0) << *fin_rejeu << "\n" << rejeu.ecran();
  EXPECT_NE(rejeu.ecran().find(" Partie non terminee : la trace s'arrete au tour "),
            std::string::npos)
      << rejeu.ecran();
}

}  // namespace
}  // namespace tolvek
