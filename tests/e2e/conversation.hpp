// A conversation with the real program in a pseudo-terminal: answers typed once their prompts are
// on the screen, the screen read as plain text, and a fixture base that holds the program's
// temporary folder and terminal (the test starts the program into `terminal` the way it needs).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"

namespace tolvek::essai {

struct etape {
  std::string attendu;  // shown before the answer is typed
  std::string saisie;
};

// Types each answer once its prompt is on the screen; false when a prompt never came.
inline testing::AssertionResult deroule(pty& p, const std::vector<etape>& etapes) {
  for (const etape& e : etapes) {
    if (!p.attendre(e.attendu))
      return testing::AssertionFailure() << "attendu [" << e.attendu << "], ecran :\n" << p.ecran();
    p.ecrire(e.saisie);
  }
  return testing::AssertionSuccess();
}

// The roles of the "Exception : <role>" lines of a screen, in their order.
inline std::vector<std::string> echecs_vus(const std::string& ecran) {
  std::vector<std::string> vus;
  const std::regex echec("Exception : ([a-z]+)");
  for (auto it = std::sregex_iterator(ecran.begin(), ecran.end(), echec);
       it != std::sregex_iterator(); ++it)
    vus.push_back((*it)[1]);
  return vus;
}

// The screen with LF line ends only.
inline std::string sans_cr(std::string_view texte) {
  std::string r;
  for (char c : texte)
    if (c != '\r') r.push_back(c);
  return r;
}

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
