/*
 * Checks the per-robot store of pending hits and advance counters, where a hit is recorded with
 * its side and then consumed by the first read. Each test builds its own store, writes to one
 * robot's slot, and reads that slot and its neighbours to show that slots are independent. Robots
 * are numbered from 1 up to the size given at construction.
 */
#include "engine/gestion_actions.hpp"

#include <gtest/gtest.h>

namespace tolvek {
namespace {

struct lecture {
  bool attaque;
  t_direction direction;
};

// Consumes the hit as it reads it: a second call for the same robot reports none. The direction
// counts only when attaque is true; nord is just a starting value.
lecture lit(acces_stockage_actions& actions, std::int32_t n) {
  lecture l{false, t_direction::nord};
  actions.est_attaque(n, l.attaque, l.direction);
  return l;
}

TEST(acces_stockage_actions, robot_jamais_touche) {
  acces_stockage_actions actions(3);
  EXPECT_FALSE(lit(actions, 2).attaque);
  EXPECT_EQ(actions.compteur_avance(2), 0);
}

TEST(acces_stockage_actions, est_attaque_lit_et_efface_en_une_fois) {
  for (t_direction cote :
       {t_direction::nord, t_direction::est, t_direction::sud, t_direction::ouest}) {
    SCOPED_TRACE(image(cote));
    acces_stockage_actions actions(3);
    actions.attaque(2, cote);
    const lecture premiere = lit(actions, 2);
    EXPECT_TRUE(premiere.attaque);
    EXPECT_EQ(premiere.direction, cote);
    EXPECT_FALSE(lit(actions, 2).attaque);
    EXPECT_FALSE(lit(actions, 1).attaque);  // other slots untouched
    EXPECT_FALSE(lit(actions, 3).attaque);
  }
}

TEST(acces_stockage_actions, deux_coups_gardent_le_cote_du_dernier) {
  acces_stockage_actions actions(2);
  actions.attaque(1, t_direction::est);
  actions.attaque(1, t_direction::sud);
  const lecture l = lit(actions, 1);
  EXPECT_TRUE(l.attaque);
  EXPECT_EQ(l.direction, t_direction::sud);
  EXPECT_FALSE(lit(actions, 1).attaque);
}

TEST(acces_stockage_actions, compteur_d_avance) {
  acces_stockage_actions actions(2);
  for (int i = 0; i < 4; ++i) actions.incremente_compteur_avance(1);
  EXPECT_EQ(actions.compteur_avance(1), 4);
  EXPECT_EQ(actions.compteur_avance(2), 0);
  actions.raz_compteur_avance(1);
  EXPECT_EQ(actions.compteur_avance(1), 0);
}

TEST(acces_stockage_actions, numeros_hors_limites) {
  acces_stockage_actions actions(2);
  // The nearest numbers on either side of the valid range, 1 to 2.
  for (std::int32_t n : {0, 3}) {
    SCOPED_TRACE(n);
    bool b = false;
    t_direction d = t_direction::nord;
    EXPECT_THROW(actions.attaque(n, t_direction::est), erreur_intervalle);
    EXPECT_THROW(actions.est_attaque(n, b, d), erreur_intervalle);
    EXPECT_THROW(actions.incremente_compteur_avance(n), erreur_intervalle);
    EXPECT_THROW(actions.compteur_avance(n), erreur_intervalle);
    EXPECT_THROW(actions.raz_compteur_avance(n), erreur_intervalle);
  }
  // The refused hits must not have landed in a neighbouring slot.
  EXPECT_FALSE(lit(actions, 1).attaque);
  EXPECT_FALSE(lit(actions, 2).attaque);
}

}  // namespace
}  // namespace tolvek
