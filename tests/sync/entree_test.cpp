/*
 * Checks calls between threads that meet at an entry: the caller blocks in appeler until the
 * accepting thread has run a body on its argument, then receives the result or the exception. Most
 * cases use attendre_en_attente to be sure a call is queued before they act, which replaces sleeps
 * and fixes the order of events. Every queued call must be accepted or failed by closing, because
 * the callers are jthreads that join when they are destroyed.
 */
#include "sync/entree.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tolvek::sync {
namespace {

using namespace std::chrono_literals;

// The test thread plays the task; callers are threads of their own.
struct taches {
  // Declared before the entries, which are built on it, and so destroyed after them.
  ensemble_entrees entrees;
  entree<int(int)> doubler{entrees};
  entree<void(int)> noter{entrees};
};

TEST(entree, l_appelant_attend_la_fin_du_corps_et_recoit_le_resultat) {
  taches t;
  std::atomic<bool> revenu{false};
  std::atomic<int> effet_du_corps{0};
  int resultat = 0;
  int effet_vu_au_retour = 0;
  std::jthread appelant([&] {
    resultat = t.doubler.appeler(21);
    effet_vu_au_retour = effet_du_corps.load();
    revenu = true;
  });
  // No wait is needed first: accepter itself blocks until the call arrives. The body runs in this
  // thread, and its effect must be visible to the caller on return.
  t.doubler.accepter([&](int x) {
    EXPECT_FALSE(revenu.load()) << "the caller returned before the body ran";
    effet_du_corps = 1;
    return 2 * x;
  });
  appelant.join();
  EXPECT_EQ(resultat, 42);
  EXPECT_EQ(effet_vu_au_retour, 1);
}

TEST(entree, les_appels_sont_pris_dans_l_ordre_d_arrivee) {
  taches t;
  std::vector<std::jthread> appelants;
  for (int i = 1; i <= 4; ++i) {
    appelants.emplace_back([&t, i] { t.noter.appeler(i); });
    // Call i must be queued before thread i + 1 starts, otherwise the threads would race and the
    // arrival order would be unknown.
    t.noter.attendre_en_attente(static_cast<std::size_t>(i));
  }
  std::vector<int> ordre;
  for (int i = 0; i < 4; ++i) t.noter.accepter([&](int x) { ordre.push_back(x); });
  EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3, 4}));
}

TEST(entree, acceptation_conditionnelle) {
  taches t;
  bool corps_execute = false;
  EXPECT_FALSE(t.noter.accepter_si_present([&](int) { corps_execute = true; }));
  EXPECT_FALSE(corps_execute);

  std::jthread appelant([&] { t.noter.appeler(7); });
  // accepter_si_present does not wait, so the call has to be there already.
  t.noter.attendre_en_attente(1);
  int recu = 0;
  EXPECT_TRUE(t.noter.accepter_si_present([&](int x) { recu = x; }));
  EXPECT_EQ(recu, 7);
  EXPECT_EQ(t.noter.en_attente(), 0u);
}

TEST(entree, acceptation_selective_prend_la_premiere_entree_de_la_liste) {
  taches t;
  // The result is a position in the argument list, or -1 when none of the entries has a call.
  EXPECT_EQ(t.entrees.presente(t.doubler, t.noter), -1);

  std::jthread sur_noter([&] { t.noter.appeler(1); });
  EXPECT_EQ(t.entrees.attendre(t.doubler, t.noter), 1);  // waits for the only call, on noter
  std::jthread sur_doubler([&] { t.doubler.appeler(1); });
  t.doubler.attendre_en_attente(1);
  EXPECT_EQ(t.entrees.presente(t.doubler, t.noter), 0);  // both pending: list order decides
  EXPECT_EQ(t.entrees.presente(t.noter, t.doubler), 0);
  // Choosing an entry does not take its call: both are still pending here and are accepted below,
  // which lets the two callers finish.
  EXPECT_EQ(t.entrees.attendre(t.noter, t.doubler), 0);
  t.doubler.accepter([](int x) { return x; });
  t.noter.accepter([](int) {});
}

TEST(entree, acceptation_temporisee) {
  taches t;
  const auto echeance = std::chrono::steady_clock::now() + 20ms;
  EXPECT_EQ(t.entrees.attendre_jusqu_a(echeance, t.noter), -1);
  EXPECT_GE(std::chrono::steady_clock::now(), echeance);

  std::jthread appelant([&] { t.noter.appeler(3); });
  // The hour is only a bound out of reach; the call on noter, at position 1, ends the wait.
  EXPECT_EQ(t.entrees.attendre_jusqu_a(std::chrono::steady_clock::now() + 1h, t.doubler, t.noter),
            1);
  t.noter.accepter([](int) {});
}

TEST(entree, une_exception_du_corps_atteint_les_deux_cotes) {
  taches t;
  std::exception_ptr chez_l_appelant;
  std::jthread appelant([&] {
    try {
      t.doubler.appeler(1);
    } catch (...) {
      chez_l_appelant = std::current_exception();
    }
  });
  EXPECT_THROW(t.doubler.accepter([](int) -> int { throw std::domain_error("corps"); }),
               std::domain_error);
  // Joining first makes the plain exception_ptr readable here without a race.
  appelant.join();
  ASSERT_TRUE(chez_l_appelant);
  EXPECT_THROW(std::rethrow_exception(chez_l_appelant), std::domain_error);
}

TEST(entree, fermer_fait_echouer_les_appels_en_attente_et_les_suivants) {
  taches t;
  std::atomic<int> echecs{0};
  std::vector<std::jthread> appelants;
  for (int i = 0; i < 3; ++i)
    appelants.emplace_back([&] {
      try {
        t.noter.appeler(0);
      } catch (const tache_terminee&) {
        ++echecs;
      }
    });
  appelants.emplace_back([&] {
    try {
      t.doubler.appeler(0);
    } catch (const tache_terminee&) {
      ++echecs;
    }
  });
  // All four calls must be waiting before the close, or some would fail as late calls and the
  // pending case would go untested.
  t.noter.attendre_en_attente(3);
  t.doubler.attendre_en_attente(1);
  t.entrees.fermer();
  // Destroying the jthreads joins them, so the count is final: three on noter and one on doubler.
  appelants.clear();
  EXPECT_EQ(echecs.load(), 4);
  EXPECT_TRUE(t.entrees.fermee());
  EXPECT_EQ(t.noter.en_attente(), 0u);
  EXPECT_THROW(t.noter.appeler(0), tache_terminee);
  EXPECT_THROW(t.doubler.appeler(0), tache_terminee);
  t.noter.attendre_en_attente(1);  // a closed entry does not keep an observer waiting
}

}  // namespace
}  // namespace tolvek::sync
