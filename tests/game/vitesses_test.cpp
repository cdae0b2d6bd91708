/*
 * Checks the turn duration of sampled speed levels, the default level, and single steps up or
 * down. A step changes the caller's level in place and returns whether it moved, with the line to
 * show. At either end the level stays put and the line says so.
 */
#include "game/vitesses.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "game/jeu.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;

// Levels run from 1, the slowest, to 20, which has no delay; 0 and 21 throw instead of being
// clamped.
TEST(tab_vitesses, niveaux_et_bornes) {
  EXPECT_EQ(tab_vitesses(1), 3s);
  EXPECT_EQ(tab_vitesses(10), 500ms);
  EXPECT_EQ(tab_vitesses(15), 90ms);
  EXPECT_EQ(tab_vitesses(20), 0ms);
  EXPECT_THROW(tab_vitesses(0), erreur_intervalle);
  EXPECT_THROW(tab_vitesses(21), erreur_intervalle);
}

TEST(vitesses, le_niveau_par_defaut_est_la_duree_de_tour_par_defaut) {
  EXPECT_EQ(tab_vitesses(vitesse_defaut), 500ms);
  EXPECT_EQ(niveau_vitesse(vitesse_defaut), "10/20");
}

// A key moves the level one step, except at the ends, and the line names the level reached.
TEST(vitesses, un_pas_par_touche_et_la_ligne_qui_le_dit) {
  struct cas {
    char touche;
    std::int32_t avant;
    std::int32_t apres;
    bool change;
    const char* ligne;
  };
  const cas table[] = {
      {'+', 10, 11, true, " Augmentation de vitesse :  vitesse 11/20"},
      {'+', 19, 20, true, " Augmentation de vitesse :  vitesse 20/20"},
      {'+', 20, 20, false, " Deja vitesse maximum :  vitesse 20/20"},
      {'-', 10, 9, true, " Diminution de vitesse :  vitesse 9/20"},
      {'-', 2, 1, true, " Diminution de vitesse :  vitesse 1/20"},
      {'-', 1, 1, false, " Deja vitesse minimum :  vitesse 1/20"},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(std::string(1, c.touche) + " depuis " + std::to_string(c.avant));
    // A copy, because the step writes the new level into its argument and the table is const: 19
    // with '+' becomes 20.
    std::int32_t indice = c.avant;
    const changement_vitesse pas =
        c.touche == '+' ? augmente_vitesse(indice) : diminue_vitesse(indice);
    EXPECT_EQ(indice, c.apres);
    EXPECT_EQ(pas.change, c.change);
    EXPECT_EQ(pas.ligne, c.ligne);
  }
}

}  // namespace
}  // namespace tolvek
