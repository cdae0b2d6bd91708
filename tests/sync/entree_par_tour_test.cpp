#include "sync/entree_par_tour.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sync/entree.hpp"

namespace tolvek::sync {
namespace {

// Callers that call again as soon as they are answered, until they are answered true; each
// counts its answers. The test thread plays the task.
struct appelants_obstines {
  appelants_obstines(entree_par_tour& e, int nombre) : reponses(static_cast<std::size_t>(nombre)) {
    for (int n = 1; n <= nombre; ++n)
      fils.emplace_back([&e, this, n] {
        while (true) {
          const bool fin = e.appeler(n);
          ++reponses[static_cast<std::size_t>(n - 1)];
          if (fin) return;
        }
      });
  }
  std::vector<int> reponses;  // each written by its own caller only
  std::vector<std::jthread> fils;
};

TEST(entree_par_tour, chaque_appelant_repondu_une_fois_par_tour) {
  constexpr int nombre = 6;
  constexpr int tours = 50;
  entree_par_tour e(nombre);
  appelants_obstines appelants(e, nombre);
  for (int tour = 1; tour <= tours; ++tour) {
    e.repondre_a_tous(false);
    // Quiet point: every caller has counted its answer and called again.
    e.attendre_en_attente(nombre);
    for (int n = 1; n <= nombre; ++n) {
      EXPECT_EQ(appelants.reponses[static_cast<std::size_t>(n - 1)], tour) << "caller " << n;
      EXPECT_EQ(e.nombre_reponses(n), static_cast<std::uint32_t>(tour));
    }
  }
  e.repondre_a_tous(true);
  appelants.fils.clear();
  for (int n = 1; n <= nombre; ++n)
    EXPECT_EQ(appelants.reponses[static_cast<std::size_t>(n - 1)], tours + 1);
  EXPECT_EQ(e.en_attente(), 0u);
}

TEST(entree_par_tour, un_second_appel_du_meme_tour_attend_le_tour_suivant) {
  entree_par_tour e(2);
  std::promise<void> premier_repondu;
  std::atomic<int> reponses_de_1{0};
  bool second_appel_de_1 = false;
  std::jthread appelant_1([&] {
    e.appeler(1);
    ++reponses_de_1;
    premier_repondu.set_value();
    second_appel_de_1 = e.appeler(1);
    ++reponses_de_1;
  });
  std::jthread tache([&] { e.repondre_a_tous(false); });
  premier_repondu.get_future().wait();
  e.attendre_en_attente(1);  // caller 1's second call is in, still in the first round
  bool reponse_de_2 = true;
  std::jthread appelant_2([&] { reponse_de_2 = e.appeler(2); });
  tache.join();  // the round ends with caller 2's call, not with caller 1's second one
  appelant_2.join();
  EXPECT_FALSE(reponse_de_2);
  EXPECT_EQ(reponses_de_1.load(), 1);
  EXPECT_EQ(e.en_attente(), 1u);

  std::jthread appelant_2_bis([&] { e.appeler(2); });
  e.repondre_a_tous(true);
  appelant_1.join();
  EXPECT_EQ(reponses_de_1.load(), 2);
  EXPECT_TRUE(second_appel_de_1);
}

TEST(entree_par_tour, un_appelant_retire_compte_comme_repondu) {
  entree_par_tour e(3);
  e.retirer(3);  // before the round
  {
    std::jthread a([&] { e.appeler(1); });
    std::jthread b([&] { e.appeler(2); });
    e.repondre_a_tous(false);
  }
  // During a round that waits for it: once caller 1 is answered, the round waits for caller 2.
  std::jthread tache([&] { e.repondre_a_tous(false); });
  std::jthread([&] { e.appeler(1); }).join();
  e.retirer(2);
  tache.join();
  EXPECT_EQ(e.nombre_reponses(1), 2u);
  EXPECT_EQ(e.nombre_reponses(2), 1u);
  EXPECT_EQ(e.nombre_reponses(3), 0u);
}

TEST(entree_par_tour, fermer_fait_echouer_les_appels_en_attente_remis_et_suivants) {
  entree_par_tour e(2);
  std::atomic<int> echecs{0};
  const auto appelle = [&](int n) {
    try {
      e.appeler(n);
    } catch (const tache_terminee&) {
      ++echecs;
    }
  };
  std::promise<void> premier_repondu;
  std::jthread appelant_1([&] {
    e.appeler(1);
    premier_repondu.set_value();
    appelle(1);  // put back: a second call in the round
  });
  std::jthread tache([&] { e.repondre_a_tous(false); });
  premier_repondu.get_future().wait();
  e.attendre_en_attente(1);
  std::jthread appelant_2([&] { e.appeler(2); });
  tache.join();
  appelant_2.join();

  std::jthread appelant_2_bis([&] { appelle(2); });  // waiting, not yet taken
  e.attendre_en_attente(2);
  e.fermer();
  appelant_1.join();
  appelant_2_bis.join();
  EXPECT_EQ(echecs.load(), 2);
  EXPECT_THROW(e.appeler(1), tache_terminee);
  e.attendre_en_attente(5);  // a closed entry does not keep an observer waiting
}

TEST(entree_par_tour, numero_hors_intervalle) {
  entree_par_tour e(3);
  for (const int n : {0, -1, 4}) EXPECT_THROW(e.appeler(n), std::out_of_range) << n;
  EXPECT_THROW(e.nombre_reponses(4), std::out_of_range);
}

}  // namespace
}  // namespace tolvek::sync
