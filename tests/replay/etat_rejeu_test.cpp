#include "replay/etat_rejeu.hpp"

#include <gtest/gtest.h>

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

const std::string A = "A";
const std::string B = "B";

std::string robot_a(int x, int y, const std::string& texte) {
  return trace_robot(A, 1, 1, x, y, texte);
}
std::string robot_b(int x, int y, const std::string& texte) {
  return trace_robot(B, 2, 2, x, y, texte);
}

// Each turn's picture holds what its lines did, wherever they are written: B's second advance
// is under the first turn's header, and shows in the second turn only.
TEST(etat_rejeu, chaque_tour_montre_ses_deplacements_prises_et_epaves) {
  partie_essai p(labyrinthe, robots,
                 trace_options() + trace_tour(1) + robot_a(4, 2, " a avance") +
                     robot_b(6, 4, " a tourne a droite") + robot_b(2, 4, " a avance") +
                     trace_tour(2) + robot_a(4, 2, " a pris un generateur") + trace_tour(3) +
                     robot_a(4, 2, " a tourne a droite") + robot_b(2, 4, " a tourne a gauche") +
                     trace_tour(4) + robot_a(6, 2, " a avance") + robot_b(2, 4, " est mort") +
                     trace_tour(5));
  EXPECT_EQ(p.au_tour(0), "#######\n#1 G  #\n# #   #\n#    2#\n#######\n");
  EXPECT_EQ(p.au_tour(1), "#######\n#  1  #\n# #   #\n#    2#\n#######\n");
  EXPECT_EQ(p.au_tour(2), "#######\n#  1  #\n# #   #\n#2    #\n#######\n");
  // B's cells, and A's, where the generator went.
  EXPECT_EQ(p.partie().cases_changees(), (std::vector<t_coordonnees>{{4, 2}, {2, 4}, {6, 4}}));
  EXPECT_EQ(p.au_tour(3), "#######\n#  1  #\n# #   #\n#2    #\n#######\n");
  // The generator went with the pick-up: A leaves a plain cell behind; B leaves a wreck.
  EXPECT_EQ(p.au_tour(4), "#######\n#    1#\n# #   #\n#T    #\n#######\n");
  EXPECT_TRUE(p.etat().est_detruit(2));
  EXPECT_EQ(p.etat().position(1), (t_coordonnees{6, 2}));
}

TEST(etat_rejeu, un_robot_mort_sur_un_generateur_le_laisse) {
  partie_essai p(labyrinthe, robots,
                 trace_options() + trace_tour(1) + robot_a(4, 2, " a avance") +
                     robot_b(6, 4, " a tourne a droite") + trace_tour(2) +
                     robot_a(4, 2, " est mort") + robot_b(6, 4, " a tourne a droite"));
  EXPECT_EQ(p.au_tour(2), "#######\n#  G  #\n# #   #\n#    2#\n#######\n");
}

// The display shows a robot destroyed from the turn of the shot, before its own thread says so:
// the ranking gives that turn, whatever lines the trace holds.
TEST(etat_rejeu, le_classement_donne_le_tour_de_chaque_destruction) {
  {
    // A's " est mort" comes in the turn after the shot, and B's too: both show in the shot's.
    partie_essai p(labyrinthe, robots,
                   trace_options() + trace_tour(1) + robot_a(2, 2, " a tourne a droite") +
                       robot_b(6, 4, " a tourne a droite") + trace_tour(2) +
                       robot_a(2, 2, " est mort") + robot_b(6, 4, " est mort") +
                       trace_classement({{1, A, 1, 0, 1}, {2, B, 2, 0, 1}}, 2) + trace_tour(3) +
                       trace_fin());
    EXPECT_EQ(p.au_tour(1), "#######\n#T G  #\n# #   #\n#    T#\n#######\n");
  }
  {
    // " est mort" not traced: the wreck comes from the ranking, on a generator none.
    partie_essai p(labyrinthe, robots,
                   trace_options("oooooon") + trace_tour(1) + robot_a(4, 2, " a avance") +
                       robot_b(6, 4, " a tourne a droite") + trace_tour(2) +
                       robot_b(6, 4, " a tourne a droite") +
                       trace_classement({{2, B, 2, 1, 0}, {1, A, 1, 0, 2}}, 2) + trace_tour(3) +
                       trace_fin());
    EXPECT_EQ(p.au_tour(1), "#######\n#  1  #\n# #   #\n#    2#\n#######\n");
    EXPECT_EQ(p.au_tour(2), "#######\n#  G  #\n# #   #\n#    2#\n#######\n");
    EXPECT_EQ(p.au_tour(3), "#######\n#  G  #\n# #   #\n#    2#\n#######\n");
    EXPECT_TRUE(p.etat().est_detruit(1));
  }
}

// The display draws the robots in number order. A robot that takes, in the turn of a death, the
// cell freed by a robot of a higher number is drawn first and the dead robot's wreck over it;
// the next turn draws it again.
TEST(etat_rejeu, l_epave_du_tour_couvre_le_robot_de_plus_petit_numero_venu_sur_sa_case) {
  // Robots 1 and 3 (speed 2) on either side of robot 2, all of one team.
  const std::string rangee = essai::entete + lignes({"3 7", "#######", "#     #", "#######"});
  const std::string trois =
      essai::entete + lignes({"3 1", "3",  //
                              "2 2 50 10 3 2 A", "4 2 50 10 3 1 B", "6 2 50 10 3 2 C"});
  const auto ligne = [](int n, int x, const std::string& texte) {
    return trace_robot(std::string(1, static_cast<char>('A' + n - 1)), n, 1, x, 2, texte);
  };
  const std::string tour_1 = trace_options() + trace_tour(1) + ligne(2, 4, " a tourne a droite") +
                             ligne(1, 2, " a tourne a droite") + ligne(3, 6, " a tourne a droite");
  struct cas {
    std::string nom;
    std::string corps;
    std::string tour_1, tour_2, tour_3;
  };
  for (const cas& c : std::vector<cas>{
           {"robot_1_sur_la_case_du_2",
            tour_1 + trace_tour(2) + ligne(2, 4, " est mort") + ligne(1, 4, " a avance") +
                ligne(3, 6, " a tourne a droite") + trace_tour(3) +
                ligne(1, 4, " a tourne a droite") + ligne(3, 6, " a tourne a droite"),
            "#######\n#1 2 3#\n#######\n", "#######\n#  T 3#\n#######\n",
            "#######\n#  1 3#\n#######\n"},
           {"robot_3_sur_la_case_du_2",
            tour_1 + trace_tour(2) + ligne(2, 4, " est mort") + ligne(3, 4, " a avance") +
                ligne(1, 2, " a tourne a droite") + trace_tour(3) +
                ligne(1, 2, " a tourne a droite") + ligne(3, 4, " a tourne a droite"),
            "#######\n#1 2 3#\n#######\n", "#######\n#1 3  #\n#######\n",
            "#######\n#1 3  #\n#######\n"},
           // Shot in the first turn after it played: the wreck shows then, the cell is free in
           // the second turn, and robot 1 is drawn on it there.
           {"detruit_au_tour_d_avant",
            tour_1 + trace_tour(2) + ligne(2, 4, " est mort") + ligne(1, 4, " a avance") +
                ligne(3, 6, " a tourne a droite") +
                trace_classement({{1, "A", 1, 0, 0}, {3, "C", 1, 0, 0}, {2, "B", 1, 0, 1}}, 1) +
                trace_tour(3) + trace_fin(),
            "#######\n#1 T 3#\n#######\n", "#######\n#  1 3#\n#######\n",
            "#######\n#  1 3#\n#######\n"},
       }) {
    SCOPED_TRACE(c.nom);
    partie_essai p(rangee, trois, c.corps);
    EXPECT_EQ(p.au_tour(1), c.tour_1);
    EXPECT_EQ(p.au_tour(2), c.tour_2);
    EXPECT_EQ(p.au_tour(3), c.tour_3);
    // Reached by going back, the picture is the same.
    EXPECT_EQ(p.au_tour(2), c.tour_2);
  }
}

}  // namespace
}  // namespace tolvek::rejeu
