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

TEST(acces_compteur, attendre_valeur_revient_a_la_valeur_attendue_ni_avant_ni_apres) {
  acces_compteur deja;
  deja.attendre_valeur(1);  // reached already: returns at once
  // Observers waiting for different values, the nearest not registered first: each must
  // return exactly at its value (before, it would see a smaller one; a missed wake-up hangs).
  // Rounds give the observers time to be asleep by the increments in most of them.
  const t_compteur_tour cibles[] = {4, 6, 5, 5};
  for (int manche = 0; manche < 50; ++manche) {
    acces_compteur c;
    std::atomic<t_compteur_tour> vues[4] = {0, 0, 0, 0};
    std::vector<std::jthread> observateurs;
    for (std::size_t i = 0; i < 4; ++i)
      observateurs.emplace_back([&, i] {
        c.attendre_valeur(cibles[i]);
        vues[i] = c.valeur();
      });
    for (t_compteur_tour v = 2; v <= 6; ++v) {
      c.incremente();
      // Nothing moves on before the observers of this value are back.
      for (std::size_t i = 0; i < 4; ++i)
        if (cibles[i] == v) observateurs[i].join();
    }
    for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(vues[i].load(), cibles[i]) << "observateur " << i;
  }
}

}  // namespace
}  // namespace tolvek
