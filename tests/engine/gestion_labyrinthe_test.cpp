/*
 * Checks how cells of the maze are taken, freed, rewritten and cleared after a destruction, and
 * how bad coordinates or robot numbers are refused. The tests build a small world from a drawing,
 * call the maze directly, then compare the whole drawing or one full cell. The drawing shows an
 * occupant in preference to the object beneath it, so checks on a covered generator or wreck read
 * the cell itself. The last test races threads for one cell and accepts exactly one winner.
 */
#include "engine/gestion_labyrinthe.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "fixtures/fixture_jeu.hpp"

namespace tolvek {
namespace {

using essai::monde;
using essai::plan;

// Robot 1 at (2, 2), robot 2 at (3, 2); a generator at (4, 2), a wreck at (5, 2).
const plan art_base = {"#######", "#12GT #", "#######"};

struct cas_alloue {
  const char* nom;
  t_coordonnees coord;
  bool accorde;
  plan apres;
};

// alloue_case refuses a wall and an occupied cell, even one the caller already holds: robot 1
// asking for (2, 2) gets false. A generator or a wreck does not count as an occupant. Granting (6,
// 2) leaves robot 1 drawn at both (2, 2) and (6, 2), because the old cell is not released here.
TEST(acces_labyrinthe, alloue_case_teste_mur_puis_occupant) {
  const cas_alloue cas[] = {
      {"mur", {1, 2}, false, art_base},
      {"case tenue par le demandeur", {2, 2}, false, art_base},
      {"case tenue par un autre", {3, 2}, false, art_base},
      {"case libre", {6, 2}, true, {"#######", "#12GT1#", "#######"}},
      {"generateur", {4, 2}, true, {"#######", "#121T #", "#######"}},
      {"epave", {5, 2}, true, {"#######", "#12G1 #", "#######"}},
  };
  for (const cas_alloue& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m(art_base, {{}, {}});
    EXPECT_EQ(m.jeu.labyrinthe.alloue_case(1, c.coord), c.accorde);
    EXPECT_EQ(m.dessin(), c.apres);
  }
}

TEST(acces_labyrinthe, alloue_case_laisse_l_objet_sous_le_robot) {
  monde m(art_base, {{}, {}});
  ASSERT_TRUE(m.jeu.labyrinthe.alloue_case(1, {4, 2}));
  ASSERT_TRUE(m.jeu.labyrinthe.alloue_case(2, {5, 2}));
  // The object stays beside the occupant's number; the drawing would show only the digit.
  EXPECT_EQ(m.case_en(4, 2),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::generateur, 1}));
  EXPECT_EQ(m.case_en(5, 2),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 2}));
}

TEST(acces_labyrinthe, un_mur_n_est_jamais_pris_meme_sans_occupant) {
  monde m(art_base, {{}, {}});
  // No occupant is recorded here, so the refusal below can come only from the wall.
  ASSERT_EQ(m.case_en(1, 1).no_robot, 0);
  EXPECT_FALSE(m.jeu.labyrinthe.alloue_case(2, {1, 1}));
  EXPECT_EQ(m.case_en(1, 1), (t_case{t_aspect_physique::mur, t_objet_statique::rien, 0}));
}

// liberer_case takes no robot number: it clears whichever occupant is there. The caller must
// therefore free only a cell it holds, or another robot loses its place.
TEST(acces_labyrinthe, liberer_case_ne_compare_pas_l_occupant) {
  monde m(art_base, {{}, {}});
  m.jeu.labyrinthe.liberer_case({6, 2});  // already free
  m.jeu.labyrinthe.liberer_case({3, 2});  // held by robot 2, freed all the same
  EXPECT_EQ(m.dessin(), (plan{"#######", "#1 GT #", "#######"}));
  ASSERT_TRUE(m.jeu.labyrinthe.alloue_case(1, {4, 2}));
  m.jeu.labyrinthe.liberer_case({4, 2});
  EXPECT_EQ(m.case_en(4, 2),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::generateur, 0}));
}

TEST(acces_labyrinthe, modifie_case_ecrit_les_trois_champs) {
  monde m(art_base, {{}, {}});
  // A value without occupant frees the robot's cell.
  m.jeu.labyrinthe.modifie_case({2, 2},
                                {t_aspect_physique::espace_libre, t_objet_statique::rien, 0});
  // A value with an occupant puts it there.
  m.jeu.labyrinthe.modifie_case({4, 2},
                                {t_aspect_physique::espace_libre, t_objet_statique::rien, 2});
  // Robot 2 still holds (3, 2) as well, hence the two 2s in the drawing.
  EXPECT_EQ(m.dessin(), (plan{"#######", "# 22T #", "#######"}));
  EXPECT_FALSE(m.jeu.labyrinthe.alloue_case(1, {4, 2}));
}

TEST(acces_labyrinthe, detruit_robot_laisse_une_seule_epave_et_jamais_sur_un_generateur) {
  // The three robots stand on different objects: nothing at (2, 2), a generator at (3, 2), a wreck
  // at (4, 2). detruit_robot clears the occupant and returns the cell as it then stands; a wreck
  // fills the empty cell but does not replace the generator.
  monde m({"#####", "#123#", "#####"}, {{}, {}, {}});
  m.poser(3, 2, t_objet_statique::generateur);
  m.poser(4, 2, t_objet_statique::robot_detruis);
  EXPECT_EQ(m.jeu.labyrinthe.detruit_robot({2, 2}),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0}));
  EXPECT_EQ(m.jeu.labyrinthe.detruit_robot({3, 2}),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::generateur, 0}));
  EXPECT_EQ(m.jeu.labyrinthe.detruit_robot({4, 2}),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0}));
  EXPECT_EQ(m.dessin(), (plan{"#####", "#TGT#", "#####"}));
}

// Coordinates count from 1, so x runs from 1 to 7 and y from 1 to 3. The pairs step just outside
// each of the four edges, and (-1, -1) fails on both axes.
TEST(acces_labyrinthe, hors_limites_echec_d_intervalle_sans_changement) {
  const t_case libre{t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  const std::vector<std::function<void(acces_labyrinthe&, t_coordonnees)>> operations = {
      [](acces_labyrinthe& l, t_coordonnees c) { l.alloue_case(1, c); },
      [](acces_labyrinthe& l, t_coordonnees c) { l.liberer_case(c); },
      [](acces_labyrinthe& l, t_coordonnees c) { l.retourne_case(c); },
      [&](acces_labyrinthe& l, t_coordonnees c) { l.modifie_case(c, libre); },
      [](acces_labyrinthe& l, t_coordonnees c) { l.detruit_robot(c); },
  };
  // The maze is 7 x 3.
  const t_coordonnees dehors[] = {{0, 2}, {8, 2}, {3, 0}, {3, 4}, {-1, -1}};
  monde m(art_base, {{}, {}});
  for (std::size_t i = 0; i < operations.size(); ++i)
    for (const t_coordonnees& c : dehors) {
      SCOPED_TRACE(testing::Message() << "operation " << i << " en (" << c.x << "," << c.y << ")");
      EXPECT_THROW(operations[i](m.jeu.labyrinthe, c), erreur_intervalle);
    }
  EXPECT_EQ(m.dessin(), art_base);
}

TEST(acces_labyrinthe, numero_de_robot_hors_limites_refuse_sans_prendre_la_case) {
  monde m(art_base, {{}, {}});
  // (6, 2) is free, so only the robot number can cause the failure: with two robots, 0 and 3 are
  // the nearest values outside 1 to 2.
  EXPECT_THROW(m.jeu.labyrinthe.alloue_case(0, {6, 2}), erreur_intervalle);
  EXPECT_THROW(m.jeu.labyrinthe.alloue_case(3, {6, 2}), erreur_intervalle);
  EXPECT_EQ(m.dessin(), art_base);
}

TEST(acces_labyrinthe, deux_robots_ne_prennent_jamais_la_meme_case) {
  constexpr int candidats = 8;
  for (int repetition = 0; repetition < 100; ++repetition) {
    // Eight robots on the first line race for the free cell (5, 3).
    monde m({"##########", "#12345678#", "#        #", "##########"},
            std::vector<essai::fiche_robot>(candidats));
    std::latch depart(candidats);
    std::atomic<int> gagnants{0};
    std::atomic<std::int32_t> gagnant{0};
    std::vector<std::jthread> robots;
    for (std::int32_t n = 1; n <= candidats; ++n)
      robots.emplace_back([&, n] {
        depart.arrive_and_wait();
        if (m.jeu.labyrinthe.alloue_case(n, {5, 3})) {
          ++gagnants;
          gagnant = n;
        }
      });
    // Destroying the jthreads joins them; the counts and the cell are read only after that.
    robots.clear();
    ASSERT_EQ(gagnants.load(), 1);
    ASSERT_EQ(m.case_en(5, 3).no_robot, gagnant.load());
  }
}

}  // namespace
}  // namespace tolvek
