#include <gtest/gtest.h>

#include "replay/partie_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

// A (robot 1, team 1) starts at (4,3) and B (robot 2, team 2) right below it at (4,4), both of
// speed 1, facing north: B can only advance into A's cell.
const std::string labyrinthe = essai::entete + lignes({"6 7", "#######", "#     #", "#     #",
                                                       "#     #", "#     #", "#######"});
const std::string robots = essai::entete + lignes({"2 2", "1 1",  //
                                                   "4 3 50 10 3 1 A", "4 4 50 10 3 1 B"});

std::string a(int x, int y, const std::string& texte) {
  return trace_robot("A", 1, 1, x, y, texte);
}
std::string b(int x, int y, const std::string& texte) {
  return trace_robot("B", 2, 2, x, y, texte);
}

const std::string tire = " a tire devant lui";
const std::string avance = " a avance";
const std::string tourne = " a tourne a droite";
const std::string fin_ok =
    trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_tour(4) + trace_fin();

// Lines 1-11 are the header, 12-24 the option block, 25-29 the first turn's header.
constexpr std::size_t premiere = 30;

struct cas_ordre {
  std::string nom;
  std::string corps;
  std::size_t ligne = 0;  // 0: the trace replays
  std::string raison = {};
};

void PrintTo(const cas_ordre& c, std::ostream* os) { *os << c.nom; }

class ordre_des_tours : public ::testing::TestWithParam<cas_ordre> {};

// The supervisor starts a robot's turn k + 1 while others still play their turn k, never its
// turn k + 2: B may enter in its turn 1 the cell A leaves in its turn 2, whichever line comes
// first; not one that A leaves later, or never.
TEST_P(ordre_des_tours, une_case_partagee_se_rejoue_si_les_tours_l_expliquent) {
  const cas_ordre& c = GetParam();
  const std::optional<refus> r = refus_de(labyrinthe, robots, trace_options() + c.corps);
  if (c.ligne == 0) {
    EXPECT_FALSE(r.has_value()) << r->ligne << " : " << r->raison;
    return;
  }
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->ligne, c.ligne) << r->raison;
  EXPECT_EQ(r->raison, c.raison);
  EXPECT_TRUE(r->contradiction);
}

const std::string meme_case = "les robots 1 et 2 finissent sur la meme case (4,3)";

INSTANTIATE_TEST_SUITE_P(
    cases_partagees, ordre_des_tours,
    ::testing::Values(
        cas_ordre{"a_part_a_son_tour_2_ligne_avant",
                  trace_tour(1) + a(4, 3, tire) + a(4, 2, avance) + b(4, 3, avance) +
                      trace_tour(2) + b(4, 3, tourne) + trace_tour(3) + a(4, 2, tourne) +
                      b(4, 3, tourne) + fin_ok},
        cas_ordre{"a_part_a_son_tour_2_ligne_apres",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + a(4, 2, avance) +
                      trace_tour(2) + b(4, 3, tourne) + trace_tour(3) + a(4, 2, tourne) +
                      b(4, 3, tourne) + fin_ok},
        cas_ordre{"a_part_a_son_tour_2_sous_l_en_tete_2",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + trace_tour(2) +
                      a(4, 2, avance) + b(4, 3, tourne) + trace_tour(3) + a(4, 2, tourne) +
                      b(4, 3, tourne) + fin_ok},
        // A's second line shows it still there in its turn 2: B could not have come in.
        cas_ordre{"a_reste_a_son_tour_2",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + trace_tour(2) + a(4, 3, tire) +
                      b(4, 3, tourne) + trace_tour(3) + a(4, 2, avance) + b(4, 3, tourne),
                  premiere + 7, meme_case},
        // The one that came last leaves, the one that was there first stays: impossible too.
        cas_ordre{"le_premier_reste_le_second_repart",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + trace_tour(2) +
                      b(4, 2, avance) + a(4, 3, tire) + trace_tour(3),
                  premiere + 8, meme_case},
        // A killed game's trace ends in turn 2, where A's leaving line may be lost.
        cas_ordre{"coupee_apres_l_en_tete_2",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + trace_tour(2)},
        cas_ordre{"coupee_dans_le_tour_2", trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) +
                                               trace_tour(2) + b(4, 3, tourne)},
        // The game stops with both there: nobody leaves any more.
        cas_ordre{"partie_arretee_sur_la_case",
                  trace_tour(1) + a(4, 3, tire) + b(4, 3, avance) + trace_tour(2) +
                      trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_fin(),
                  premiere + 1, meme_case},
        // Nothing follows the last header of a finished game: every robot had ended its turn.
        cas_ordre{"ligne_au_tour_d_arret",
                  trace_tour(1) + a(4, 3, tire) + b(4, 4, tourne) + trace_tour(2) +
                      a(4, 3, tourne) +
                      trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) + trace_fin(),
                  premiere + 7, "le robot 1 joue au tour 2, ou la partie s'est arretee"},
        cas_ordre{"ligne_du_tour_d_arret_avant_son_en_tete",
                  trace_tour(1) + a(4, 3, tire) + b(4, 4, tourne) + a(4, 3, tourne) +
                      trace_tour(2) + trace_classement({{1, "A", 1, 0, 0}, {2, "B", 2, 0, 0}}, 2) +
                      trace_fin(),
                  premiere + 2, "le robot 1 joue au tour 2, ou la partie s'est arretee"},
        // A kill with no robot destroyed by a shot.
        cas_ordre{"un_tue_de_trop",
                  trace_tour(1) + a(4, 3, tire) + b(4, 4, tourne) + trace_tour(2) +
                      trace_classement({{1, "A", 1, 1, 0}, {2, "B", 2, 0, 0}}, 2) + trace_fin(),
                  premiere + 7,
                  "le classement compte 1 robots detruits par les robots, il n'en dit que 0 "
                  "detruits par un tir"}),
    [](const ::testing::TestParamInfo<cas_ordre>& info) { return info.param.nom; });

// B dies in its turn 2 and A (a lower number) takes its cell in the same turn, while the
// ranking dates B's destruction to turn 3: the display shows A standing there in turn 2.
TEST(cases_partagees, une_image_ne_cache_pas_un_robot_vivant) {
  const std::string robots_ab = essai::entete + lignes({"2 2", "1 1",  //
                                                        "4 4 50 10 3 1 A", "4 3 10 10 3 1 B"});
  partie_essai p(labyrinthe, robots_ab,
                 trace_options() + trace_tour(1) + a(4, 4, tire) + b(4, 3, tourne) + trace_tour(2) +
                     b(4, 3, " est mort") + a(4, 3, avance) + trace_tour(3) + a(4, 3, tourne) +
                     trace_classement({{1, "A", 1, 1, 0}, {2, "B", 2, 0, 3}}, 2) + trace_tour(4) +
                     trace_fin());
  EXPECT_EQ(p.au_tour(2), "#######\n#     #\n#  1  #\n#     #\n#     #\n#######\n");
}

}  // namespace
}  // namespace tolvek::rejeu
