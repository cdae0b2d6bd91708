// A long game with the display drawing off-screen, every invariant checked after every turn.
#include <gtest/gtest.h>

#include "fixtures/partie_longue.hpp"

namespace tolvek {
namespace {

TEST(partie_longue, deux_cents_robots_deux_mille_tours_avec_l_affichage) {
  const auto bilan = essai::joue_partie_longue(40, 200, 4, 2000);
  EXPECT_FALSE(bilan.erreur.has_value()) << *bilan.erreur;
  EXPECT_EQ(bilan.tours_joues, 2000);
  // A real battle: robots died, and some are still fighting.
  EXPECT_LT(bilan.robots_vivants, 200);
  EXPECT_GT(bilan.robots_vivants, 0);
}

}  // namespace
}  // namespace tolvek
