// SIGQUIT (^\) ends the real program at once, as its default action does, but gives the terminal
// back first: every one of the terminal's modes is as the program found it, whether it came in
// line mode (the menu) or in key mode (the game, no echo, no line editing).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "common/attente_en_poll.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;

void attend_memes_modes(const termios& apres, const termios& avant) {
  EXPECT_EQ(apres.c_iflag, avant.c_iflag);
  EXPECT_EQ(apres.c_oflag, avant.c_oflag);
  EXPECT_EQ(apres.c_cflag, avant.c_cflag);
  EXPECT_EQ(apres.c_lflag, avant.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i)
    EXPECT_EQ(apres.c_cc[i], avant.c_cc[i]) << "c_cc[" << i << "]";
  EXPECT_EQ(::cfgetispeed(&apres), ::cfgetispeed(&avant));
  EXPECT_EQ(::cfgetospeed(&apres), ::cfgetospeed(&avant));
}

bool en_mode_touche(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

enum class moment { menu, partie };

class sigquit : public testing::TestWithParam<moment>, protected essai::conversation {};

TEST_P(sigquit, rend_le_terminal_dans_tous_ses_modes_et_meurt_du_signal) {
  dossier.ecrit("lab.txt", essai::lab_deux_pieces);
  dossier.ecrit("robots.txt", essai::robots_separes);
  // No core file: the folder goes with the test, and a dump of a large process takes long.
  terminal = std::make_unique<pty>(pty::programme{
      TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, {}, {{RLIMIT_CORE, 0}}});
  const termios avant = terminal->modes();
  repond(" > ", "\n");
  repond(" > ", "\n");
  repond(" (o/n) ? ", "n\n");
  repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
  repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
  for (int i = 0; i < 7; ++i) repond(" ? ", "o\n");
  attend(" Quel est votre choix ? ");
  if (GetParam() == moment::menu) {
    // Asleep in its wait for the choice (see the signals' tests).
    ASSERT_TRUE(essai::attendre_en_poll(terminal->pid(), 2, 10s)) << terminal->ecran();
  } else {
    terminal->ecrire("1\n");
    attend(" a ", 10s);  // a robot line: the game is running
    // The user interface goes to key mode as the game starts; nothing shows when.
    const auto echeance = std::chrono::steady_clock::now() + 10s;
    while (!en_mode_touche(terminal->modes()) && std::chrono::steady_clock::now() < echeance)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(en_mode_touche(terminal->modes())) << terminal->ecran();
  }
  terminal->signaler(SIGQUIT);
  const auto fin = terminal->attendre_fin();
  ASSERT_TRUE(fin.has_value()) << terminal->ecran();
  EXPECT_TRUE(fin->signale() && fin->signal() == SIGQUIT) << *fin;
  attend_memes_modes(terminal->modes(), avant);
}

INSTANTIATE_TEST_SUITE_P(moments, sigquit, testing::Values(moment::menu, moment::partie),
                         [](const testing::TestParamInfo<moment>& info) {
                           return info.param == moment::menu ? "au_menu" : "pendant_la_partie";
                         });

}  // namespace
}  // namespace tolvek
