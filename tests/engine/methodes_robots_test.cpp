/*
 * Checks the rules a robot follows in a turn: look ahead, choose an action, then advance, shoot,
 * turn or pick up a generator. A look gives a cell and coordinates, and these feed the choice,
 * which applies its rules in a fixed order and also keeps the count of advances. The tests build a
 * world from a drawing and robot records, call the rules on it and read the effects from the maze,
 * the robots, the attack flags and the scores. Shots wait for the reservation held in the scores,
 * and the threaded tests check that no point is given twice and no energy is lost.
 */
#include "engine/methodes_robots.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "fixtures/fixture_jeu.hpp"

namespace tolvek {
namespace {

using essai::fiche_robot;
using essai::monde;
using essai::plan;

constexpr t_direction nord = t_direction::nord;
constexpr t_direction est = t_direction::est;
constexpr t_direction sud = t_direction::sud;
constexpr t_direction ouest = t_direction::ouest;
constexpr t_case libre{t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
constexpr t_case mur{t_aspect_physique::mur, t_objet_statique::rien, 0};

t_case avec_robot(t_case c, naturel n) {
  c.no_robot = n;
  return c;
}

// The parameter order is not the field order of fiche_robot: direction comes second here and last
// in the record, and energie and force move from the end to just after the team. robot(1, est, 3,
// 5) thus means vision 3 and vitesse 5, with energie 100 and force 10.
fiche_robot robot(std::int32_t equipe, t_direction direction, naturel vision = 3,
                  naturel vitesse = 1, naturel energie = 100, naturel force = 10) {
  return {equipe, energie, force, vision, vitesse, direction};
}

struct vue {
  t_case case_vu;
  t_coordonnees coord;
};

// voir returns its results through two references. The starting values, a wall at (0, 0), match no
// expected result in the voir cases, so an output left unwritten shows up there.
vue voit(monde& m, std::int32_t n) {
  vue v{mur, {0, 0}};
  m.regles().voir(n, v.case_vu, v.coord);
  return v;
}

// analyse judges exactly the cell and coordinates that voir has just produced. It returns the
// action without carrying it out, though it does update the robot's count of advances.
t_action decide(monde& m, std::int32_t n, bool attaque = false, t_direction cote = nord) {
  const vue v = voit(m, n);
  return m.regles().analyse(n, v.case_vu, v.coord, attaque, cote);
}

// The random turn a fresh engine seeded with `graine` makes first.
t_action premier_virage(std::uint64_t graine) {
  // A separate engine with the same seed repeats the sequence, so the comparison does not advance
  // the world's own engine.
  gen_booleen reference(graine);
  return reference.rand_booleen() ? t_action::tourner_droite : t_action::tourner_gauche;
}

struct lecture_attaque {
  bool attaque;
  t_direction cote;
};

// The tests read cote only where they expect attaque to be true, since nord is merely the starting
// value here.
lecture_attaque lit_attaque(monde& m, std::int32_t n) {
  lecture_attaque l{false, nord};
  m.jeu.actions.est_attaque(n, l.attaque, l.cote);
  return l;
}

// ---------------------------------------------------------------------------------------------
// voir

TEST(methodes_voir, ce_qui_arrete_la_vue) {
  struct cas_vue {
    const char* nom;
    plan art;
    std::vector<fiche_robot> robots;
    bool generateur_sous_1;
    vue attendu;
  };
  const t_case generateur{t_aspect_physique::espace_libre, t_objet_statique::generateur, 0};
  // coord is where the look ended, which is not always the cell returned. With vision 2 from (2,
  // 2), cells (3, 2) and (4, 2) are examined, nothing stops the look, and coord is one further at
  // (5, 2). With vision 0 the robot's own cell comes back, with coord at (3, 2). At an edge
  // without a wall coord cannot leave the maze and stays at (1, 1).
  const cas_vue cas[] = {
      {"generateur sous le robot: distance 0",
       {"#####", "#1 2#", "#####"},
       {robot(1, est), robot(2, ouest)},
       true,
       {avec_robot(generateur, 1), {2, 2}}},
      {"mur", {"#####", "#1  #", "#####"}, {robot(1, est, 5)}, false, {mur, {5, 2}}},
      {"autre robot, meme equipe",
       {"######", "#1 2 #", "######"},
       {robot(1, est, 5), robot(1, nord)},
       false,
       {avec_robot(libre, 2), {4, 2}}},
      {"generateur devant",
       {"######", "#1 G #", "######"},
       {robot(1, est, 5)},
       false,
       {generateur, {4, 2}}},
      {"rien: une epave ne l'arrete pas, coord une case plus loin",
       {"######", "#1T  #", "######"},
       {robot(1, est, 2)},
       false,
       {libre, {5, 2}}},
      {"vision 0: sa propre case, coord une case devant",
       {"#####", "#1  #", "#####"},
       {robot(1, est, 0)},
       false,
       {avec_robot(libre, 1), {3, 2}}},
      {"vers le nord",
       {"###", "#2#", "# #", "#1#", "###"},
       {robot(1, nord), robot(2, sud)},
       false,
       {avec_robot(libre, 2), {2, 2}}},
      {"bord sans mur: coord reste sur le bord",
       {"1  "},
       {robot(1, ouest, 2)},
       false,
       {avec_robot(libre, 1), {1, 1}}},
  };
  for (const cas_vue& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m(c.art, c.robots);
    // Placed after construction because the drawing has one character per cell, and here that one
    // is the robot.
    if (c.generateur_sous_1) m.poser(2, 2, t_objet_statique::generateur);
    const vue v = voit(m, 1);
    EXPECT_EQ(v.case_vu, c.attendu.case_vu);
    EXPECT_EQ(v.coord, c.attendu.coord);
  }
}

// ---------------------------------------------------------------------------------------------
// analyse

struct cas_regle {
  const char* nom;
  plan art;
  std::vector<fiche_robot> robots;
  bool generateur_sous_1;
  // Advances already counted before the decision; 4 of them force a turn.
  naturel compteur_avant;
  bool attaque;
  t_direction cote;
  std::optional<t_action> attendu;  // empty: a random turn
  // One more than before when the action is avancer, 0 after the other actions in the table.
  naturel compteur_apres;
};

TEST(methodes_analyse, la_premiere_regle_qui_s_applique) {
  const plan couloir = {"########", "#1     #", "########"};
  // The number in a name is the rule expected to decide, and several cases set up a lower rule as
  // well to prove the order. In the first one a generator under the robot beats both an enemy
  // right in front and a hit from nord.
  const cas_regle cas[] = {
      {"1: generateur sous le robot, avant tout le reste",
       {"#####", "#12 #", "#####"},
       {robot(1, est), robot(2, ouest)},
       true,
       2,
       true,
       nord,
       t_action::prendre_generateur,
       0},
      {"2: ennemi en vue, meme touche du sud",
       {"#######", "#1   2#", "#######"},
       {robot(1, est, 5), robot(2, ouest)},
       false,
       3,
       true,
       sud,
       t_action::tirer_devant,
       0},
      {"2: ennemi juste devant",
       {"#####", "#12 #", "#####"},
       {robot(1, est), robot(2, ouest)},
       false,
       1,
       false,
       nord,
       t_action::tirer_devant,
       0},
      {"2: ennemi a la limite de la vision",
       {"######", "#1  2#", "######"},
       {robot(1, est, 3), robot(2, ouest)},
       false,
       0,
       false,
       nord,
       t_action::tirer_devant,
       0},
      {"6: ennemi au-dela de la vision",
       {"######", "#1  2#", "######"},
       {robot(1, est, 2), robot(2, ouest)},
       false,
       0,
       false,
       nord,
       t_action::avancer,
       1},
      {"un coequipier cache l'ennemi",
       {"######", "#1 23#", "######"},
       {robot(1, est, 5), robot(1, ouest), robot(2, ouest)},
       false,
       0,
       false,
       nord,
       t_action::avancer,
       1},
      {"3: touche du nord, devant un mur",
       {"###", "#1#", "###"},
       {robot(1, est)},
       false,
       2,
       true,
       nord,
       t_action::tirer_devant,
       0},
      {"4: mur juste devant",
       {"###", "#1#", "###"},
       {robot(1, est)},
       false,
       2,
       false,
       nord,
       std::nullopt,
       0},
      {"4: coequipier juste devant",
       {"#####", "#12 #", "#####"},
       {robot(1, est), robot(1, ouest)},
       false,
       3,
       false,
       nord,
       std::nullopt,
       0},
      {"4: vision 0, sa propre case",
       couloir,
       {robot(1, est, 0)},
       false,
       1,
       false,
       nord,
       std::nullopt,
       0},
      {"3: vision 0 mais touche du sud",
       couloir,
       {robot(1, est, 0)},
       false,
       1,
       true,
       sud,
       t_action::tourner_gauche,
       0},
      {"5: quatre avances de suite",
       couloir,
       {robot(1, est)},
       false,
       4,
       false,
       nord,
       std::nullopt,
       0},
      {"6: avance", couloir, {robot(1, est)}, false, 3, false, nord, t_action::avancer, 4},
      {"6: generateur devant",
       {"######", "#1 G #", "######"},
       {robot(1, est, 5)},
       false,
       0,
       false,
       nord,
       t_action::avancer,
       1},
      {"6: coequipier plus loin",
       {"######", "#1  2#", "######"},
       {robot(1, est, 5), robot(1, ouest)},
       false,
       0,
       false,
       nord,
       t_action::avancer,
       1},
  };
  constexpr std::uint64_t graine = 17;
  for (const cas_regle& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m(c.art, c.robots, graine);
    if (c.generateur_sous_1) m.poser(2, 2, t_objet_statique::generateur);
    for (naturel i = 0; i < c.compteur_avant; ++i) m.jeu.actions.incremente_compteur_avance(1);
    EXPECT_EQ(decide(m, 1, c.attaque, c.cote), c.attendu.value_or(premier_virage(graine)));
    EXPECT_EQ(m.jeu.actions.compteur_avance(1), c.compteur_apres);
  }
}

TEST(methodes_analyse, la_reaction_au_coup_ne_depend_que_du_cote) {
  struct cas_coup {
    t_direction cote;
    t_action attendu;
  };
  const cas_coup cas[] = {{est, t_action::tourner_droite},
                          {ouest, t_action::tourner_gauche},
                          {sud, t_action::tourner_gauche},
                          {nord, t_action::tirer_devant}};
  // Vision 1 in an open room shows a free neighbour whichever way the robot faces, so neither an
  // enemy nor an obstacle interferes and the hit alone decides all 16 combinations.
  for (t_direction face : {nord, est, sud, ouest})
    for (const cas_coup& c : cas) {
      SCOPED_TRACE(testing::Message() << "face " << image(face) << ", coup " << image(c.cote));
      monde m({"#####", "#   #", "# 1 #", "#   #", "#####"}, {robot(1, face, 1)});
      m.jeu.actions.incremente_compteur_avance(1);
      EXPECT_EQ(decide(m, 1, true, c.cote), c.attendu);
      EXPECT_EQ(m.jeu.actions.compteur_avance(1), 0);
    }
}

TEST(methodes_analyse, le_virage_au_hasard_suit_le_generateur) {
  // Rule 4 every time: a wall right in front. Each decision takes one draw.
  std::set<t_action> vus;
  for (std::uint64_t graine = 1; graine <= 32; ++graine) {
    monde m({"###", "#1#", "###"}, {robot(1, nord)}, graine);
    // Runs in step with the world's engine: one extra or missing draw in analyse would put the two
    // sequences out of step.
    gen_booleen reference(graine);
    for (int i = 0; i < 8; ++i) {
      const t_action attendu =
          reference.rand_booleen() ? t_action::tourner_droite : t_action::tourner_gauche;
      ASSERT_EQ(decide(m, 1), attendu);
      vus.insert(attendu);
    }
  }
  // Over 256 draws both turns must have come up, so an engine that gave a constant answer could
  // not pass.
  EXPECT_EQ(vus, (std::set<t_action>{t_action::tourner_gauche, t_action::tourner_droite}));
}

TEST(methodes_analyse, quatre_avances_puis_un_virage_force) {
  constexpr std::uint64_t graine = 5;
  monde m({"############", "#1         #", "############"}, {robot(1, est)}, graine);
  for (naturel i = 1; i <= 4; ++i) {
    // The choice itself adds the advance to the count. regles().avancer then moves the robot and
    // leaves the count alone, as the check after it shows.
    ASSERT_EQ(decide(m, 1), t_action::avancer);
    m.regles().avancer(1);
    EXPECT_EQ(m.jeu.actions.compteur_avance(1), i);
  }
  // Four steps of one cell, from x 2 to x 6. The wall at x 12 is still out of sight, so the turn
  // that follows comes from the count and not from an obstacle.
  EXPECT_EQ(m.robot(1).coordonnees, (t_coordonnees{6, 2}));
  EXPECT_EQ(decide(m, 1), premier_virage(graine));
  EXPECT_EQ(m.jeu.actions.compteur_avance(1), 0);
  // The count starts again.
  EXPECT_EQ(decide(m, 1), t_action::avancer);
  EXPECT_EQ(m.jeu.actions.compteur_avance(1), 1);
}

// ---------------------------------------------------------------------------------------------
// avancer

TEST(methodes_avancer, jusqu_a_vitesse_cases_ou_au_premier_obstacle) {
  struct cas_avance {
    const char* nom;
    plan avant;
    std::vector<fiche_robot> robots;
    plan apres;
    t_coordonnees position;
  };
  // vitesse is an upper limit on the cells covered in one call. With 5, a robot at (2, 2) facing a
  // wall at (5, 2) stops at (4, 2); the edge of a drawing without walls ends the move the same
  // way. A wreck is crossed and shows again once the robot has moved on.
  const cas_avance cas[] = {
      {"vitesse 3 sur un couloir libre",
       {"#######", "#1    #", "#######"},
       {robot(1, est, 3, 3)},
       {"#######", "#   1 #", "#######"},
       {5, 2}},
      {"arret devant un mur",
       {"#####", "#1  #", "#####"},
       {robot(1, est, 3, 5)},
       {"#####", "#  1#", "#####"},
       {4, 2}},
      {"arret derriere un robot",
       {"######", "#1  2#", "######"},
       {robot(1, est, 3, 5), robot(1, ouest)},
       {"######", "#  12#", "######"},
       {4, 2}},
      {"passe sur une epave",
       {"######", "#1T  #", "######"},
       {robot(1, est, 3, 3)},
       {"######", "# T 1#", "######"},
       {5, 2}},
      {"vitesse 0",
       {"####", "#1 #", "####"},
       {robot(1, est, 3, 0)},
       {"####", "#1 #", "####"},
       {2, 2}},
      {"vers le nord",
       {"###", "# #", "# #", "#1#", "###"},
       {robot(1, nord, 3, 9)},
       {"###", "#1#", "# #", "# #", "###"},
       {2, 2}},
      {"vers l'ouest", {"#   1#"}, {robot(1, ouest, 3, 2)}, {"# 1  #"}, {3, 1}},
      {"bord sans mur", {"1  "}, {robot(1, est, 3, 5)}, {"  1"}, {3, 1}},
      {"deja au bord", {"  1"}, {robot(1, est, 3, 5)}, {"  1"}, {3, 1}},
  };
  for (const cas_avance& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m(c.avant, c.robots);
    m.regles().avancer(1);
    EXPECT_EQ(m.dessin(), c.apres);
    EXPECT_EQ(m.robot(1).coordonnees, c.position);
  }
}

TEST(methodes_avancer, s_arrete_sur_un_generateur_meme_avec_de_la_vitesse) {
  constexpr std::uint64_t graine = 3;
  // The generator at (4, 2) ends the move after two of the five cells vitesse allows, though the
  // way beyond is free.
  monde m({"#######", "#1 G  #", "#######"}, {robot(1, est, 5, 5)}, graine);
  m.regles().avancer(1);
  EXPECT_EQ(m.robot(1).coordonnees, (t_coordonnees{4, 2}));
  // The generator is still there under the robot: avancer does not consume it, prend_generateur
  // does.
  EXPECT_EQ(m.case_en(4, 2),
            (t_case{t_aspect_physique::espace_libre, t_objet_statique::generateur, 1}));
  EXPECT_EQ(m.dessin(), (plan{"#######", "#  1  #", "#######"}));
  // And picks it up at its next decision.
  EXPECT_EQ(decide(m, 1), t_action::prendre_generateur);
}

// ---------------------------------------------------------------------------------------------
// tire_devant

TEST(methodes_tire_devant, traverse_generateurs_et_epaves) {
  monde m({"########", "#1GTG 2#", "########"},
          {robot(1, est, 3, 1, 100, 10), robot(2, ouest, 3, 1, 50)});
  m.regles().tire_devant(1);
  // 50 - 10: the shooter's force is taken off once, whatever objects lie between the two robots.
  EXPECT_EQ(m.robot(2).energie, 40);
  const lecture_attaque l = lit_attaque(m, 2);
  EXPECT_TRUE(l.attaque);
  EXPECT_EQ(l.cote, ouest);
  EXPECT_EQ(m.dessin(), (plan{"########", "#1GTG 2#", "########"}));
}

TEST(methodes_tire_devant, sans_effet) {
  struct cas_vide {
    const char* nom;
    plan art;
    std::vector<fiche_robot> robots;
  };
  // The shot ends at the wall or at the edge, and it does not reach a robot standing behind the
  // shooter.
  const cas_vide cas[] = {
      {"dans un mur, robot derriere",
       {"#######", "#1 # 2#", "#######"},
       {robot(1, est), robot(2, ouest)}},
      {"bord sans mur", {"2 1  "}, {robot(1, est), robot(2, est)}},
      {"dos au robot", {"#####", "#2 1#", "#####"}, {robot(1, est), robot(2, est)}},
  };
  for (const cas_vide& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m(c.art, c.robots);
    m.regles().tire_devant(1);
    EXPECT_EQ(m.robot(2).energie, 100);
    EXPECT_EQ(m.robot(1).energie, 100);
    EXPECT_FALSE(lit_attaque(m, 2).attaque);
    EXPECT_FALSE(lit_attaque(m, 1).attaque);
  }
}

TEST(methodes_tire_devant, touche_le_premier_robot_quelle_que_soit_son_equipe) {
  // Robot 2 is a teammate and still takes the hit: 100 - 10 = 90. It also shields robot 3, because
  // the shot ends at the first robot.
  monde m({"#######", "#1 2 3#", "#######"}, {robot(1, est), robot(1, ouest), robot(2, ouest)});
  m.regles().tire_devant(1);
  EXPECT_EQ(m.robot(2).energie, 90);
  EXPECT_EQ(m.robot(3).energie, 100);
  EXPECT_TRUE(lit_attaque(m, 2).attaque);
  EXPECT_FALSE(lit_attaque(m, 3).attaque);
}

TEST(methodes_tire_devant, le_cote_note_est_l_oppose_de_la_face_du_tireur) {
  struct cas_cote {
    t_direction face;
    std::int32_t victime;
    t_direction cote;
  };
  // A shot fired towards est arrives from ouest, so ouest is the side noted for the victim.
  const cas_cote cas[] = {{nord, 2, sud}, {est, 3, ouest}, {sud, 4, nord}, {ouest, 5, est}};
  for (const cas_cote& c : cas) {
    SCOPED_TRACE(image(c.face));
    monde m({"#####", "# 2 #", "#513#", "# 4 #", "#####"},
            {robot(1, c.face), robot(2, sud), robot(2, ouest), robot(2, nord), robot(2, est)});
    m.regles().tire_devant(1);
    for (std::int32_t n = 2; n <= 5; ++n) {
      SCOPED_TRACE(n);
      const lecture_attaque l = lit_attaque(m, n);
      EXPECT_EQ(l.attaque, n == c.victime);
      EXPECT_EQ(m.robot(n).energie, n == c.victime ? 90 : 100);
      if (n == c.victime) {
        EXPECT_EQ(l.cote, c.cote);
      }
    }
  }
}

TEST(methodes_tire_devant, destruction_et_scores) {
  struct cas_destruction {
    const char* nom;
    std::int32_t equipe_victime;
    naturel energie_victime;
    // Stays at 0 when the hit exceeds what is left: 4 - 10 gives 0, not -6.
    naturel energie_apres;
    naturel duree;
    naturel restants_equipe_victime;
    naturel score_tireur;
  };
  // In the last case the victim starts at 0 without having been reported destroyed, so a duration
  // of 0 and one remaining robot mean that the shot recorded nothing. For the teammate, team 1
  // goes from two robots to one and the shooter gains no point.
  const cas_destruction cas[] = {
      {"ennemi, coup laissant exactement 0", 2, 10, 0, 7, 0, 1},
      {"ennemi, coup de trop", 2, 4, 0, 7, 0, 1},
      {"coequipier: compte mais pas de score", 1, 10, 0, 7, 1, 0},
      {"ennemi deja detruit: rien ne change", 2, 0, 0, 0, 1, 0},
  };
  for (const cas_destruction& c : cas) {
    SCOPED_TRACE(c.nom);
    monde m({"#####", "#1 2#", "#####"}, {robot(1, est, 3, 1, 100, 10),
                                          robot(c.equipe_victime, ouest, 3, 1, c.energie_victime)});
    // The counter starts at 1, so six increments bring it to turn 7, the duration a destruction
    // must record.
    for (int tour = 1; tour < 7; ++tour) m.compteur.incremente();
    ASSERT_EQ(m.regles().valeur(), 7u);
    m.regles().tire_devant(1);
    EXPECT_EQ(m.robot(2).energie, c.energie_apres);
    EXPECT_EQ(m.jeu.scores.duree_existence(2), c.duree);
    EXPECT_EQ(m.jeu.scores.nombre_robots(c.equipe_victime), c.restants_equipe_victime);
    EXPECT_EQ(m.jeu.scores.score_robot(1), c.score_tireur);
    EXPECT_EQ(m.jeu.scores.score_equipe(1), c.score_tireur);
    EXPECT_FALSE(lit_attaque(m, 2).attaque);  // a destroyed robot is not flagged
  }
}

TEST(methodes_tire_devant, une_epave_pas_encore_retiree_arrete_encore_les_tirs) {
  // Robot 2 has no energy left but still occupies (4, 2), and an occupant stops the shot whatever
  // its energy. Robot 3 behind it stays covered until that cell is cleared.
  monde m({"######", "#1 23#", "######"},
          {robot(1, est), robot(2, ouest, 3, 1, 0), robot(2, ouest)});
  m.regles().tire_devant(1);
  EXPECT_EQ(m.robot(3).energie, 100);
  EXPECT_FALSE(lit_attaque(m, 3).attaque);
  EXPECT_EQ(m.jeu.scores.score_robot(1), 0);
}

TEST(methodes_tire_devant, detruit_sur_un_generateur_ne_laisse_pas_d_epave) {
  struct cas_objet {
    t_objet_statique sous_la_victime;
    t_objet_statique apres;
  };
  const cas_objet cas[] = {
      {t_objet_statique::rien, t_objet_statique::robot_detruis},
      {t_objet_statique::generateur, t_objet_statique::generateur},
      {t_objet_statique::robot_detruis, t_objet_statique::robot_detruis},
  };
  for (const cas_objet& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.sous_la_victime));
    monde m({"#####", "#1 2#", "#####"}, {robot(1, est), robot(2, ouest, 3, 1, 10)});
    m.poser(4, 2, c.sous_la_victime);
    m.regles().tire_devant(1);
    // The shot brings the energy to 0; clearing the cell and settling which object remains is the
    // separate detruit_robot step below.
    ASSERT_EQ(m.robot(2).energie, 0);
    // What the victim's own thread does at its next turn.
    m.jeu.labyrinthe.detruit_robot(m.robot(2).coordonnees);
    EXPECT_EQ(m.case_en(4, 2), (t_case{t_aspect_physique::espace_libre, c.apres, 0}));
  }
}

TEST(methodes_tire_devant, le_coup_attend_la_reservation_des_coups) {
  monde m({"#####", "#1 2#", "#####"}, {robot(1, est), robot(2, ouest)});
  m.jeu.scores.reserve();  // another shooter's hit in progress
  std::jthread tireur([&] { m.regles().tire_devant(1); });
  // Once the shooter is in the queue, the untouched energy proves that it waits. Without this call
  // the checks could pass simply because its thread had not started.
  m.jeu.scores.attendre_tireurs_en_attente(1);
  EXPECT_EQ(m.robot(2).energie, 100);  // not touched before the shot holds the reservation
  EXPECT_FALSE(lit_attaque(m, 2).attaque);
  m.jeu.scores.libere();
  tireur.join();
  EXPECT_EQ(m.robot(2).energie, 90);
  EXPECT_TRUE(lit_attaque(m, 2).attaque);
}

TEST(methodes_tire_devant, deux_tireurs_sur_un_robot_un_seul_credite) {
  // Victim 3 (team 1) between shooter 1 (team 2) facing est and shooter 2 (team 3) facing ouest.
  // With 10 energy the first hit destroys; with 15 the first hit flags and the second destroys.
  for (naturel energie : {10, 15}) {
    SCOPED_TRACE(energie);
    for (int repetition = 0; repetition < 150; ++repetition) {
      monde m({"#######", "#1 3 2#", "#######"},
              {robot(2, est, 3, 1, 100, 10), robot(3, ouest, 3, 1, 100, 10),
               robot(1, nord, 3, 1, energie)});
      std::latch depart(2);
      // An exception leaving a thread's function would end the whole program, so it is counted and
      // checked after the join.
      std::atomic<int> echecs{0};
      {
        std::vector<std::jthread> tireurs;
        for (std::int32_t n : {1, 2})
          tireurs.emplace_back([&, n] {
            depart.arrive_and_wait();
            try {
              m.regles().tire_devant(n);
            } catch (...) {
              ++echecs;
            }
          });
      }
      ASSERT_EQ(echecs.load(), 0);
      ASSERT_EQ(m.robot(3).energie, 0);
      ASSERT_EQ(m.jeu.scores.nombre_robots(1), 0);
      // The counter was not advanced, so the destruction falls in turn 1.
      ASSERT_EQ(m.jeu.scores.duree_existence(3), 1);
      // With 15, the first hit leaves 5 and the second ends at 0; with 10, the second finds the
      // robot already destroyed. Either way one shooter alone gets the point.
      const naturel s1 = m.jeu.scores.score_robot(1);
      const naturel s2 = m.jeu.scores.score_robot(2);
      ASSERT_EQ(s1 + s2, 1);
      ASSERT_EQ(m.jeu.scores.score_equipe(2) + m.jeu.scores.score_equipe(3), 1);
      const lecture_attaque l = lit_attaque(m, 3);
      if (energie == 10) {
        // Neither the destroying hit nor a later hit on a robot already at 0 sets the flag.
        ASSERT_FALSE(l.attaque);
      } else {
        // Flagged by the shooter who did not score: shooter 1 hits from ouest, 2 from est.
        ASSERT_TRUE(l.attaque);
        ASSERT_EQ(l.cote, s1 == 1 ? est : ouest);
      }
    }
  }
}

TEST(methodes_tire_devant, l_energie_ne_se_perd_jamais_entre_coups_et_generateurs) {
  // A lost update needs the two threads inside the same few instructions; many short rounds
  // started together give it many chances.
  constexpr int manches = 10;
  constexpr int coups = 4000;
  // Enough that the victim survives every shot even if no pick-up comes before them.
  constexpr naturel depart_energie = 2 * coups + 1;
  for (int manche = 0; manche < manches; ++manche) {
    monde m({"#######", "#1 3 2#", "#######"},
            {robot(2, est, 3, 1, 100, 1), robot(3, ouest, 3, 1, 100, 1),
             robot(1, nord, 3, 1, depart_energie)});
    std::latch depart(3);
    {
      std::vector<std::jthread> acteurs;
      for (std::int32_t tireur : {1, 2})
        acteurs.emplace_back([&, tireur] {
          depart.arrive_and_wait();
          for (int i = 0; i < coups; ++i) m.regles().tire_devant(tireur);
        });
      acteurs.emplace_back([&] {
        depart.arrive_and_wait();
        // No generator is placed under robot 3, and the total below still counts each call:
        // prend_generateur adds the energy without requiring one there. Checking for a generator
        // is left to the decision that comes before it.
        for (int i = 0; i < coups; ++i) m.regles().prend_generateur(3);
      });
    }
    // With 20 per generator this is 8001 + 80000 - 8000 = 80001. The order of shots and pick-ups
    // does not matter as long as the energy stays above 0, so a different total means a lost
    // update.
    ASSERT_EQ(m.robot(3).energie,
              depart_energie + coups * methodes::energie_generateur - 2 * coups);
    ASSERT_TRUE(lit_attaque(m, 3).attaque);
  }
}

// ---------------------------------------------------------------------------------------------
// tourne, prend_generateur, valeur

TEST(methodes_tourne, un_quart_de_tour) {
  struct cas_virage {
    t_direction face;
    t_sens_rotation sens;
    t_direction apres;
  };
  constexpr t_sens_rotation gauche = t_sens_rotation::gauche;
  constexpr t_sens_rotation droite = t_sens_rotation::droite;
  // Both rotations from each of the four directions; the position is checked too, as turning must
  // not move the robot.
  const cas_virage cas[] = {
      {nord, gauche, ouest}, {nord, droite, est},  {est, gauche, nord},  {est, droite, sud},
      {sud, gauche, est},    {sud, droite, ouest}, {ouest, gauche, sud}, {ouest, droite, nord},
  };
  for (const cas_virage& c : cas) {
    SCOPED_TRACE(testing::Message() << image(c.face) << " " << static_cast<int>(c.sens));
    monde m({"###", "#1#", "###"}, {robot(1, c.face)});
    m.regles().tourne(1, c.sens);
    EXPECT_EQ(m.robot(1).direction, c.apres);
    EXPECT_EQ(m.robot(1).coordonnees, (t_coordonnees{2, 2}));
  }
}

TEST(methodes_prend_generateur, consomme_le_generateur_et_garde_la_case) {
  monde m({"####", "#1 #", "####"}, {robot(1, est)});
  // Starting at 100, each pick-up adds 20. The generator is put back each time because the one
  // before was consumed.
  for (naturel attendu : {120, 140, 160}) {
    m.poser(2, 2, t_objet_statique::generateur);
    ASSERT_EQ(decide(m, 1), t_action::prendre_generateur);
    m.regles().prend_generateur(1);
    EXPECT_EQ(m.robot(1).energie, attendu);  // no upper bound of the game's own
    EXPECT_EQ(m.case_en(2, 2), avec_robot(libre, 1));
  }
}

// Past the largest natural the energy stays at it: the pick-up still consumes the generator.
TEST(methodes_prend_generateur, sature_a_la_borne_des_naturels) {
  // Adding 20 lands exactly on the limit from naturel_max - 20, would pass it by 15 from
  // naturel_max - 5, and changes nothing at the limit itself.
  for (naturel depart : {naturel_max - 20, naturel_max - 5, naturel_max}) {
    SCOPED_TRACE(depart);
    monde m({"####", "#1 #", "####"}, {robot(1, est, 3, 1, depart)});
    m.poser(2, 2, t_objet_statique::generateur);
    m.regles().prend_generateur(1);
    EXPECT_EQ(m.robot(1).energie, naturel_max);
    EXPECT_EQ(m.case_en(2, 2), avec_robot(libre, 1));
  }
}

TEST(methodes_valeur, lit_le_compteur_de_tours) {
  monde m({"###", "#1#", "###"}, {robot(1, est)});
  // A new world is in turn 1, not 0; the two increments below give 3.
  EXPECT_EQ(m.regles().valeur(), 1u);
  m.compteur.incremente();
  m.compteur.incremente();
  EXPECT_EQ(m.regles().valeur(), 3u);
}

}  // namespace
}  // namespace tolvek
