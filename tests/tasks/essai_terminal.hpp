// Helpers for tests that run console code in a child on a pseudo-terminal: a temporary folder,
// a child without echo (so the screen holds only what the child prints), the calls a
// taches_enregistrees printed, and the lines of a file or a screen.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "game/console.hpp"

namespace tolvek::essai {

// Runs corps in a child whose console is a terminal with echo off; the console unit is set up
// as the program does it.
inline std::unique_ptr<pty> enfant_sans_echo(std::function<int()> corps,
                                             const std::string& dossier) {
  return std::make_unique<pty>(
      [corps] {
        termios t{};
        ::tcgetattr(STDIN_FILENO, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
        console::installe();
        return corps();
      },
      dossier);
}

// Same, but the child's standard input is a pipe the test writes into and closes, so the end of
// the input comes exactly where the test puts it.
class enfant_sur_tube {
 public:
  enfant_sur_tube(std::function<int()> corps, const std::string& dossier) {
    int tube[2];
    if (::pipe(tube) != 0) throw std::runtime_error("pipe");
    terminal_ = std::make_unique<pty>(
        [corps, tube] {
          ::dup2(tube[0], STDIN_FILENO);
          ::close(tube[0]);
          ::close(tube[1]);
          return corps();
        },
        dossier);
    ::close(tube[0]);
    ecriture_ = tube[1];
  }
  ~enfant_sur_tube() { ferme(); }
  enfant_sur_tube(const enfant_sur_tube&) = delete;
  enfant_sur_tube& operator=(const enfant_sur_tube&) = delete;

  void ecrire(const std::string& texte) {
    if (::write(ecriture_, texte.data(), texte.size()) != static_cast<ssize_t>(texte.size()))
      throw std::runtime_error("write");
  }
  void ferme() {
    if (ecriture_ >= 0) ::close(ecriture_);
    ecriture_ = -1;
  }
  pty& terminal() { return *terminal_; }

 private:
  std::unique_ptr<pty> terminal_;
  int ecriture_ = -1;
};

// The calls a taches_enregistrees printed, "[...]", in screen order.
inline std::vector<std::string> appels(const std::string& ecran) {
  static const std::regex appel(R"(\[[^\]\r\n]*\])");
  std::vector<std::string> resultat;
  for (auto it = std::sregex_iterator(ecran.begin(), ecran.end(), appel);
       it != std::sregex_iterator(); ++it)
    resultat.push_back(it->str());
  return resultat;
}

// The lines of a text whose lines end with `fin_ligne` ("\r\n" on the screen and in the trace).
inline std::vector<std::string> lignes(const std::string& texte,
                                       const std::string& fin_ligne = "\r\n") {
  std::vector<std::string> resultat;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find(fin_ligne, debut)) != std::string::npos;
       debut = fin + fin_ligne.size())
    resultat.push_back(texte.substr(debut, fin - debut));
  if (debut < texte.size()) resultat.push_back(texte.substr(debut));
  return resultat;
}

// The text of consecutive lines, each ended as on the screen.
inline std::string bloc(const std::vector<std::string>& l) {
  std::string texte;
  for (const std::string& ligne : l) texte += ligne + "\r\n";
  return texte;
}

}  // namespace tolvek::essai
