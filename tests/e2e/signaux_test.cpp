// SIGINT or SIGTERM at any moment of the real program on a terminal: it ends as interrupted, the
// terminal is back in its normal mode, and the trace file holds every block written before.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "setup/session_terminal.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;

using essai::lab_deux_pieces;
using essai::robots_separes;

enum class moment { dialogue, menu, partie, classements };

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
      if (c.quand == moment::classements) {
        terminal->ecrire("m");
        repond(" Quel est votre choix ? ", "2\n");
        repond(" (o/n) ? ", "o\n");
        attend("   TAPEZ LA TOUCHE ENTER", 10s);
      }
      vues = lignes_robots_vues(terminal->ecran());
    }
  }
  // Let the program reach its wait for input, a moment the screen cannot show: nothing more is
  // printed once the prompt is out. ThreadSanitizer holds back a signal that comes
  // between two of its hooks until the next one, which a read blocked for ever never reaches.
  std::this_thread::sleep_for(200ms);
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
}

INSTANTIATE_TEST_SUITE_P(moments, signaux,
                         testing::Values(cas{"dialogue_sigint", moment::dialogue, SIGINT},
                                         cas{"menu_sigterm", moment::menu, SIGTERM},
                                         cas{"partie_sigint", moment::partie, SIGINT},
                                         cas{"partie_sigterm", moment::partie, SIGTERM},
                                         cas{"classements_sigterm", moment::classements, SIGTERM}),
                         [](const testing::TestParamInfo<cas>& info) {
                           return std::string(info.param.nom);
                         });

}  // namespace
}  // namespace tolvek
