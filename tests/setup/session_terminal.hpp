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

#include "common/pty.hpp"

namespace tolvek::essai {

class dossier_temporaire {
 public:
  dossier_temporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "tolvek-setup-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chemin_ = modele;
  }
  ~dossier_temporaire() {
    std::error_code ignore;
    std::filesystem::remove_all(chemin_, ignore);
  }
  dossier_temporaire(const dossier_temporaire&) = delete;
  dossier_temporaire& operator=(const dossier_temporaire&) = delete;

  const std::string& chemin() const { return chemin_; }
  std::string fichier(const std::string& nom) const { return chemin_ + "/" + nom; }
  void ecrit(const std::string& nom, const std::string& contenu) const {
    std::ofstream(fichier(nom), std::ios::binary) << contenu;
  }
  bool existe(const std::string& nom) const { return std::filesystem::exists(fichier(nom)); }
  std::string lit(const std::string& nom) const {
    std::ifstream f(fichier(nom), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::string chemin_;
};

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
