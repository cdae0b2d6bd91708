#include "game/compteur_tour.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tolvek {
namespace {

TEST(acces_compteur, vaut_1_avant_le_premier_increment_puis_n_plus_1) {
  acces_compteur c;
  EXPECT_EQ(c.valeur(), 1u);
  for (int n = 1; n <= 5; ++n) {
    c.incremente();
    EXPECT_EQ(c.valeur(), static_cast<t_compteur_tour>(n) + 1);
  }
}

TEST(acces_compteur, increments_concurrents_tous_comptes) {
  acces_compteur c;
  std::vector<std::thread> fils;
  for (int i = 0; i < 4; ++i)
    fils.emplace_back([&] {
      for (int k = 0; k < 1000; ++k) c.incremente();
    });
  for (auto& f : fils) f.join();
  EXPECT_EQ(c.valeur(), 4001u);
}

TEST(acces_compteur, attendre_changement_revient_au_premier_increment) {
  acces_compteur c;
  c.attendre_changement(7);  // already different: returns at once
  std::atomic<bool> revenu{false};
  std::jthread observateur([&] {
    c.attendre_changement(1);
    revenu = true;
  });
  // The observer cannot return before the increment, whenever it got to wait.
  EXPECT_FALSE(revenu.load());
  c.incremente();
  observateur.join();
  EXPECT_TRUE(revenu.load());
  EXPECT_EQ(c.valeur(), 2u);
}

}  // namespace
}  // namespace tolvek
