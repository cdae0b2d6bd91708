#include "engine/t_tache_robot.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/capture_cout.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "sync/entree_par_tour.hpp"

namespace tolvek {
namespace {

using essai::fiche_robot;
using essai::plan;

std::vector<std::string> lignes(const std::string& texte, const std::string& fin = "\n") {
  std::vector<std::string> resultat;
  std::size_t debut = 0;
  for (std::size_t p; (p = texte.find(fin, debut)) != std::string::npos; debut = p + fin.size())
    resultat.push_back(texte.substr(debut, p - debut));
  if (debut < texte.size()) resultat.push_back(texte.substr(debut) + "<no line end>");
  return resultat;
}

// A world whose robot threads are driven by the test thread, which plays the supervisor through
// the turn entry. The robots are not placed beforehand: their threads claim their cells. With
// `tracage`, the robots play on an engine that mirrors their lines into a trace file.
struct partie_robots {
  partie_robots(plan art, std::vector<fiche_robot> fiches, bool tracage = false)
      : monde(std::move(art), std::move(fiches), 1, false),
        jeu_trace(monde.dims, monde.labyrinthe, monde.donnees_robots, monde.nombre_robots_initial,
                  true, t_nom_fichier{}, 1, monde.compteur),
        jeu(tracage ? jeu_trace : monde.jeu),
        tours(monde.dims.nombre_robots()),
        chemin_trace(nom_trace()) {
    for (const t_message_robot genre : genres_message) jeu.filtres.active_message(genre, true);
    p_afficher::create(jeu.fichier_tracage, chemin_trace);
  }

  // Starts robots 1 .. n; the others stay out of the game (withdrawn from the turn entry).
  void demarre(std::int32_t n, bool arret = false) {
    for (std::int32_t k = 1; k <= monde.dims.nombre_robots(); ++k) {
      if (k > n) {
        tours.retirer(k);
        continue;
      }
      robots.push_back(std::make_unique<t_tache_robot>(jeu, k, tours));
      robots.back()->lancer();
      robots.back()->demarrer(false);
      robots.back()->demarrer(arret);
    }
  }

  void joue_tours(int nombre) {
    for (int i = 0; i < nombre; ++i) tours.repondre_a_tous(false);
  }

  // The stop, as the supervisor gives it; returns once every robot thread has ended.
  void arrete() {
    tours.repondre_a_tous(true);
    for (auto& r : robots) r->attendre_fin();
  }

  static std::string nom_trace() {
    std::string nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : nom)
      if (c == '/') c = '_';
    return ::testing::TempDir() + "trace_robot_" + nom + "_" + std::to_string(::getpid()) + ".txt";
  }

  std::vector<std::string> trace() {
    p_afficher::close(jeu.fichier_tracage);
    std::ifstream f(chemin_trace, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return lignes(s.str(), "\r\n");
  }

  essai::monde monde;
  moteur jeu_trace;
  moteur& jeu;
  sync::entree_par_tour tours;
  std::vector<std::unique_ptr<t_tache_robot>> robots;
  std::string chemin_trace;
};

// One turn of one robot, from a fixed situation: what it prints and what the maze becomes.
struct cas_tour {
  const char* nom;
  plan avant;
  fiche_robot robot;
  t_objet_statique sous_le_robot;  // put under robot 1 before it starts
  bool attaque_du_sud;             // recorded three times before the turn
  plan apres;
  std::vector<std::string> sortie;
};

class un_tour : public ::testing::TestWithParam<cas_tour> {};

TEST_P(un_tour, affiche_et_joue) {
  const cas_tour& c = GetParam();
  essai::capture_cout capture;
  partie_robots p(c.avant, {c.robot});
  if (c.sous_le_robot != t_objet_statique::rien) {
    const t_coordonnees ici = p.monde.robot(1).coordonnees;
    p.monde.poser(ici.x, ici.y, c.sous_le_robot);
  }
  for (int i = 0; c.attaque_du_sud && i < 3; ++i) p.jeu.actions.attaque(1, t_direction::sud);
  p.demarre(1);
  p.joue_tours(1);
  p.arrete();
  EXPECT_EQ(lignes(capture.texte()), c.sortie);
  EXPECT_EQ(p.monde.dessin(), c.apres);
  bool encore_attaque = true;
  t_direction d;
  p.jeu.actions.est_attaque(1, encore_attaque, d);
  EXPECT_FALSE(encore_attaque);
}

INSTANTIATE_TEST_SUITE_P(
    robot, un_tour,
    ::testing::Values(cas_tour{"avance_et_affiche_sa_nouvelle_case",
                               {"######", "#1   #", "######"},
                               {.equipe = 1, .direction = t_direction::est, .nom = "Zorglub"},
                               t_objet_statique::rien,
                               false,
                               {"######", "# 1  #", "######"},
                               {"\"Zorglub \" R1E1 en (3,2) a avance"}},
                      cas_tour{"attaque_plusieurs_fois_l_annonce_une_fois_avant_son_action",
                               {"######", "# 1  #", "######"},
                               {.equipe = 1, .direction = t_direction::est, .nom = "Huit_car"},
                               t_objet_statique::rien,
                               true,
                               {"######", "# 1  #", "######"},
                               {"\"Huit_car\" R1E1 en (3,2) a ete attaque",
                                "\"Huit_car\" R1E1 en (3,2) a tourne a gauche"}},
                      cas_tour{"prend_le_generateur_sous_lui",
                               {"#####", "#1  #", "#####"},
                               {.direction = t_direction::est},
                               t_objet_statique::generateur,
                               true,
                               {"#####", "#1  #", "#####"},
                               {"\"R1      \" R1E1 en (2,2) a ete attaque",
                                "\"R1      \" R1E1 en (2,2) a pris un generateur"}},
                      cas_tour{"detruit_laisse_une_epave",
                               {"#####", "#1  #", "#####"},
                               {.energie = 0},
                               t_objet_statique::rien,
                               false,
                               {"#####", "#T  #", "#####"},
                               {"\"R1      \" R1E1 en (2,2) est mort"}},
                      cas_tour{"detruit_sur_un_generateur_ne_laisse_pas_d_epave",
                               {"#####", "#1  #", "#####"},
                               {.energie = 0},
                               t_objet_statique::generateur,
                               false,
                               {"#####", "#G  #", "#####"},
                               {"\"R1      \" R1E1 en (2,2) est mort"}},
                      cas_tour{"detruit_sur_une_epave_en_laisse_une",
                               {"#####", "#1  #", "#####"},
                               {.energie = 0},
                               t_objet_statique::robot_detruis,
                               false,
                               {"#####", "#T  #", "#####"},
                               {"\"R1      \" R1E1 en (2,2) est mort"}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(t_tache_robot, la_ligne_porte_numero_et_equipe_du_robot) {
  essai::capture_cout capture;
  // Robot 12 of team 3 fires at robot 1 (team 1) ahead of it; the others stay out of the game.
  std::vector<fiche_robot> fiches(12, fiche_robot{.equipe = 2});
  fiches[0] = {.equipe = 1, .energie = 50};
  fiches[0].position = {3, 2};
  for (std::int32_t i = 1; i <= 10; ++i)
    fiches[static_cast<std::size_t>(i)].position = {(i - 1) % 5 + 2, 3 + (i - 1) / 5};
  fiches[11] = {.equipe = 3, .force = 7, .direction = t_direction::ouest, .position = {6, 2}};
  partie_robots p({"#######", "#     #", "#     #", "#     #", "#######"}, fiches);
  for (std::int32_t k = 1; k <= 11; ++k) {
    p.tours.retirer(k);
    p.jeu.labyrinthe.alloue_case(k, p.monde.robot(k).coordonnees);
  }
  p.robots.push_back(std::make_unique<t_tache_robot>(p.jeu, 12, p.tours));
  p.robots.back()->lancer();
  p.robots.back()->demarrer(false);
  p.robots.back()->demarrer(false);
  p.joue_tours(1);
  p.arrete();
  EXPECT_EQ(lignes(capture.texte()),
            (std::vector<std::string>{"\"R12     \" R12E3 en (6,2) a tire devant lui"}));
  EXPECT_EQ(p.monde.robot(1).energie, 43);
}

TEST(t_tache_robot, second_demarrer_vrai_finit_sans_jouer_et_garde_sa_case) {
  essai::capture_cout capture;
  partie_robots p({"#####", "#1  #", "#####"}, {{.direction = t_direction::est}});
  p.demarre(1, true);
  p.robots[0]->attendre_fin();
  EXPECT_TRUE(p.robots[0]->terminee());
  EXPECT_EQ(p.monde.dessin(), (plan{"#####", "#1  #", "#####"}));
  EXPECT_EQ(p.tours.en_attente(), 0u);  // it never asked for a turn
  EXPECT_EQ(capture.texte(), "");
}

TEST(t_tache_robot, detruit_il_suit_les_tours_sans_rien_faire_et_finit_sans_rien_afficher) {
  essai::capture_cout capture;
  partie_robots p({"#####", "#1 2#", "#####"},
                  {{.energie = 0}, {.equipe = 1, .direction = t_direction::ouest}});
  p.demarre(1);
  p.joue_tours(1);
  p.tours.attendre_en_attente(1);  // back at its turn call after its destruction
  const std::string apres_destruction = capture.texte();
  // The cell it freed can be taken at once.
  EXPECT_TRUE(p.jeu.labyrinthe.alloue_case(2, {2, 2}));
  p.joue_tours(3);
  EXPECT_EQ(p.tours.nombre_reponses(1), 4u);
  p.arrete();
  EXPECT_EQ(apres_destruction, "\"R1      \" R1E1 en (2,2) est mort\n");
  EXPECT_EQ(capture.texte(), apres_destruction);
  EXPECT_EQ(p.monde.dessin(), (plan{"#####", "#2  #", "#####"}));
}

// Filters and trace: the same turn (hit, then a left turn) with kinds switched off and on.
struct cas_filtre {
  const char* nom;
  std::vector<t_message_robot> eteints;
  bool tracage;
  std::vector<std::string> console;
  std::vector<std::string> trace;
};

class filtres_et_trace : public ::testing::TestWithParam<cas_filtre> {};

TEST_P(filtres_et_trace, ecrit_les_genres_actifs) {
  const cas_filtre& c = GetParam();
  essai::capture_cout capture;
  partie_robots p({"#####", "# 1 #", "#####"}, {{.direction = t_direction::est}}, c.tracage);
  for (const t_message_robot genre : c.eteints) p.jeu.filtres.active_message(genre, false);
  p.jeu.actions.attaque(1, t_direction::sud);
  p.demarre(1);
  p.joue_tours(1);
  p.arrete();
  EXPECT_EQ(lignes(capture.texte()), c.console);
  EXPECT_EQ(p.trace(), c.trace);
}

const std::string ligne_attaque = "\"R1      \" R1E1 en (3,2) a ete attaque";
const std::string ligne_virage = "\"R1      \" R1E1 en (3,2) a tourne a gauche";

INSTANTIATE_TEST_SUITE_P(
    robot, filtres_et_trace,
    ::testing::Values(
        cas_filtre{"tout_actif_trace_avec_un_blanc_en_tete",
                   {},
                   true,
                   {ligne_attaque, ligne_virage},
                   {" " + ligne_attaque, " " + ligne_virage}},
        cas_filtre{"sans_trace_rien_dans_le_fichier", {}, false, {ligne_attaque, ligne_virage}, {}},
        cas_filtre{"attaque_eteinte",
                   {t_message_robot::fut_attaque},
                   true,
                   {ligne_virage},
                   {" " + ligne_virage}},
        cas_filtre{"virage_eteint",
                   {t_message_robot::tourne_gauche},
                   true,
                   {ligne_attaque},
                   {" " + ligne_attaque}},
        cas_filtre{"tout_eteint", {genres_message.begin(), genres_message.end()}, true, {}, {}}),
    [](const auto& info) { return std::string(info.param.nom); });

// A robot that starts at 0 was never shot: its own thread records its destruction, so its team
// loses it and its lifetime is the turn it died in, with nobody credited.
TEST(t_tache_robot, detruit_sans_tir_quitte_son_equipe) {
  essai::capture_cout capture;
  partie_robots p({"######", "#1  2#", "######"},
                  {{.equipe = 1, .energie = 0}, {.equipe = 2, .direction = t_direction::nord}});
  p.demarre(2);
  p.joue_tours(1);
  p.tours.attendre_en_attente(2);  // both have played turn 1
  EXPECT_EQ(p.jeu.scores.nombre_robots(1), 0);
  EXPECT_EQ(p.jeu.scores.nombre_robots(2), 1);
  EXPECT_EQ(p.jeu.scores.duree_existence(1), 1);
  EXPECT_EQ(p.jeu.scores.score_robot(2), 0);
  EXPECT_EQ(p.jeu.scores.score_equipe(2), 0);
  p.monde.compteur.incremente();
  p.joue_tours(2);
  p.arrete();
  EXPECT_EQ(p.jeu.scores.nombre_robots(1), 0);
  EXPECT_EQ(p.jeu.scores.duree_existence(1), 1);
  const std::vector<std::string> sortie = lignes(capture.texte());
  EXPECT_EQ(std::count(sortie.begin(), sortie.end(), "\"R1      \" R1E1 en (2,2) est mort"), 1)
      << capture.texte();
}

// The shooter and the victim's own thread both report the destruction, in whatever order the
// threads run: the team loses one robot and the shooter is credited once.
TEST(t_tache_robot, une_victime_abattue_n_est_comptee_qu_une_fois) {
  for (int repetition = 0; repetition < 20; ++repetition) {
    SCOPED_TRACE(repetition);
    essai::capture_cout capture;
    partie_robots p({"#####", "#1 2#", "#####"},
                    {{.equipe = 1, .force = 10, .direction = t_direction::est},
                     {.equipe = 2, .energie = 10, .direction = t_direction::nord}});
    p.demarre(2);
    p.joue_tours(2);
    p.tours.attendre_en_attente(2);
    EXPECT_EQ(p.jeu.scores.nombre_robots(2), 0);
    EXPECT_EQ(p.jeu.scores.nombre_robots(1), 1);
    EXPECT_EQ(p.jeu.scores.duree_existence(2), 1);
    EXPECT_EQ(p.jeu.scores.score_robot(1), 1);
    EXPECT_EQ(p.jeu.scores.score_equipe(1), 1);
    p.arrete();
  }
}

TEST(t_tache_robot, un_echec_affiche_exception_robot_et_retire_le_robot_des_tours) {
  essai::capture_cout capture;
  // The trace is a device that takes no byte: robot 1's pick-up line reaches the console, its
  // trace copy fails. Robot 2 prints nothing, so it never writes to the trace.
  partie_robots p({"#####", "#1 2#", "#####"},
                  {{.direction = t_direction::est}, {.direction = t_direction::est}}, true);
  p_afficher::close(p.jeu.fichier_tracage);
  p_afficher::create(p.jeu.fichier_tracage, "/dev/full");
  p.monde.poser(2, 2, t_objet_statique::generateur);
  for (const t_message_robot genre : genres_message)
    p.jeu.filtres.active_message(genre, genre == t_message_robot::prend_generateur);
  p.demarre(2);
  p.joue_tours(1);
  p.robots[0]->attendre_fin();
  EXPECT_EQ(lignes(capture.texte()),
            (std::vector<std::string>{"\"R1      \" R1E1 en (2,2) a pris un generateur",
                                      "Exception : robot"}));
  EXPECT_TRUE(p.jeu.fichier_tracage.a_echoue());
  // Later turns need robot 2 only; robot 1's entries are closed.
  p.joue_tours(2);
  EXPECT_EQ(p.tours.nombre_reponses(2), 3u);
  EXPECT_THROW(p.robots[0]->demarrer(false), sync::tache_terminee);
  p.arrete();
}

TEST(t_tache_robot, un_echec_au_depart_ferme_ses_entrees) {
  essai::capture_cout capture;
  partie_robots p({"#####", "#1  #", "#####"}, {{}});
  p.monde.donnees_robots[1].coordonnees = {9, 9};  // outside the maze: the claim fails
  t_tache_robot robot(p.jeu, 1, p.tours);
  robot.lancer();
  robot.demarrer(false);
  EXPECT_THROW(robot.demarrer(false), sync::tache_terminee);
  robot.attendre_fin();
  EXPECT_EQ(capture.texte(), "Exception : robot\n");
  p.tours.repondre_a_tous(false);  // withdrawn: the round needs nobody
}

TEST(t_tache_robot, un_superviseur_parti_finit_le_robot_sans_bruit) {
  essai::capture_cout capture;
  partie_robots p({"#####", "#1  #", "#####"}, {{.direction = t_direction::est}});
  p.jeu.filtres.active_message(t_message_robot::avance, false);
  p.demarre(1);
  p.joue_tours(2);
  p.tours.attendre_en_attente(1);
  p.tours.fermer();
  p.robots[0]->attendre_fin();
  EXPECT_EQ(capture.texte(), "");
}

}  // namespace
}  // namespace tolvek
