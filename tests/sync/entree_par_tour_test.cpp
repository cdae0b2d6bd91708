#include "sync/entree_par_tour.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "sync/entree.hpp"

namespace tolvek::sync {
namespace {

// Every case runs with both ways of waking the callers and, for the single wake-up, both ways
// of waiting, whatever the machine's CPUs and the number of callers.
using mode_entree = std::pair<entree_par_tour::reveil, entree_par_tour::attente>;
class entree_par_tour_modes : public ::testing::TestWithParam<mode_entree> {
 protected:
  entree_par_tour::reveil reveil() const { return GetParam().first; }
  entree_par_tour::attente attente() const { return GetParam().second; }
};

std::string nom_mode(const ::testing::TestParamInfo<mode_entree>& info) {
  if (info.param.first == entree_par_tour::reveil::arbre) return "arbre";
  return info.param.second == entree_par_tour::attente::sommeil ? "unique_sommeil" : "unique";
}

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

TEST_P(entree_par_tour_modes, chaque_appelant_repondu_une_fois_par_tour) {
  constexpr int nombre = 6;
  constexpr int tours = 50;
  entree_par_tour e(nombre, reveil(), attente());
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

TEST_P(entree_par_tour_modes, un_second_appel_du_meme_tour_attend_le_tour_suivant) {
  entree_par_tour e(2, reveil(), attente());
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

TEST_P(entree_par_tour_modes, un_appelant_retire_compte_comme_repondu) {
  entree_par_tour e(3, reveil(), attente());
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

TEST_P(entree_par_tour_modes, fermer_fait_echouer_les_appels_en_attente_remis_et_suivants) {
  entree_par_tour e(2, reveil(), attente());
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

TEST_P(entree_par_tour_modes, numero_hors_intervalle) {
  entree_par_tour e(3, reveil(), attente());
  for (const int n : {0, -1, 4}) EXPECT_THROW(e.appeler(n), std::out_of_range) << n;
  EXPECT_THROW(e.nombre_reponses(4), std::out_of_range);
}

// In a tree, a caller that has not called yet when the round opens must not keep its sleeping
// children waiting: they are answered before it calls at all.
TEST_P(entree_par_tour_modes, un_appelant_en_retard_ne_retient_pas_les_autres) {
  constexpr int nombre = 31;  // five full levels: caller 1 is the root of everyone
  entree_par_tour e(nombre, reveil(), attente());
  std::latch autres_repondus(nombre - 1);
  std::vector<std::jthread> autres;
  for (int n = 2; n <= nombre; ++n)
    autres.emplace_back([&, n] {
      e.appeler(n);
      autres_repondus.count_down();
    });
  e.attendre_en_attente(nombre - 1);
  std::jthread tache([&] { e.repondre_a_tous(false); });
  autres_repondus.wait();  // with caller 1 still absent
  EXPECT_EQ(e.nombre_reponses(1), 0u);
  e.appeler(1);  // the round was open: answered at once, and the round is complete
  tache.join();
  for (int n = 1; n <= nombre; ++n) EXPECT_EQ(e.nombre_reponses(n), 1u) << n;
}

// Withdrawn callers inside the tree: the callers below them are still woken every round.
TEST_P(entree_par_tour_modes, des_appelants_retires_dans_l_arbre_ne_le_coupent_pas) {
  constexpr int nombre = 40;
  constexpr int tours = 30;
  entree_par_tour e(nombre, reveil(), attente());
  const std::vector<int> retires = {1, 2, 5, 11};  // 1 and 2 stand over every other caller
  for (int n : retires) e.retirer(n);
  std::vector<int> reponses(nombre, 0);  // each written by its own caller only
  std::vector<std::jthread> fils;
  for (int n = 1; n <= nombre; ++n) {
    if (std::find(retires.begin(), retires.end(), n) != retires.end()) continue;
    fils.emplace_back([&, n] {
      while (true) {
        const bool fin = e.appeler(n);
        ++reponses[static_cast<std::size_t>(n - 1)];
        if (fin) return;
      }
    });
  }
  const auto presents = static_cast<std::size_t>(nombre) - retires.size();
  for (int tour = 1; tour <= tours; ++tour) {
    e.repondre_a_tous(false);
    e.attendre_en_attente(presents);
    for (int n = 1; n <= nombre; ++n) {
      const bool retire = std::find(retires.begin(), retires.end(), n) != retires.end();
      EXPECT_EQ(reponses[static_cast<std::size_t>(n - 1)], retire ? 0 : tour) << n;
    }
  }
  e.repondre_a_tous(true);
  fils.clear();
}

// An observer that waits for more calls than can come stays through many rounds; the observers
// of each round, meanwhile, are still woken by the calls.
TEST_P(entree_par_tour_modes, un_observateur_patient_ne_fait_pas_manquer_les_autres) {
  constexpr int tours = 20;
  entree_par_tour e(3, reveil(), attente());
  e.retirer(3);
  std::atomic<bool> patient_revenu{false};
  std::jthread patient([&] {
    e.attendre_en_attente(3);  // only 2 callers: until the entry is closed
    patient_revenu = true;
  });
  appelants_obstines appelants(e, 2);
  for (int tour = 1; tour <= tours; ++tour) {
    e.repondre_a_tous(false);
    e.attendre_en_attente(2);
    for (int n = 1; n <= 2; ++n)
      EXPECT_EQ(appelants.reponses[static_cast<std::size_t>(n - 1)], tour) << "caller " << n;
  }
  e.repondre_a_tous(true);
  appelants.fils.clear();
  EXPECT_FALSE(patient_revenu.load());
  e.fermer();
  patient.join();
  EXPECT_TRUE(patient_revenu.load());
}

TEST(entree_par_tour, le_reveil_suit_les_processeurs_utilisables) {
  // The mode depends on the CPUs this thread may use, which is what taskset changes.
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  ASSERT_EQ(sched_getaffinity(0, sizeof ensemble, &ensemble), 0);
  const bool beaucoup = CPU_COUNT(&ensemble) >= entree_par_tour::processeurs_pour_arbre;
  EXPECT_EQ(entree_par_tour::reveil_selon_processeurs(),
            beaucoup ? entree_par_tour::reveil::arbre : entree_par_tour::reveil::unique);
  // Callers sleeping at once behind the single wake-up sleep in one group per usable CPU.
  using r = entree_par_tour::reveil;
  using a = entree_par_tour::attente;
  EXPECT_EQ(entree_par_tour(7, r::unique, a::sommeil).groupes_reveil(),
            std::min(CPU_COUNT(&ensemble), entree_par_tour::processeurs_pour_arbre - 1));
  EXPECT_EQ(entree_par_tour(7, r::unique, a::essai_puis_sommeil).groupes_reveil(), 1);
  EXPECT_EQ(entree_par_tour(7, r::arbre, a::sommeil).groupes_reveil(), 1);
  // Narrowed to one CPU, a thread gets the single wake-up.
  std::jthread([] {
    cpu_set_t un;
    CPU_ZERO(&un);
    cpu_set_t actuel;
    CPU_ZERO(&actuel);
    ASSERT_EQ(sched_getaffinity(0, sizeof actuel, &actuel), 0);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &actuel)) {
        CPU_SET(c, &un);
        break;
      }
    ASSERT_EQ(sched_setaffinity(0, sizeof un, &un), 0);
    EXPECT_EQ(entree_par_tour::reveil_selon_processeurs(), entree_par_tour::reveil::unique);
    EXPECT_EQ(entree_par_tour(3).mode(), entree_par_tour::reveil::unique);
    EXPECT_EQ(entree_par_tour(3, entree_par_tour::reveil::unique, entree_par_tour::attente::sommeil)
                  .groupes_reveil(),
              1);
  }).join();
}

TEST(entree_par_tour, l_attente_suit_le_nombre_d_appelants) {
  constexpr std::int32_t seuil = entree_par_tour::appelants_pour_sommeil;
  EXPECT_EQ(entree_par_tour(3).mode_attente(), entree_par_tour::attente::essai_puis_sommeil);
  EXPECT_EQ(entree_par_tour::attente_selon_appelants(seuil),
            entree_par_tour::attente::essai_puis_sommeil);
  EXPECT_EQ(entree_par_tour::attente_selon_appelants(seuil + 1), entree_par_tour::attente::sommeil);
}

INSTANTIATE_TEST_SUITE_P(
    reveils, entree_par_tour_modes,
    ::testing::Values(
        mode_entree{entree_par_tour::reveil::unique, entree_par_tour::attente::essai_puis_sommeil},
        mode_entree{entree_par_tour::reveil::unique, entree_par_tour::attente::sommeil},
        mode_entree{entree_par_tour::reveil::arbre, entree_par_tour::attente::sommeil}),
    nom_mode);

}  // namespace
}  // namespace tolvek::sync
