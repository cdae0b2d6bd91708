// SIGINT, SIGTERM or SIGHUP at any moment of the real program on a terminal: it ends as
// interrupted, the terminal is back in its normal mode, and the trace file holds every block
// written before; once the game is over, the trace gets its end block all the same. SIGPIPE,
// when the program's output goes to a pipe whose reader dies, also gives the terminal back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/attente_en_poll.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"
#include "setup/session_terminal.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;

using essai::lab_deux_pieces;
using essai::robots_separes;

enum class moment { dialogue, menu, partie, classements, quitter };

struct cas {
  const char* nom;
  moment quand;
  int signal;
};

class signaux : public testing::TestWithParam<cas>, protected essai::conversation {
 protected:
  // Everything up to the main menu, with a trace and every message kind shown.
  void jusqu_au_menu() {
    repond(" > ", "\n");
    repond(" > ", "\n");
    repond(" (o/n) ? ", "o\n");
    repond(" > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
    for (int i = 0; i < 7; ++i) repond(" ? ", "o\n");
    attend(" Quel est votre choix ? ");
  }
};

// The robot lines shown on the screen so far, as the trace copies them (one leading blank).
std::vector<std::string> lignes_robots_vues(const std::string& ecran) {
  std::vector<std::string> lignes;
  std::istringstream flot(ecran);
  for (std::string ligne; std::getline(flot, ligne);) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne.rfind("\"", 0) == 0 && ligne.find(" en (") != std::string::npos)
      lignes.push_back(" " + ligne + "\r\n");
  }
  return lignes;
}

TEST_P(signaux, le_programme_s_arrete_en_rendant_le_terminal_et_la_trace) {
  const cas c = GetParam();
  dossier.ecrit("lab.txt", lab_deux_pieces);
  dossier.ecrit("robots.txt", robots_separes);
  terminal = std::make_unique<pty>(
      pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}});
  const termios avant = terminal->modes();

  std::vector<std::string> vues;
  if (c.quand == moment::dialogue) {
    attend(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :");
  } else {
    jusqu_au_menu();
    if (c.quand != moment::menu) {
      terminal->ecrire("1\n");
      attend(" a ", 10s);  // a robot line: the game is running, the terminal in key mode
      attend("\r\n");
      if (c.quand == moment::classements || c.quand == moment::quitter) {
        terminal->ecrire("m");
        repond(" Quel est votre choix ? ", "2\n");
        repond(" (o/n) ? ", "o\n");
        attend("   TAPEZ LA TOUCHE ENTER", 10s);
      }
      if (c.quand == moment::quitter) {
        terminal->ecrire("\n");
        attend("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU");
      }
      vues = lignes_robots_vues(terminal->ecran());
    }
  }
  // Let the program reach its wait for input, a moment the screen cannot show: nothing more is
  // printed once the prompt is out. ThreadSanitizer holds back a signal that comes
  // between two of its hooks until the next one, which a read blocked for ever never reaches.
  // The console waits in poll over the terminal and its wake-up pipe. During the game the keys
  // are only looked at, between sleeps, and no wait blocks; what is awaited there is the trace
  // copy of the robot lines seen, which the program writes once their block is whole (a line
  // can reach the screen a moment before it).
  if (c.quand != moment::partie) {
    ASSERT_TRUE(essai::attendre_en_poll(terminal->pid(), 2, 10s)) << terminal->ecran();
  } else {
    const auto tout_dans_la_trace = [&] {
      const std::string trace = dossier.lit("trace.txt");
      for (const std::string& ligne : vues)
        if (trace.find(ligne) == std::string::npos) return false;
      return true;
    };
    const auto echeance = std::chrono::steady_clock::now() + 10s;
    while (!tout_dans_la_trace() && std::chrono::steady_clock::now() < echeance)
      std::this_thread::sleep_for(1ms);
  }
  terminal->signaler(c.signal);
  const auto fin = terminal->attendre_fin();
  ASSERT_TRUE(fin.has_value()) << terminal->ecran();
  EXPECT_TRUE(fin->signale() && fin->signal() == c.signal) << *fin;

  const termios apres = terminal->modes();
  EXPECT_EQ(apres.c_lflag & (ICANON | ECHO), avant.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(apres.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});

  if (c.quand == moment::dialogue) {
    EXPECT_FALSE(dossier.existe("trace.txt"));
    return;
  }
  const std::string trace = dossier.lit("trace.txt");
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace.substr(trace.size() - 2), "\r\n") << "last line cut:\n" << trace;
  EXPECT_NE(trace.find(" Fichier de tracage : trace.txt"), std::string::npos) << trace;
  if (c.quand == moment::menu) return;
  EXPECT_NE(trace.find(" MODIFICATION DES OPTIONS DE PARTIE\r\n"), std::string::npos) << trace;
  // A turn's header is written once all its robots are released, so robot lines can be on the
  // screen before the first header: the robot lines are what must not be lost.
  ASSERT_FALSE(vues.empty());
  for (const std::string& ligne : vues)
    EXPECT_NE(trace.find(ligne), std::string::npos) << "missing from the trace: " << ligne;
  if (c.quand != moment::quitter) return;
  // The game had ended: its trace says so, and the replay plays it as a finished game.
  EXPECT_TRUE(trace.ends_with(essai::trace_fin())) << trace;
  pty rejeu(pty::programme{TOLVEK_BINAIRE,
                           dossier.chemin(),
                           {"SDL_VIDEODRIVER=dummy"},
                           {"--rejouer", "trace.txt", "--images", "images"}});
  const auto fin_rejeu = rejeu.attendre_fin();
  ASSERT_TRUE(fin_rejeu.has_value()) << rejeu.ecran();
  EXPECT_EQ(fin_rejeu->code(), 0) << rejeu.ecran();
  EXPECT_EQ(rejeu.ecran().find("Partie non terminee"), std::string::npos) << rejeu.ecran();
}

INSTANTIATE_TEST_SUITE_P(moments, signaux,
                         testing::Values(cas{"dialogue_sigint", moment::dialogue, SIGINT},
                                         cas{"menu_sigterm", moment::menu, SIGTERM},
                                         cas{"partie_sigint", moment::partie, SIGINT},
                                         cas{"partie_sigterm", moment::partie, SIGTERM},
                                         cas{"classements_sigterm", moment::classements, SIGTERM},
                                         cas{"quitter_sigterm", moment::quitter, SIGTERM},
                                         cas{"quitter_sighup", moment::quitter, SIGHUP}),
                         [](const testing::TestParamInfo<cas>& info) {
                           return std::string(info.param.nom);
                         });

// The game in a child whose output goes through a pipe to the terminal: the child copies it
// until the first robot line is whole, then goes, as a reader that dies during the game would,
// and tells how the game ended.
int jeu_dans_un_tube(const std::string& repertoire) {
  int tube[2];
  if (::pipe(tube) != 0) return 71;
  const pid_t jeu = ::fork();
  if (jeu < 0) return 72;
  if (jeu == 0) {
    ::dup2(tube[1], STDOUT_FILENO);
    ::close(tube[0]);
    ::close(tube[1]);
    if (::chdir(repertoire.c_str()) != 0) ::_exit(73);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(tube[1]);
  std::string lu;
  std::vector<char> bloc(4096);
  for (;;) {
    const ssize_t n = ::read(tube[0], bloc.data(), bloc.size());
    if (n <= 0) break;
    if (::write(STDOUT_FILENO, bloc.data(), static_cast<std::size_t>(n)) != n) return 74;
    lu.append(bloc.data(), static_cast<std::size_t>(n));
    const std::size_t robot = lu.find(" en (");
    if (robot != std::string::npos && lu.find('\n', robot) != std::string::npos) break;
  }
  ::close(tube[0]);
  int statut = 0;
  while (::waitpid(jeu, &statut, 0) < 0) {
  }
  std::printf("\nfin du jeu : %s %d\n", WIFSIGNALED(statut) ? "signal" : "sortie",
              WIFSIGNALED(statut) ? WTERMSIG(statut) : WEXITSTATUS(statut));
  return 0;
}

class tube_de_sortie : public testing::Test, protected essai::conversation {};

TEST_F(tube_de_sortie, un_lecteur_qui_s_en_va_laisse_le_terminal_en_mode_ligne) {
  dossier.ecrit("lab.txt", lab_deux_pieces);
  dossier.ecrit("robots.txt", robots_separes);
  const std::string repertoire = dossier.chemin();
  terminal = std::make_unique<pty>([repertoire] { return jeu_dans_un_tube(repertoire); });
  repond(" > ", "\n");
  repond(" > ", "\n");
  repond(" (o/n) ? ", "n\n");
  repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
  repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
  for (int i = 0; i < 7; ++i) repond(" ? ", "o\n");
  repond(" Quel est votre choix ? ", "1\n");
  attend("fin du jeu : ", 10s);
  attend("\r\n");
  const std::string fin(terminal->ecran().substr(terminal->ecran().rfind("fin du jeu : ")));
  // Killed by its next write; a build that reports the failed write as a failure of the device
  // ends with its status 3 instead. Either way the terminal is given back.
  EXPECT_TRUE(fin.starts_with("fin du jeu : signal 13") || fin.starts_with("fin du jeu : sortie 3"))
      << fin;
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

}  // namespace
}  // namespace tolvek
