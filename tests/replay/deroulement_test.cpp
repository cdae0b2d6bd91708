#include "replay/deroulement.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "replay/partie_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

// Robot A (team 1, speed 2) starts at (2,2), robot B (team 2, speed 5) at (6,4); a generator
// lies at (4,2).
const std::string labyrinthe =
    essai::entete + lignes({"5 7",  //
                            "#######", "#  G  #", "# #   #", "#     #", "#######"});
const std::string robots = essai::entete + lignes({"2 2", "1 1",  //
                                                   "2 2 50 10 3 2 A", "6 4 50 10 3 5 B"});
// The same with B out of energy from the start.
const std::string robots_b_vide = essai::entete + lignes({"2 2", "1 1",  //
                                                          "2 2 50 10 3 2 A", "6 4 0 10 3 5 B"});

std::string robot_a(int x, int y, const std::string& texte) {
  return trace_robot("A", 1, 1, x, y, texte);
}
std::string robot_b(int x, int y, const std::string& texte) {
  return trace_robot("B", 2, 2, x, y, texte);
}
const std::string a_tourne = robot_a(2, 2, " a tourne a droite");
const std::string b_tourne = robot_b(6, 4, " a tourne a droite");

TEST(partie_rejouee, dit_les_genres_absents_et_la_partie_non_terminee) {
  struct cas {
    std::string corps;
    std::vector<std::string> lignes;
  };
  for (const cas& c : std::vector<cas>{
           {trace_options() + trace_tour(1) +
                trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_fin(),
            {}},
           {trace_options("onoooon") + trace_tour(1) +
                trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_fin(),
            {" Messages absents de la trace : TIRE_DEVANT, EST_DETRUIT"}},
           {trace_options() + trace_tour(1) + trace_tour(2),
            {" Partie non terminee : la trace s'arrete au tour 2"}},
           {"",
            {" Messages absents de la trace : AVANCE, TIRE_DEVANT, TOURNE_DROITE, TOURNE_GAUCHE, "
             "FUT_ATTAQUE, PREND_GENERATEUR, EST_DETRUIT",
             " Partie non terminee : la trace s'arrete au tour 0"}},
       }) {
    partie_essai p(labyrinthe, robots, c.corps);
    EXPECT_EQ(p.partie().lignes_preambule(), c.lignes) << c.corps;
  }
}

// Each turn's console lines are those played in it, wherever the trace has them; a summary goes
// with the turn it numbers; the last turn's add the ranking. The console shows the robot lines
// and summaries without the trace's leading blank.
TEST(partie_rejouee, chaque_tour_montre_ses_lignes) {
  partie_essai p(labyrinthe, robots,
                 trace_options() + robot_a(3, 2, " a avance") + trace_tour(1) + b_tourne +
                     trace_bilan({{1, 0}, {1, 0}}, 2) + robot_b(6, 4, " a tourne a gauche") +
                     trace_tour(2) + robot_a(3, 2, " a tourne a droite") +
                     trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_tour(3) +
                     trace_fin());
  rejeu::partie_rejouee& r = p.partie();
  EXPECT_EQ(r.nombre_tours(), 3);
  EXPECT_TRUE(r.lignes_console().empty());
  r.va_au_tour(1);
  EXPECT_EQ(r.lignes_console(),
            (std::vector<std::string>{console_robot("A", 1, 1, 3, 2, " a avance"),
                                      console_robot("B", 2, 2, 6, 4, " a tourne a droite")}));
  r.va_au_tour(2);
  EXPECT_EQ(r.lignes_console(),
            (std::vector<std::string>{"Equipe 1, possede 1 robots et a detruit 0 robots",
                                      "Equipe 2, possede 1 robots et a detruit 0 robots",
                                      "Nombre de tours : 2",
                                      console_robot("B", 2, 2, 6, 4, " a tourne a gauche"),
                                      console_robot("A", 1, 1, 3, 2, " a tourne a droite")}));
  r.va_au_tour(3);
  ASSERT_FALSE(r.lignes_console().empty());
  EXPECT_EQ(r.lignes_console().front(), " " + std::string(79, '#'));
  EXPECT_EQ(r.lignes_console()[1], " CLASSEMENT ROBOTS");
  EXPECT_EQ(r.lignes_console().back(),
            "  2e place :  Equipe no 2  a detruit  0 robots et possede  1 robots vivants");
  // Reached again by going back, a turn shows its own lines.
  r.va_au_tour(1);
  EXPECT_EQ(r.lignes_console().size(), 2u);
}

// Every turn of a long game, reached in any order, is the state the turns before it make: the
// snapshots kept on the way give the same pictures as playing from the start.
TEST(partie_rejouee, chaque_tour_atteint_dans_n_importe_quel_ordre_est_le_meme) {
  // A walks to and fro between (2,2) and (2,4), B turns; 200 turns.
  std::string corps = trace_options();
  const int tours = 200;
  for (int n = 1; n <= tours; ++n)
    corps += trace_tour(n) + robot_a(2, n % 2 == 1 ? 4 : 2, " a avance") + b_tourne;
  partie_essai dans_l_ordre(labyrinthe, robots, corps);
  std::vector<std::string> images;
  for (int n = 0; n <= tours; ++n) images.push_back(dans_l_ordre.au_tour(n));
  partie_essai p(labyrinthe, robots, corps);
  EXPECT_EQ(p.au_tour(tours), images[tours]);
  for (const int n : {0, 199, 3, 150, 151, 152, 7, 1, 200, 64, 63, 65})
    EXPECT_EQ(p.au_tour(n), images[static_cast<std::size_t>(n)]) << n;
  // Changed cells from a jump: what differs between the two states.
  p.au_tour(3);
  p.au_tour(150);
  EXPECT_EQ(p.partie().cases_changees(), (std::vector<t_coordonnees>{{2, 2}, {2, 4}, {6, 4}}));
}

struct cas_trace {
  std::string nom;
  std::string corps;  // after the header, which has 11 lines
  std::size_t ligne;
  std::string raison;  // a part of it
  bool contradiction = true;
  std::string robots_fichier = robots;
};

void PrintTo(const cas_trace& c, std::ostream* os) { *os << c.nom; }

class trace_refusee : public ::testing::TestWithParam<cas_trace> {};

// Each bad trace is refused at its first faulty line in file order.
TEST_P(trace_refusee, a_sa_premiere_ligne_fautive) {
  const cas_trace& c = GetParam();
  const std::optional<refus> r = refus_de(labyrinthe, c.robots_fichier, c.corps);
  ASSERT_TRUE(r.has_value()) << "aucune erreur";
  EXPECT_EQ(r->ligne, c.ligne) << r->raison;
  EXPECT_NE(r->raison.find(c.raison), std::string::npos) << r->raison;
  EXPECT_EQ(r->contradiction, c.contradiction) << r->raison;
}

const std::string debut = trace_options() + trace_tour(1);  // lines 12 .. 29
const std::string classement_2 = trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2);

INSTANTIATE_TEST_SUITE_P(
    deroulement, trace_refusee,
    ::testing::Values(
        cas_trace{"robot_au_dela_du_fichier", debut + trace_robot("C", 3, 1, 2, 2, " a avance"), 30,
                  "robot 3 absent du fichier des robots (2 robots)"},
        cas_trace{"autre_equipe", debut + trace_robot("A", 1, 2, 2, 2, " a tourne a droite"), 30,
                  "le robot 1 est de l'equipe 1"},
        cas_trace{"autre_nom", debut + trace_robot("Z", 1, 1, 2, 2, " a tourne a droite"), 30,
                  "le robot 1 s'appelle \"A       \""},
        cas_trace{"hors_du_labyrinthe", debut + robot_a(8, 2, " a avance"), 30,
                  "la case (8,2) est hors du labyrinthe (7 x 5)"},
        cas_trace{"dans_un_mur", debut + robot_a(3, 3, " a avance"), 30,
                  "la case (3,3) est un mur"},
        cas_trace{"plus_loin_que_sa_vitesse", debut + robot_a(5, 2, " a avance"), 30,
                  "le robot 1 ne peut pas aller de (2,2) en (5,2)"},
        cas_trace{"en_diagonale", debut + robot_a(3, 4, " a avance"), 30,
                  "ne peut pas aller de (2,2) en (3,4)"},
        cas_trace{"a_travers_un_mur",
                  debut + robot_a(2, 3, " a avance") + robot_a(4, 3, " a avance"), 31,
                  "ne peut pas aller de (2,3) en (4,3)"},
        cas_trace{"ailleurs_sans_avancer", debut + robot_a(3, 2, " a tourne a gauche"), 30,
                  "ne peut pas aller de (2,2) en (3,2)"},
        cas_trace{"depart_d_un_autre_fichier", debut + robot_b(5, 2, " a tire devant lui"), 30,
                  "ne peut pas aller de (6,4) en (5,2)"},
        cas_trace{"un_mort_qui_joue",
                  debut + robot_b(6, 4, " est mort") + robot_b(6, 4, " a avance"), 31,
                  "le robot 2 est deja mort"},
        cas_trace{"pas_de_generateur", debut + robot_a(2, 2, " a pris un generateur"), 30,
                  "pas de generateur en (2,2)"},
        cas_trace{"mort_dit_vivant",
                  debut + robot_b(6, 4, " est mort") + a_tourne + classement_2 + trace_tour(2) +
                      trace_fin(),
                  36, "le robot 2 est mort au tour 1 mais le classement le dit en vie"},
        cas_trace{"classement_d_un_autre_fichier",
                  debut + trace_classement({{1, "A", 1, 0, 0}, {3, "C", 1, 0, 0}}, 2), 34,
                  "robot 3 absent"},
        cas_trace{"classement_d_un_robot_de_moins",
                  debut + trace_classement({{1, "A", 1, 0, 0}}, 2), 30,
                  "le classement compte 1 robots, le fichier des robots 2"},
        cas_trace{"deux_robots_sur_une_case",
                  debut + robot_a(2, 4, " a avance") + robot_b(2, 4, " a avance") + trace_tour(2) +
                      robot_a(2, 4, " a tourne a gauche") + robot_b(2, 4, " a tourne a gauche") +
                      trace_tour(3),
                  38, "les robots 1 et 2 finissent sur la meme case (2,4)"},
        // The ranking dates A's destruction to turn 1, and A plays on in turn 3: the ranking's
        // line is the faulty one.
        cas_trace{"classement_mort_trop_tot",
                  debut + a_tourne + b_tourne + trace_tour(2) + a_tourne + b_tourne +
                      trace_tour(3) + a_tourne + b_tourne +
                      trace_classement({{2, "B", 2, 1, 0}, {1, "A", 1, 0, 1}}, 2) + trace_tour(4) +
                      trace_fin(),
                  50, "le classement dit le robot 1 detruit au tour 1, il joue encore au tour 2"},
        cas_trace{"robot_sans_energie_qui_joue", debut + robot_b(6, 4, " a tourne a gauche"), 30,
                  "le robot 2 a une energie de 0 dans le fichier des robots", true, robots_b_vide},
        cas_trace{"passe_sur_un_generateur",
                  debut + robot_b(6, 2, " a avance") + a_tourne + trace_tour(2) +
                      robot_b(3, 2, " a avance"),
                  37, "le robot 2 passe sur le generateur en (4,2) sans s'y arreter"},
        cas_trace{"partie_finie_sans_classement",
                  debut + a_tourne + b_tourne + trace_tour(2) + trace_fin(), 39,
                  "partie terminee sans le classement des robots", false},
        // A contradiction comes before a format error later in the file, and a format error
        // before a contradiction later still.
        cas_trace{"contradiction_avant_un_defaut_de_format",
                  debut + robot_a(5, 2, " a avance") + b_tourne + trace_tour(2) + " Bonjour\r\n",
                  30, "ne peut pas aller de (2,2) en (5,2)"},
        cas_trace{"defaut_de_format_avant_une_contradiction",
                  debut + a_tourne + " Bonjour\r\n" + robot_b(5, 2, " a avance"), 31,
                  "ligne que le programme n'ecrit pas", false},
        // A line of the next turn written before a contradiction of this one comes first.
        cas_trace{"ligne_du_tour_suivant_avant",
                  debut + a_tourne + robot_a(2, 2, " a pris un generateur") +
                      robot_b(5, 2, " a tourne a gauche") + trace_tour(2),
                  31, "pas de generateur en (2,2)"},
        // Under one header a robot plays two turns at most.
        cas_trace{"trois_tours_sous_un_en_tete", debut + a_tourne + a_tourne + a_tourne, 32,
                  "le robot 1 en est a son tour 3, qui ne peut pas etre sous l'en-tete du tour 1",
                  false},
        cas_trace{"un_tour_saute", debut + a_tourne + trace_tour(2) + trace_tour(3) + a_tourne, 41,
                  "le robot 1 en est a son tour 2, qui ne peut pas etre sous l'en-tete du tour 3",
                  false},
        cas_trace{"bilan_hors_de_son_tour", debut + trace_bilan({{1, 0}, {1, 0}}, 3), 32,
                  "bilan du tour 3 sous l'en-tete du tour 1", false}),
    [](const ::testing::TestParamInfo<cas_trace>& info) { return info.param.nom; });

// The orders of lines the rules allow, each replayed to the same end.
TEST(partie_rejouee, tout_ordre_que_le_jeu_peut_ecrire_se_rejoue) {
  struct cas {
    std::string nom;
    std::string corps;
    std::string fin;  // the picture at the last turn
  };
  // A walks to (2,4) and B to (3,4); B shoots A in turn 2. The ranking dates it.
  const std::string face_a_face =
      debut + robot_a(2, 4, " a avance") + robot_b(3, 4, " a avance") + trace_tour(2);
  const std::string classement_a_mort = trace_classement({{2, "B", 2, 1, 0}, {1, "A", 1, 0, 2}}, 2);
  const std::string b_sur_a = "#######\n#  G  #\n# #   #\n#2    #\n#######\n";
  for (const cas& c : std::vector<cas>{
           // A plays, then is shot; its thread frees its cell in turn 3, and B, taking it in
           // the same turn, may write its line before A's " est mort".
           {"case_prise_avant_la_ligne_du_mort",
            face_a_face + robot_b(3, 4, " a tire devant lui") +
                robot_a(2, 4, " a tourne a droite") + trace_tour(3) + robot_b(2, 4, " a avance") +
                robot_a(2, 4, " est mort") + classement_a_mort + trace_tour(4) + trace_fin(),
            b_sur_a},
           {"case_prise_apres_la_ligne_du_mort",
            face_a_face + robot_a(2, 4, " a tourne a droite") +
                robot_b(3, 4, " a tire devant lui") + trace_tour(3) + robot_a(2, 4, " est mort") +
                robot_b(2, 4, " a avance") + classement_a_mort + trace_tour(4) + trace_fin(),
            b_sur_a},
           // Shot before it plays: its " est mort" is its line of that turn.
           {"mort_dans_le_tour_du_tir",
            face_a_face + robot_b(3, 4, " a tire devant lui") + robot_a(2, 4, " est mort") +
                trace_tour(3) + robot_b(2, 4, " a avance") + classement_a_mort + trace_tour(4) +
                trace_fin(),
            b_sur_a},
           // A shooter still acting when its turn ends: the ranking dates the shot by the next
           // turn, while the victim's thread said it in this one.
           {"tir_date_du_tour_suivant",
            face_a_face + robot_b(3, 4, " a tire devant lui") + robot_a(2, 4, " est mort") +
                trace_tour(3) + robot_b(3, 4, " a tourne a droite") +
                trace_classement({{2, "B", 2, 1, 0}, {1, "A", 1, 0, 3}}, 2) + trace_tour(4) +
                trace_fin(),
            "#######\n#  G  #\n# #   #\n#T2   #\n#######\n"},
           // The turn's lines before its header, after it, or across it.
           {"avant_l_en_tete",
            trace_options() + a_tourne + b_tourne + trace_tour(1) + robot_a(2, 4, " a avance") +
                b_tourne + trace_tour(2) + trace_tour(3),
            "#######\n#  G  #\n# #   #\n#1   2#\n#######\n"},
           {"a_cheval_sur_l_en_tete",
            trace_options() + b_tourne + trace_tour(1) + a_tourne + robot_a(2, 4, " a avance") +
                trace_tour(2) + b_tourne + trace_tour(3),
            "#######\n#  G  #\n# #   #\n#1   2#\n#######\n"},
           // A hit's line before the header, the action after it.
           {"attaque_et_action_de_part_et_d_autre",
            trace_options() + robot_b(6, 4, " a ete attaque") + trace_tour(1) +
                robot_b(6, 4, " a tire devant lui") + a_tourne + trace_tour(2) + a_tourne +
                b_tourne + trace_tour(3),
            "#######\n#1 G  #\n# #   #\n#    2#\n#######\n"},
           // A robot of the next turn writes before a robot of this one.
           {"tour_suivant_avant_ce_tour",
            debut + a_tourne + robot_a(2, 4, " a avance") + b_tourne + trace_tour(2) + b_tourne +
                trace_tour(3),
            "#######\n#  G  #\n# #   #\n#1   2#\n#######\n"},
           // The ranking written before the last turn's lines and header.
           {"lignes_apres_le_classement",
            debut + a_tourne + b_tourne + trace_tour(2) + a_tourne + classement_2 + b_tourne +
                trace_tour(3) + trace_fin(),
            "#######\n#1 G  #\n# #   #\n#    2#\n#######\n"},
       }) {
    SCOPED_TRACE(c.nom);
    std::optional<partie_essai> p;
    ASSERT_NO_THROW(p.emplace(labyrinthe, robots, c.corps));
    EXPECT_EQ(p->au_tour(p->partie().nombre_tours()), c.fin);
  }
}

}  // namespace
}  // namespace tolvek::rejeu
