// Threads started together: none runs before the creator's decision, and a group sent back ends
// without running anything, also when a thread of the group could not be created at all.
#include "game/depart_commun.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <system_error>
#include <vector>

#include "common/place_pour_threads.hpp"
#include "common/pty.hpp"
#include "game/tache.hpp"

namespace tolvek {
namespace {

constexpr int nombre_taches = 8;

struct compteurs {
  std::atomic<int> corps{0};
  std::atomic<int> fins{0};
};

void lance(tache& t, compteurs& c, depart_commun& depart) {
  t.lancer(
      "essai", [&c] { ++c.corps; }, [&c] { ++c.fins; }, &depart);
}

// A whole group of nombre_taches threads behind one start, the creator's decision, and the group
// joined: every thread has ended without a failure, and each body and each end ran `attendus`
// times in all.
void groupe_decide(void (depart_commun::*decision)(), int attendus) {
  compteurs c;
  depart_commun depart;
  std::vector<std::unique_ptr<tache>> taches;
  for (int i = 0; i < nombre_taches; ++i) {
    taches.push_back(std::make_unique<tache>());
    lance(*taches.back(), c, depart);
  }
  (depart.*decision)();
  for (auto& t : taches) t->attendre_fin();
  EXPECT_EQ(c.corps, attendus);
  EXPECT_EQ(c.fins, attendus);
  for (auto& t : taches) {
    EXPECT_TRUE(t->terminee());
    EXPECT_FALSE(t->a_echoue());
  }
}

TEST(depart_commun, le_groupe_parti_joue_chaque_corps_et_chaque_fin_une_fois) {
  groupe_decide(&depart_commun::partir, nombre_taches);
}

// Without the gate the bodies would have run by the time the threads are joined.
TEST(depart_commun, le_groupe_renvoye_finit_sans_rien_jouer) {
  groupe_decide(&depart_commun::abandonner, 0);
}

// A real shortage: room for three threads only. One of the first four cannot be created; those
// already waiting are sent back and joined, and nothing of theirs has run. The child's exit
// status tells how many were created (or 100 + the fault seen).
TEST(depart_commun, un_thread_impossible_a_creer_renvoie_ceux_qui_attendent) {
  essai::pty enfant([] {
    essai::place_pour_threads_ici(3);
    compteurs c;
    depart_commun depart;
    std::vector<std::unique_ptr<tache>> taches;
    int crees = 0;
    try {
      for (; crees < 50; ++crees) {
        taches.push_back(std::make_unique<tache>());
        lance(*taches.back(), c, depart);
      }
      return 101;  // no thread failed
    } catch (const std::system_error&) {
    }
    depart.abandonner();
    for (auto& t : taches) t->attendre_fin();
    if (c.corps != 0 || c.fins != 0) return 102;
    return crees;
  });
  const auto fin = enfant.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << enfant.ecran();
  ASSERT_TRUE(fin->sorti()) << *fin << "\n" << enfant.ecran();
  EXPECT_GE(fin->code(), 1) << enfant.ecran();
  EXPECT_LE(fin->code(), 3) << enfant.ecran();
}

}  // namespace
}  // namespace tolvek
