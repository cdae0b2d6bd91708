/*
 * Checks the ranking in its two stages: init_classements fills one table for robots and one for
 * teams from the score stores, and tri_classement sorts such a table in place and numbers the
 * places. The sort is tested alone on hand-made keys, the filling on a small game of three robots
 * and two teams.
 */
#include "tasks/classement.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/gestion_donnees_robots.hpp"
#include "engine/gestion_scores.hpp"

namespace tolvek {
namespace {

// As a secondary key it ranks ahead of the destruction turns used here, such as 7 or 9.
constexpr naturel vivant = duree_en_vie;

struct cas_tri {
  // Also becomes the test's name, so it must be unique and made of letters, digits and
  // underscores.
  std::string nom;
  std::vector<std::pair<naturel, naturel>> cles;  // entry k has no_obj k
  std::vector<std::int32_t> ordre;                // no_obj after the sort
  // Read by position after the sort, like ordre: places[0] belongs to the entry ranked first, not
  // to robot 1.
  std::vector<naturel> places;
};

class tri_classement_cas : public testing::TestWithParam<cas_tri> {};

TEST_P(tri_classement_cas, ordre_et_places) {
  const cas_tri& c = GetParam();
  t_tab_classement t(static_cast<std::int32_t>(c.cles.size()));
  for (std::int32_t k = 1; k <= t.taille(); ++k) {
    const auto& [prio, sec] = c.cles[static_cast<std::size_t>(k - 1)];
    // The place starts at 0, so the places checked below can only come from the sort.
    t[k] = t_rand{.no_podium = 0, .no_obj = k, .score_prioritaire = prio, .score_secondaire = sec};
  }
  tri_classement(t);
  std::vector<std::int32_t> ordre;
  std::vector<naturel> places;
  for (const t_rand& r : t) {
    ordre.push_back(r.no_obj);
    places.push_back(r.no_podium);
    // Each entry keeps its own keys through the exchanges.
    EXPECT_EQ(std::make_pair(r.score_prioritaire, r.score_secondaire),
              c.cles[static_cast<std::size_t>(r.no_obj - 1)]);
  }
  EXPECT_EQ(ordre, c.ordre);
  EXPECT_EQ(places, c.places);
}

// Both keys sort in descending order, the secondary one deciding only between equal primary keys.
// Equal pairs share a place and the next pair takes the following number: {5,5}, {5,5}, {4,4}
// gives 1, 1, 2 and not 1, 1, 3.
INSTANTIATE_TEST_SUITE_P(
    cas, tri_classement_cas,
    testing::Values(
        cas_tri{"egalite_apres_echange", {{1, 5}, {1, 5}, {2, 5}}, {3, 2, 1}, {1, 2, 2}},
        // A stable sort would give 4, 1, 2, 3: the exchange moves robot 1 to the end.
        cas_tri{"ordre_des_egaux_laisse_par_les_echanges",
                {{1, 1}, {1, 1}, {1, 1}, {2, 1}},
                {4, 2, 3, 1},
                {1, 2, 2, 2}},
        cas_tri{"vivants_a_egalite_puis_detruit",
                {{2, vivant}, {2, 7}, {2, vivant}},
                {1, 3, 2},
                {1, 1, 2}},
        cas_tri{"destruction_tardive_devant", {{0, 3}, {0, 9}, {0, vivant}}, {3, 2, 1}, {1, 2, 3}},
        cas_tri{"places_sans_trou", {{5, 5}, {5, 5}, {4, 4}}, {1, 2, 3}, {1, 1, 2}},
        cas_tri{"equipes_par_tues_puis_restants", {{1, 0}, {1, 2}, {3, 0}}, {3, 2, 1}, {1, 2, 3}},
        cas_tri{"une_seule_entree", {{0, 0}}, {1}, {1}}),
    [](const testing::TestParamInfo<cas_tri>& info) { return info.param.nom; });

TEST(init_classements, cles_lues_dans_les_stores) {
  dimensions dims(3, 3, 3, 2);
  t_tab_donnees_robots table(3);
  table[1].equipe = 1;
  table[2].equipe = 2;
  table[3].equipe = 2;
  t_tab_nombre_robots_equipe initial(2);
  initial[1] = 1;
  initial[2] = 2;
  acces_donnees_robots robots(dims, table);
  acces_scores scores(dims, robots, initial);
  // Robot 2 is destroyed at turn 7, which also leaves its team with one robot out of two; the next
  // call credits robot 1.
  scores.nouveau_robot_detruis(2, 7);
  scores.augmente_scores(2, 1);

  t_tab_classement classement_robots;
  t_tab_classement classement_equipes;
  init_classements(dims, scores, classement_robots, classement_equipes);

  ASSERT_EQ(classement_robots.taille(), 3);
  // Fields are place, number, primary key and secondary key; the place stays 0 until the sort.
  EXPECT_EQ(classement_robots[1], (t_rand{0, 1, 1, vivant}));
  EXPECT_EQ(classement_robots[2], (t_rand{0, 2, 0, 7}));
  EXPECT_EQ(classement_robots[3], (t_rand{0, 3, 0, vivant}));
  ASSERT_EQ(classement_equipes.taille(), 2);
  // For a team the secondary key is the number of robots left, here 1 for team 1 and 2 - 1 = 1 for
  // team 2.
  EXPECT_EQ(classement_equipes[1], (t_rand{0, 1, 1, 1}));
  EXPECT_EQ(classement_equipes[2], (t_rand{0, 2, 0, 1}));
}

}  // namespace
}  // namespace tolvek
