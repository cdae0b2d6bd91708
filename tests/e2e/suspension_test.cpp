// Job control: the real program started from an interactive shell in a pseudo-terminal, stopped
// with ^Z during the game and brought back with fg, or let run on in the background with bg
// first. While it is stopped or in the background the shell has the terminal in its own modes;
// once back, the game reads single keys again, without echo.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;

bool en_mode_touche(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// The local modes stty -a lists ("icanon", "-echo"...).
std::set<std::string> modes_listes(const std::string& sortie) {
  std::set<std::string> modes;
  std::string mot;
  for (const char c : sortie + " ") {
    if (c != ' ' && c != ';' && c != '\r' && c != '\n') {
      mot.push_back(c);
      continue;
    }
    if (mot == "icanon" || mot == "-icanon" || mot == "echo" || mot == "-echo") modes.insert(mot);
    mot.clear();
  }
  return modes;
}

class suspension : public testing::Test, protected essai::conversation {
 protected:
  void SetUp() override {
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
    terminal = std::make_unique<pty>(pty::programme{
        "/bin/bash",
        dossier.chemin(),
        {"PS1=$ ", "TERM=dumb", "INPUTRC=/dev/null", "HISTFILE=/dev/null", "SDL_VIDEODRIVER=dummy"},
        {"--norc", "--noprofile", "-i"}});
    attend("$ ");
  }

  // Starts the game from the shell; returns once it runs, the terminal in key mode.
  void lance_la_partie() {
    terminal->ecrire(std::string(TOLVEK_BINAIRE) + "\n");
    repond(" > ", "\n");
    repond(" > ", "\n");
    repond(" (o/n) ? ", "n\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
    for (int i = 0; i < 7; ++i) repond(" ? ", "o\n");
    repond(" Quel est votre choix ? ", "1\n");
    attend(" en (", 10s);  // a robot line: the game runs, the terminal in key mode
    attend("\r\n");
    ASSERT_TRUE(en_mode_touche(terminal->modes()));
  }

  // After fg: the game goes on printing its robots' lines; the terminal is in key mode again by
  // one of them at the latest, and a key is read at once, without echo.
  void reprend_les_touches() {
    for (int lignes = 0; !en_mode_touche(terminal->modes()) && lignes < 100; ++lignes)
      attend("\r\n", 10s);
    ASSERT_TRUE(en_mode_touche(terminal->modes()));
    const std::size_t avant = terminal->ecran().size();
    terminal->ecrire("P");  // no ENTER
    attend("Pause active\r\n", 10s);
    // The key was not echoed: only the game's own lines came meanwhile.
    const std::string entre = terminal->ecran().substr(avant);
    EXPECT_EQ(entre.substr(0, entre.find("Pause active")).find('P'), std::string::npos) << entre;
  }

  void quitte() {
    terminal->ecrire("\x03");
    attend("$ ");
    terminal->ecrire("exit\n");
    const auto fin = terminal->attendre_fin();
    ASSERT_TRUE(fin.has_value()) << terminal->ecran();
  }
};

TEST_F(suspension, ctrl_z_rend_le_terminal_au_shell_et_fg_remet_le_mode_touche) {
  lance_la_partie();

  terminal->ecrire("\x1a");
  attend("Stopped");
  attend("$ ");
  terminal->ecrire("stty -a\n");
  attend("stty -a\r\n");
  attend("$ ");
  const std::string stty(terminal->ecran().substr(0, terminal->ecran().rfind("$ ")));
  const std::string vu = stty.substr(stty.rfind("stty -a\r\n"));
  EXPECT_EQ(modes_listes(vu), (std::set<std::string>{"icanon", "echo"})) << vu;

  terminal->ecrire("fg\n");
  attend("fg\r\n");
  // The shell names the job once its line editor has left the terminal: until then the modes
  // seen are the editor's own, which look like key mode.
  attend(std::string(TOLVEK_BINAIRE) + "\r\n");
  reprend_les_touches();
  quitte();
}

// bg lets the game run on in the background, where it leaves the terminal to the shell; fg then
// sends no SIGCONT, since the game never stopped, and the game finds line mode at its next key
// poll.
TEST_F(suspension, bg_puis_fg_remet_le_mode_touche) {
  lance_la_partie();
  terminal->ecrire("\x1a");
  attend("Stopped");
  attend("$ ");
  terminal->ecrire("bg\n");
  attend("bg\r\n");
  attend(" &\r\n");  // the shell names the job it has continued
  // A robot line written from the background: the game runs on. The terminal is the shell's
  // line editor's meanwhile, in modes of its own.
  attend(" en (", 10s);
  attend("\r\n");
  terminal->ecrire("fg\n");
  attend("fg\r\n");
  attend(std::string(TOLVEK_BINAIRE) + "\r\n");
  reprend_les_touches();
  quitte();
}

}  // namespace
}  // namespace tolvek
