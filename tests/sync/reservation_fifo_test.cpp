#include "sync/reservation_fifo.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tolvek::sync {
namespace {

TEST(reservation_fifo, admet_dans_l_ordre_d_arrivee) {
  reservation_fifo r;
  r.reserver();
  std::vector<int> ordre;  // written only by the holder of the reservation
  std::vector<std::jthread> fils;
  for (int i = 1; i <= 5; ++i) {
    fils.emplace_back([&r, &ordre, i] {
      r.reserver();
      ordre.push_back(i);
      r.liberer();
    });
    r.attendre_en_attente(static_cast<std::uint64_t>(i));  // i is queued before i + 1 starts
  }
  r.liberer();
  fils.clear();
  EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(reservation_fifo, un_seul_detenteur_a_la_fois) {
  reservation_fifo r;
  long compteur = 0;  // unguarded on purpose: only the reservation protects it
  int dedans = 0;
  int max_dedans = 0;
  {
    std::vector<std::jthread> fils;
    for (int t = 0; t < 4; ++t)
      fils.emplace_back([&] {
        for (int i = 0; i < 2000; ++i) {
          r.reserver();
          max_dedans = std::max(max_dedans, ++dedans);
          ++compteur;
          --dedans;
          r.liberer();
        }
      });
  }
  EXPECT_EQ(compteur, 8000);
  EXPECT_EQ(max_dedans, 1);
  EXPECT_FALSE(r.occupee());
}

TEST(reservation_fifo, liberer_une_reservation_libre_ne_fait_rien) {
  reservation_fifo r;
  r.liberer();
  r.liberer();
  r.reserver();
  EXPECT_TRUE(r.occupee());
  // The extra frees above must not let a second caller in while the first still holds it.
  bool admis = false;
  std::jthread second([&] {
    r.reserver();
    admis = true;
    r.liberer();
  });
  r.attendre_en_attente(1);
  EXPECT_FALSE(admis);
  r.liberer();
  second.join();
  EXPECT_TRUE(admis);
  EXPECT_FALSE(r.occupee());
}

}  // namespace
}  // namespace tolvek::sync
