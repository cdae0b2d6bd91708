// The real program run in a pseudo-terminal from a temporary folder, and the waits and answers a
// test drives it with; the test starts the program into `terminal` the way it needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"

namespace tolvek::essai {

class conversation {
 protected:
  void attend(const std::string& texte, pty::duree delai = pty::delai_par_defaut) {
    ASSERT_TRUE(terminal->attendre(texte, delai)) << "attendu [" << texte << "], ecran :\n"
                                                  << terminal->ecran();
  }
  void repond(const std::string& attendu, const std::string& saisie) {
    attend(attendu);
    terminal->ecrire(saisie);
  }

  dossier_temporaire dossier;
  // After the folder, so that the program is gone before its folder is removed.
  std::unique_ptr<pty> terminal;
};

}  // namespace tolvek::essai
