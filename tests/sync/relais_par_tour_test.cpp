// The turn entry as a relay: a round is played one caller after another in number order, and
// ends once the last has called again. Real threads; the test thread plays the task.
#include "sync/relais_par_tour.hpp"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "sync/entree.hpp"
#include "sync/entree_par_tour.hpp"

namespace tolvek::sync {
namespace {

using reveil = entree_par_tour::reveil;

// Callers that call again as soon as they are answered, until answered true, writing down who
// played between its answer and its next call, and how many were playing at once. Answered
// true, each withdraws, as a robot's task does when its thread ends: that ends its turn.
struct joueurs {
  joueurs(entree_par_tour& e, int nombre, std::vector<int> absents = {}) {
    for (int n = 1; n <= nombre; ++n) {
      if (std::find(absents.begin(), absents.end(), n) != absents.end()) continue;
      fils.emplace_back([&e, this, n] {
        while (true) {
          const bool fin = e.appeler(n);
          if (fin) {
            e.retirer(n);
            return;
          }
          if (++en_jeu > 1) ++chevauchements;
          {
            std::lock_guard v(m);
            ordre.push_back(n);
          }
          // A little work, so that a caller let through too early would overlap.
          std::this_thread::yield();
          --en_jeu;
        }
      });
    }
  }
  std::vector<int> ordre_lu() {
    std::lock_guard v(m);
    return ordre;
  }
  std::atomic<int> en_jeu{0};
  std::atomic<int> chevauchements{0};
  std::mutex m;
  std::vector<int> ordre;
  std::vector<std::jthread> fils;
};

std::vector<int> tours_en_ordre(const std::vector<int>& presents, int tours) {
  std::vector<int> attendu;
  for (int t = 0; t < tours; ++t) attendu.insert(attendu.end(), presents.begin(), presents.end());
  return attendu;
}

// On every CPU and on one only: the order never depends on how the threads are scheduled.
class relais_processeurs : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) return;
    cpu_set_t un;
    CPU_ZERO(&un);
    ASSERT_EQ(sched_getaffinity(0, sizeof avant_, &avant_), 0);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &avant_)) {
        CPU_SET(c, &un);
        break;
      }
    // Inherited by every thread the test creates from here on.
    ASSERT_EQ(sched_setaffinity(0, sizeof un, &un), 0);
    restreint_ = true;
  }
  void TearDown() override {
    if (restreint_) sched_setaffinity(0, sizeof avant_, &avant_);
  }

 private:
  cpu_set_t avant_{};
  bool restreint_ = false;
};

TEST_P(relais_processeurs, chaque_tour_joue_un_appelant_apres_l_autre_par_numero) {
  constexpr int nombre = 12;
  constexpr int tours = 40;
  entree_par_tour e(nombre, reveil::relais);
  EXPECT_EQ(e.mode(), reveil::relais);
  joueurs j(e, nombre);
  std::vector<int> presents;
  for (int n = 1; n <= nombre; ++n) presents.push_back(n);
  for (int tour = 1; tour <= tours; ++tour) {
    e.repondre_a_tous(false);
    // Returned: the round is over, every caller has played it and called again.
    EXPECT_EQ(j.ordre_lu(), tours_en_ordre(presents, tour));
    EXPECT_EQ(e.en_attente(), static_cast<std::size_t>(nombre));
    for (int n = 1; n <= nombre; ++n) EXPECT_EQ(e.nombre_reponses(n), static_cast<unsigned>(tour));
  }
  e.repondre_a_tous(true);
  j.fils.clear();
  EXPECT_EQ(j.chevauchements.load(), 0);
  EXPECT_EQ(e.en_attente(), 0u);
  for (int n = 1; n <= nombre; ++n) EXPECT_EQ(e.nombre_reponses(n), tours + 1u);
}

INSTANTIATE_TEST_SUITE_P(processeurs, relais_processeurs, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "un_processeur" : "tous";
                         });

TEST(relais_par_tour, un_appelant_en_retard_retient_ceux_d_apres_et_eux_seuls) {
  entree_par_tour e(3, reveil::relais);
  std::atomic<int> repondus{0};
  const auto joue_un_tour = [&](int n) {
    e.appeler(n);
    ++repondus;
    repondus.notify_all();
    try {
      e.appeler(n);
    } catch (const tache_terminee&) {
    }
  };
  std::jthread trois([&] { joue_un_tour(3); });
  std::jthread un([&] { joue_un_tour(1); });
  e.attendre_en_attente(2);
  std::jthread tache([&] { e.repondre_a_tous(false); });
  // Caller 1 plays and hands over to caller 2, which has not called: caller 3 waits for it.
  repondus.wait(0);
  e.attendre_en_attente(2);  // caller 1 is back, caller 3 still waiting
  EXPECT_EQ(e.nombre_reponses(1), 1u);
  EXPECT_EQ(e.nombre_reponses(3), 0u);
  std::jthread deux([&] { joue_un_tour(2); });
  tache.join();
  EXPECT_EQ(repondus.load(), 3);
  EXPECT_EQ(e.nombre_reponses(2), 1u);
  EXPECT_EQ(e.nombre_reponses(3), 1u);
  e.fermer();
}

TEST(relais_par_tour, les_appelants_retires_sont_passes_avant_et_pendant_leur_tour) {
  constexpr int nombre = 6;
  entree_par_tour e(nombre, reveil::relais);
  e.retirer(1);  // before the first round: the first caller is not always number 1
  e.retirer(4);
  joueurs j(e, nombre, {1, 4, 6});
  // Caller 6 ends during its turn: answered, it withdraws instead of calling again, and the
  // round ends with it.
  std::jthread six([&] {
    e.appeler(6);
    e.retirer(6);
  });
  e.repondre_a_tous(false);
  EXPECT_EQ(j.ordre_lu(), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(e.nombre_reponses(6), 1u);
  e.repondre_a_tous(false);
  e.repondre_a_tous(true);
  j.fils.clear();
  EXPECT_EQ(j.ordre_lu(), (std::vector<int>{2, 3, 5, 2, 3, 5}));
  EXPECT_EQ(e.nombre_reponses(6), 1u);
  // Everybody gone: a round has nobody to wait for.
  for (int n = 1; n <= nombre; ++n) e.retirer(n);
  e.repondre_a_tous(false);
}

TEST(relais_par_tour, la_fin_passe_de_l_un_a_l_autre_meme_quand_chacun_se_retire) {
  // As robot threads do: answered true, each ends, and its task withdraws it.
  constexpr int nombre = 5;
  entree_par_tour e(nombre, reveil::relais);
  std::mutex m;
  std::vector<int> fins;
  std::vector<std::jthread> fils;
  for (int n = 1; n <= nombre; ++n)
    fils.emplace_back([&, n] {
      while (!e.appeler(n)) {
      }
      {
        std::lock_guard v(m);
        fins.push_back(n);
      }
      e.retirer(n);
    });
  e.repondre_a_tous(false);
  e.repondre_a_tous(true);  // returns once the last one has withdrawn
  std::lock_guard v(m);
  EXPECT_EQ(fins, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(relais_par_tour, fermer_fait_echouer_l_attente_et_l_appel_suivant_de_celui_qui_joue) {
  entree_par_tour e(3, reveil::relais);
  std::atomic<int> echecs{0};
  std::atomic<bool> un_joue{false};
  std::atomic<bool> fermee{false};
  const auto appelle = [&](int n) {
    try {
      e.appeler(n);
    } catch (const tache_terminee&) {
      ++echecs;
    }
  };
  std::jthread un([&] {
    e.appeler(1);
    un_joue = true;
    un_joue.notify_all();
    fermee.wait(false);
    appelle(1);  // its turn ends on a closed entry
  });
  std::jthread deux([&] { appelle(2); });
  std::jthread trois([&] { appelle(3); });
  std::jthread tache([&] { e.repondre_a_tous(false); });
  un_joue.wait(false);
  e.attendre_en_attente(2);
  e.fermer();
  fermee = true;
  fermee.notify_all();
  tache.join();  // a closed entry does not keep the task waiting either
  un.join();
  deux.join();
  trois.join();
  EXPECT_EQ(echecs.load(), 3);
  EXPECT_THROW(e.appeler(2), tache_terminee);
  e.attendre_en_attente(10);  // nor an observer
}

}  // namespace
}  // namespace tolvek::sync
