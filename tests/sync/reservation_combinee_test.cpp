#include "sync/reservation_combinee.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tolvek::sync {
namespace {

// Callers queued one after the other behind the test thread, which holds the reservation; the
// work they hand in records its caller and the thread that ran it.
struct file_fixee {
  reservation_combinee r;
  std::vector<int> ordre;  // written only under the reservation
  std::vector<std::thread::id> executants;
  std::vector<std::jthread> fils;
  std::uint64_t en_file = 0;

  void ajoute(std::function<void()> appel) {
    fils.emplace_back(std::move(appel));
    r.attendre_en_attente(++en_file);  // queued before the next one starts
  }
  void travail(int k) {
    ajoute([this, k] {
      r.executer([this, k] {
        ordre.push_back(k);
        executants.push_back(std::this_thread::get_id());
      });
    });
  }
};

TEST(reservation_combinee, le_travail_en_file_est_fait_dans_l_ordre_d_arrivee) {
  file_fixee f;
  f.r.reserver();
  f.travail(1);
  f.travail(2);
  // A caller that wants the reservation for itself gets it after 1 and 2, before 4 and 5.
  std::latch trois_entre(1);
  std::latch trois_a_vu(1);
  bool quatre_fait_avant_liberation = true;
  f.ajoute([&] {
    f.r.reserver();
    f.ordre.push_back(3);
    trois_entre.count_down();
    trois_a_vu.wait();
    quatre_fait_avant_liberation = f.ordre.size() > 3;
    f.r.liberer();  // does 4 and 5 in this thread
  });
  f.travail(4);
  f.travail(5);
  const std::thread::id detenteur = std::this_thread::get_id();
  f.r.liberer();  // does 1 and 2 here, then hands the reservation to 3
  trois_entre.wait();
  EXPECT_EQ(f.ordre, (std::vector<int>{1, 2, 3}));
  trois_a_vu.count_down();
  f.fils.clear();
  EXPECT_FALSE(quatre_fait_avant_liberation);
  EXPECT_EQ(f.ordre, (std::vector<int>{1, 2, 3, 4, 5}));
  // The work of 1 and 2 ran in the holder's thread: that is the combining.
  ASSERT_EQ(f.executants.size(), 4u);
  EXPECT_EQ(f.executants[0], detenteur);
  EXPECT_EQ(f.executants[1], detenteur);
  EXPECT_FALSE(f.r.occupee());
}

TEST(reservation_combinee, chaque_appelant_libere_une_fois_son_travail_fait) {
  constexpr int fils = 8;
  constexpr int appels = 3000;
  reservation_combinee r;
  long total = 0;  // unguarded on purpose: only the reservation protects it
  int dedans = 0;
  int max_dedans = 0;
  std::vector<long> faits(fils, 0);  // slot t written only under the reservation
  std::atomic<int> trop_tot{0};
  std::latch depart(fils);
  {
    std::vector<std::jthread> appelants;
    for (int t = 0; t < fils; ++t)
      appelants.emplace_back([&, t] {
        depart.arrive_and_wait();
        for (long i = 1; i <= appels; ++i) {
          r.executer([&] {
            max_dedans = std::max(max_dedans, ++dedans);
            ++total;
            ++faits[static_cast<std::size_t>(t)];
            --dedans;
          });
          // Back here only once this call's own work is done, and done once.
          r.executer([&] {
            if (faits[static_cast<std::size_t>(t)] != i) ++trop_tot;
          });
        }
      });
  }
  EXPECT_EQ(total, static_cast<long>(fils) * appels);
  EXPECT_EQ(max_dedans, 1);
  EXPECT_EQ(trop_tot.load(), 0);
  EXPECT_FALSE(r.occupee());
}

TEST(reservation_combinee, un_grand_lot_est_fait_dans_l_ordre_et_chacun_libere) {
  // Forty callers queued behind the holder form one batch: done in order, all released (their
  // wake-ups pass from one caller to the next), nobody twice.
  constexpr int nombre = 40;
  file_fixee f;
  f.r.reserver();
  std::atomic<int> revenus{0};
  for (int k = 1; k <= nombre; ++k)
    f.ajoute([&f, &revenus, k] {
      f.r.executer([&f, k] { f.ordre.push_back(k); });
      ++revenus;
    });
  f.r.liberer();
  f.fils.clear();
  EXPECT_EQ(revenus.load(), nombre);
  std::vector<int> attendu(nombre);
  for (int k = 1; k <= nombre; ++k) attendu[static_cast<std::size_t>(k - 1)] = k;
  EXPECT_EQ(f.ordre, attendu);
  EXPECT_FALSE(f.r.occupee());
}

TEST(reservation_combinee, un_echec_dans_un_travail_ne_retient_personne) {
  file_fixee f;
  f.r.reserver();
  f.travail(1);
  bool echec_recu = false;
  f.ajoute([&] {
    try {
      f.r.executer([]() -> void { throw std::runtime_error("coup"); });
    } catch (const std::runtime_error&) {
      echec_recu = true;  // in the caller's own thread
    }
  });
  f.travail(3);
  f.r.liberer();
  f.fils.clear();
  EXPECT_TRUE(echec_recu);
  EXPECT_EQ(f.ordre, (std::vector<int>{1, 3}));
  EXPECT_FALSE(f.r.occupee());

  // The holder's own failure: raised to it, and the queue behind it is still served.
  std::vector<int> apres;
  bool propre_echec = false;
  std::jthread suivant;
  try {
    f.r.executer([&] {
      suivant = std::jthread([&] { f.r.executer([&] { apres.push_back(2); }); });
      f.r.attendre_en_attente(1);
      throw std::runtime_error("coup du detenteur");
    });
  } catch (const std::runtime_error&) {
    propre_echec = true;
  }
  suivant.join();
  EXPECT_TRUE(propre_echec);
  EXPECT_EQ(apres, (std::vector<int>{2}));
  EXPECT_FALSE(f.r.occupee());
}

TEST(reservation_combinee, liberer_une_reservation_libre_ne_fait_rien) {
  reservation_combinee r;
  r.liberer();
  r.liberer();
  r.reserver();
  EXPECT_TRUE(r.occupee());
  bool fait = false;
  std::jthread second([&] { r.executer([&] { fait = true; }); });
  r.attendre_en_attente(1);
  EXPECT_FALSE(fait);  // the extra frees did not let it in
  r.liberer();
  second.join();
  EXPECT_TRUE(fait);
  EXPECT_FALSE(r.occupee());
}

}  // namespace
}  // namespace tolvek::sync
