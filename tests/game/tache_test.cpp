#include "game/tache.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <stdexcept>

#include "common/capture_cout.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"

namespace tolvek {
namespace {

// A thread that fails prints its failure line on a line of its own, whatever the console showed
// last, and runs what it must run at the end.
TEST(tache, l_echec_s_ecrit_sur_une_ligne_a_lui) {
  struct cas {
    const char* deja_ecrit;
    const char* attendu;
  };
  for (const cas& c : {cas{" Votre choix : ", " Votre choix : \nException : robot\n"},
                       cas{"Pause active\n", "Pause active\nException : robot\n"}}) {
    essai::capture_cout sortie;
    sortie_console::suivi suivi(std::cout);
    p_afficher::put(c.deja_ecrit);
    bool fin_faite = false;
    tache t;
    t.lancer(
        "robot", [] { throw std::runtime_error("panne"); }, [&] { fin_faite = true; });
    t.attendre_fin();
    EXPECT_TRUE(t.a_echoue());
    EXPECT_TRUE(fin_faite);
    EXPECT_EQ(sortie.texte(), c.attendu);
  }
}

}  // namespace
}  // namespace tolvek
