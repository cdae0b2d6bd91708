/*
 * Checks the record of destructions and points, and the reservation that lets one shooter at a
 * time act. A destruction takes two separate calls: one notes the turn and removes the robot from
 * its team's count, the other gives the point to the shooter and its team. Most results are
 * compared as a full snapshot of the counters, so an unwanted change elsewhere also fails. The
 * threaded tests cover simultaneous reports and the order in which waiting shooters are admitted.
 */
#include "engine/gestion_scores.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "fixtures/fixture_jeu.hpp"

namespace tolvek {
namespace {

using essai::monde;

// Robots 1 and 2 in team 1, robot 3 in team 2, robot 4 in team 3.
monde quatre_robots() { return monde({"######", "#1234#", "######"}, {{1}, {1}, {2}, {3}}); }

// Index 0 holds robot 1 or team 1, as the loops of lit_bilan start at 1.
struct bilan {
  std::vector<naturel> durees;          // by robot
  std::vector<naturel> restants;        // by team
  std::vector<naturel> tues;            // by robot
  std::vector<naturel> scores_equipes;  // by team
  friend bool operator==(const bilan&, const bilan&) = default;
};

bilan lit_bilan(monde& m) {
  bilan b;
  for (std::int32_t n = 1; n <= m.dims.nombre_robots(); ++n) {
    b.durees.push_back(m.jeu.scores.duree_existence(n));
    b.tues.push_back(m.jeu.scores.score_robot(n));
  }
  for (std::int32_t e = 1; e <= m.dims.nombre_equipes(); ++e) {
    b.restants.push_back(m.jeu.scores.nombre_robots(e));
    b.scores_equipes.push_back(m.jeu.scores.score_equipe(e));
  }
  return b;
}

TEST(acces_scores, avant_toute_destruction) {
  monde m = quatre_robots();
  EXPECT_EQ(lit_bilan(m), (bilan{{0, 0, 0, 0}, {2, 1, 1}, {0, 0, 0, 0}, {0, 0, 0}}));
}

TEST(acces_scores, destruction_puis_scores) {
  struct cas_destruction {
    const char* nom;
    std::int32_t mort;
    std::int32_t tueur;
    std::int64_t tour;
    bilan apres;
  };
  // In the first case robot 3 falls to robot 1 at turn 7: its duration becomes 7, team 2 drops
  // from one robot to 0, and robot 1 and team 1 each gain a point. A teammate's destruction costs
  // the team a robot but gives no point.
  const cas_destruction cas[] = {
      {"ennemi", 3, 1, 7, {{0, 0, 7, 0}, {2, 0, 1}, {1, 0, 0, 0}, {1, 0, 0}}},
      {"ennemi par l'autre equipe", 1, 4, 1, {{1, 0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 1}}},
      {"coequipier: compte mais pas de score",
       2,
       1,
       naturel_max,
       {{0, naturel_max, 0, 0}, {1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0}}},
  };
  for (const cas_destruction& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m = quatre_robots();
    m.jeu.scores.nouveau_robot_detruis(c.mort, c.tour);
    m.jeu.scores.augmente_scores(c.mort, c.tueur);
    EXPECT_EQ(lit_bilan(m), c.apres);
  }
}

TEST(acces_scores, valeurs_hors_limites_sans_changement) {
  monde m = quatre_robots();
  acces_scores& s = m.jeu.scores;
  EXPECT_THROW(s.nouveau_robot_detruis(0, 1), erreur_intervalle);
  EXPECT_THROW(s.nouveau_robot_detruis(5, 1), erreur_intervalle);
  EXPECT_THROW(s.nouveau_robot_detruis(1, 0), erreur_intervalle);
  // The turn is passed as 64 bits so that naturel_max + 1 can be formed without overflow;
  // naturel_max itself is accepted, as the teammate case above shows.
  EXPECT_THROW(s.nouveau_robot_detruis(1, std::int64_t{naturel_max} + 1), erreur_intervalle);
  EXPECT_THROW(s.augmente_scores(0, 3), erreur_intervalle);
  EXPECT_THROW(s.augmente_scores(3, 5), erreur_intervalle);
  EXPECT_THROW(s.duree_existence(0), erreur_intervalle);
  EXPECT_THROW(s.duree_existence(5), erreur_intervalle);
  EXPECT_THROW(s.score_robot(0), erreur_intervalle);
  EXPECT_THROW(s.score_robot(5), erreur_intervalle);
  EXPECT_THROW(s.nombre_robots(0), erreur_intervalle);
  EXPECT_THROW(s.nombre_robots(4), erreur_intervalle);
  EXPECT_THROW(s.score_equipe(0), erreur_intervalle);
  EXPECT_THROW(s.score_equipe(4), erreur_intervalle);
  EXPECT_EQ(lit_bilan(m), (bilan{{0, 0, 0, 0}, {2, 1, 1}, {0, 0, 0, 0}, {0, 0, 0}}));
}

// The shooter and the destroyed robot's own thread both report a destruction: the first report
// is the record, a later one changes nothing, so a team never loses a robot twice.
TEST(acces_scores, une_destruction_n_est_enregistree_qu_une_fois) {
  monde m = quatre_robots();
  EXPECT_TRUE(m.jeu.scores.nouveau_robot_detruis(4, 3));
  EXPECT_FALSE(m.jeu.scores.nouveau_robot_detruis(4, 5));
  EXPECT_TRUE(m.jeu.scores.nouveau_robot_detruis(1, 6));
  EXPECT_FALSE(m.jeu.scores.nouveau_robot_detruis(1, 2));
  // Robot 1 keeps 6 although its later report names the earlier turn 2: arrival order decides, not
  // the smaller number.
  EXPECT_EQ(lit_bilan(m), (bilan{{6, 0, 0, 3}, {1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0}}));
}

TEST(acces_scores, rapports_simultanes_d_une_destruction_un_seul_enregistre) {
  constexpr int rapporteurs = 8;
  for (int repetition = 0; repetition < 50; ++repetition) {
    monde m = quatre_robots();
    std::atomic<int> enregistres{0};
    std::latch depart(rapporteurs);
    {
      // The inner block ends by joining the threads, so the checks below see all eight reports
      // done.
      std::vector<std::jthread> threads;
      for (int k = 1; k <= rapporteurs; ++k)
        threads.emplace_back([&, k] {
          depart.arrive_and_wait();
          if (m.jeu.scores.nouveau_robot_detruis(2, k)) ++enregistres;
        });
    }
    ASSERT_EQ(enregistres.load(), 1);
    EXPECT_EQ(m.jeu.scores.nombre_robots(1), 1);
    // Which thread reports first is not predictable, so the duration may be any turn from 1 to 8.
    EXPECT_GE(m.jeu.scores.duree_existence(2), 1);
    EXPECT_LE(m.jeu.scores.duree_existence(2), rapporteurs);
  }
}

TEST(acces_scores, libere_sans_reserve_laisse_la_reservation_libre) {
  monde m = quatre_robots();
  acces_scores& s = m.jeu.scores;
  s.libere();
  s.libere();
  // Free: this reserve returns at once. A reservation left held would block here for ever.
  s.reserve();
  // And still exclusive: a second shooter waits in the queue until the first frees it.
  bool second_entre = false;
  std::jthread second([&] {
    s.reserve();
    second_entre = true;
    s.libere();
  });
  // Wait until the second thread is queued; otherwise libere could run before it asks, and the
  // test would pass without any waiting.
  s.attendre_tireurs_en_attente(1);
  s.libere();
  second.join();
  EXPECT_TRUE(second_entre);
}

TEST(acces_scores, reserve_admet_dans_l_ordre_d_arrivee) {
  constexpr int tireurs = 5;
  monde m = quatre_robots();
  acces_scores& s = m.jeu.scores;
  std::vector<int> ordre;  // written only by the holder of the reservation
  // Held first so that the five threads all have to queue; otherwise the first could enter and
  // leave before the next starts.
  s.reserve();
  std::vector<std::jthread> threads;
  for (int k = 1; k <= tireurs; ++k) {
    threads.emplace_back([&, k] {
      s.reserve();
      ordre.push_back(k);
      s.libere();
    });
    s.attendre_tireurs_en_attente(static_cast<std::uint64_t>(k));  // k queued before k + 1
  }
  s.libere();
  threads.clear();
  EXPECT_EQ(ordre, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace tolvek
