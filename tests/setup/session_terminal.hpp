// Runs set-up code in a child process whose console is a real pseudo-terminal with echo off, so
// that the screen holds only what the code printed, and a temporary folder to run it in.
#pragma once

#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"

namespace tolvek::essai {

struct session {
  std::string ecran;  // what the child printed, with LF line ends
  std::optional<fin_processus> fin;
};

// Types `saisie` once the child has turned echo off, then waits for the child's end. A "\x04"
// at the start of a line ends the child's input.
inline session dans_un_terminal(const std::function<int()>& corps, const std::string& saisie,
                                const std::string& repertoire = {}) {
  static constexpr std::string_view pret = "--pret--\r\n";
  pty p(
      [&corps] {
        termios t{};
        ::tcgetattr(STDIN_FILENO, &t);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
        std::cout << "--pret--" << std::endl;
        return corps();
      },
      repertoire);
  session s;
  if (!p.attendre(pret)) {
    s.ecran = p.ecran();
    return s;
  }
  p.ecrire(saisie);
  s.fin = p.attendre_fin();
  for (char c : p.suite())
    if (c != '\r') s.ecran.push_back(c);
  return s;
}

}  // namespace tolvek::essai
