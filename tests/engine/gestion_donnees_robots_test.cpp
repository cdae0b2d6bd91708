/*
 * Checks the table of robot data through its accessors: reads, single-field writes, range checks,
 * and energy arithmetic that stops at 0 and at naturel_max. The tests start from the same
 * two-robot world, rebuilt each time so that no change leaks from one to another. Writes are
 * judged by copying a robot's whole record beforehand and comparing it afterwards, which also
 * reveals a change to the wrong field or the wrong robot.
 */
#include "engine/gestion_donnees_robots.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixtures/fixture_jeu.hpp"

namespace tolvek {
namespace {

using essai::monde;

// Robot 1 (team 1) at (2, 2) facing est; robot 2 (team 2) at (4, 2) facing ouest.
monde petit_monde() {
  // The digits in the map place the robots, with columns and rows counted from 1: "1" is in column
  // 2 of row 2, "2" in column 4. The map is 5 columns by 3 rows, which sets the limits for
  // coordinates.
  return monde({"#####", "#1 2#", "#####"}, {{1, 100, 10, 3, 1, t_direction::est, {}, "ALPHA"},
                                             {2, 50, 5, 0, 0, t_direction::ouest, {}, "BETA"}});
}

// Used as EXPECT_TRUE(a == b), not EXPECT_EQ: argument-dependent lookup does not search an unnamed
// namespace, so GoogleTest's templates would not find this operator. A field left out here could
// change without any test noticing.
bool operator==(const t_donnees_robot& a, const t_donnees_robot& b) {
  return a.nom == b.nom && a.equipe == b.equipe && a.coordonnees == b.coordonnees &&
         a.direction == b.direction && a.energie == b.energie && a.force == b.force &&
         a.vision == b.vision && a.vitesse == b.vitesse;
}

TEST(acces_donnees_robots, les_lectures_rendent_la_table_chargee) {
  monde m = petit_monde();
  acces_donnees_robots& r = m.jeu.robots;
  // Names come back padded with blanks to eight characters.
  EXPECT_EQ(texte(r.nom(1)), "ALPHA   ");
  EXPECT_EQ(r.numero_equipe(2), 2);
  EXPECT_EQ(r.coordonnees(2), (t_coordonnees{4, 2}));
  EXPECT_EQ(r.direction(1), t_direction::est);
  EXPECT_EQ(r.energie(1), 100);
  EXPECT_EQ(r.force(2), 5);
  EXPECT_EQ(r.vision(2), 0);  // 0 is valid: only its own cell
  EXPECT_EQ(r.vitesse(2), 0);
}

TEST(acces_donnees_robots, chaque_ecriture_change_son_seul_champ) {
  monde m = petit_monde();
  acces_donnees_robots& r = m.jeu.robots;
  struct cas_ecriture {
    const char* nom;
    std::function<void()> ecrit;
    std::function<void(t_donnees_robot&)> attendu;
  };
  const cas_ecriture cas[] = {
      {"coordonnees",
       [&] {
         r.coordonnees(1, {3, 2});
       },
       [](t_donnees_robot& d) {
         d.coordonnees = {3, 2};
       }},
      {"direction", [&] { r.direction(1, t_direction::sud); },
       [](t_donnees_robot& d) { d.direction = t_direction::sud; }},
      {"energie", [&] { r.energie(1, 0); }, [](t_donnees_robot& d) { d.energie = 0; }},
      {"force", [&] { r.force(1, 7); }, [](t_donnees_robot& d) { d.force = 7; }},
      {"vision", [&] { r.vision(1, 0); }, [](t_donnees_robot& d) { d.vision = 0; }},
      {"vitesse", [&] { r.vitesse(1, naturel_max); },
       [](t_donnees_robot& d) { d.vitesse = naturel_max; }},
  };
  for (const cas_ecriture& c : cas) {
    SCOPED_TRACE(c.nom);
    // Copied anew for each case, since the writes pile up in one world: the "direction" case
    // starts with the robot already moved to (3, 2).
    t_donnees_robot attendu = r.donnees(1);
    const t_donnees_robot autre = r.donnees(2);
    c.ecrit();
    c.attendu(attendu);
    EXPECT_TRUE(r.donnees(1) == attendu);
    EXPECT_TRUE(r.donnees(2) == autre);
  }
}

TEST(acces_donnees_robots, valeurs_hors_limites_refusees_sans_changement) {
  monde m = petit_monde();
  acces_donnees_robots& r = m.jeu.robots;
  const t_donnees_robot avant = r.donnees(1);
  // Each call breaks one limit. The sum naturel_max + 1 is computed in 64 bits so that it goes
  // past the limit instead of overflowing. Column 0 is left of the map and row 4 is below its
  // three rows. A gain of -1 is refused for its sign, although 100 - 1 would still be a valid
  // energy.
  const std::vector<std::function<void()>> refus = {
      [&] { r.energie(1, -1); },
      [&] { r.force(1, -1); },
      [&] { r.vision(1, -1); },
      [&] { r.vitesse(1, -1); },
      [&] { r.energie(1, std::int64_t{naturel_max} + 1); },
      [&] {
        r.coordonnees(1, {0, 2});
      },
      [&] {
        r.coordonnees(1, {2, 4});
      },
      [&] { r.ajoute_energie(1, -1); },
  };
  for (std::size_t i = 0; i < refus.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(refus[i](), erreur_intervalle);
    EXPECT_TRUE(r.donnees(1) == avant);
  }
}

TEST(acces_donnees_robots, numeros_de_robot_hors_limites) {
  monde m = petit_monde();
  acces_donnees_robots& r = m.jeu.robots;
  // The robots are 1 and 2. The values written below are all valid, so only the robot number can
  // cause the exception.
  for (std::int32_t n : {0, 3, -1}) {
    SCOPED_TRACE(n);
    EXPECT_THROW(r.nom(n), erreur_intervalle);
    EXPECT_THROW(r.numero_equipe(n), erreur_intervalle);
    EXPECT_THROW(r.coordonnees(n), erreur_intervalle);
    EXPECT_THROW(r.direction(n), erreur_intervalle);
    EXPECT_THROW(r.energie(n), erreur_intervalle);
    EXPECT_THROW(r.force(n), erreur_intervalle);
    EXPECT_THROW(r.vision(n), erreur_intervalle);
    EXPECT_THROW(r.vitesse(n), erreur_intervalle);
    EXPECT_THROW(r.coordonnees(n, {2, 2}), erreur_intervalle);
    EXPECT_THROW(r.direction(n, t_direction::nord), erreur_intervalle);
    EXPECT_THROW(r.energie(n, 1), erreur_intervalle);
    EXPECT_THROW(r.force(n, 1), erreur_intervalle);
    EXPECT_THROW(r.vision(n, 1), erreur_intervalle);
    EXPECT_THROW(r.vitesse(n, 1), erreur_intervalle);
    EXPECT_THROW(r.retire_energie(n, 1), erreur_intervalle);
    EXPECT_THROW(r.ajoute_energie(n, 1), erreur_intervalle);
    EXPECT_THROW(r.donnees(n), erreur_intervalle);
  }
}

TEST(acces_donnees_robots, retire_energie_s_arrete_a_zero) {
  struct cas_coup {
    naturel energie;
    naturel force;
    naturel apres;
  };
  // A blow larger than the energy left gives 0, not a negative: 10 - 15 ends at 0, as does 10 -
  // 10.
  const cas_coup cas[] = {
      {10, 3, 7}, {10, 10, 0}, {10, 15, 0}, {10, 0, 10}, {0, 5, 0}, {1, naturel_max, 0},
  };
  for (const cas_coup& c : cas) {
    SCOPED_TRACE(testing::Message() << c.energie << " - " << c.force);
    monde m = petit_monde();
    m.jeu.robots.energie(2, c.energie);
    const acces_donnees_robots::resultat_coup coup = m.jeu.robots.retire_energie(2, c.force);
    EXPECT_EQ(coup.avant, c.energie);
    EXPECT_EQ(coup.apres, c.apres);
    EXPECT_EQ(m.jeu.robots.energie(2), c.apres);
  }
}

// A pick-up never goes past the largest natural: it stops there, however much is added.
TEST(acces_donnees_robots, ajoute_energie_sature_a_la_borne_des_naturels) {
  struct cas_gain {
    naturel energie;
    naturel gain;
    naturel apres;
  };
  // The second row lands exactly on the limit; the third, at naturel_max - 19 + 20, is the first
  // to pass it, by 1. No row starts from 0, because a robot without energy gains nothing.
  const cas_gain cas[] = {
      {100, 20, 120},
      {naturel_max - 20, 20, naturel_max},
      {naturel_max - 19, 20, naturel_max},
      {naturel_max - 1, 20, naturel_max},
      {naturel_max, 20, naturel_max},
      {naturel_max, naturel_max, naturel_max},
      {1, naturel_max, naturel_max},
      {5, 0, 5},
  };
  for (const cas_gain& c : cas) {
    SCOPED_TRACE(testing::Message() << c.energie << " + " << c.gain);
    monde m = petit_monde();
    m.jeu.robots.energie(1, c.energie);
    m.jeu.robots.ajoute_energie(1, c.gain);
    EXPECT_EQ(m.jeu.robots.energie(1), c.apres);
  }
}

// Shot down while it picks up a generator in the same turn: the destruction is recorded, so the
// pick-up must not bring the robot back.
TEST(acces_donnees_robots, un_robot_detruit_ne_reprend_pas_d_energie) {
  monde m = petit_monde();
  // 1000 against an energy of 100 leaves 0, and the gain of 20 that follows is then ignored.
  m.jeu.robots.retire_energie(1, 1000);
  m.jeu.robots.ajoute_energie(1, 20);
  EXPECT_EQ(m.jeu.robots.energie(1), 0);
}

}  // namespace
}  // namespace tolvek
