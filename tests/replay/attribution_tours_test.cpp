#include "replay/attribution_tours.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

struct place {
  naturel tour;
  bool sure;
  friend bool operator==(const place&, const place&) = default;
};

void PrintTo(const place& p, std::ostream* os) {
  *os << "tour " << p.tour << (p.sure ? " (sur)" : " (devine)");
}

// Every robot line of the trace (after its header) with the turn given to it, by the line's
// robot and its rank among that robot's lines: "A1" is robot A's first line.
std::map<std::string, place> attribue(const std::string& corps) {
  std::istringstream flot(trace_entete() + corps);
  lecteur_trace lecteur(flot);
  attribution_tours attribution(
      lecteur, 3, [](const format_trace::ligne_robot&) {}, [](const format_trace::classement&) {});
  std::map<std::string, place> places;
  std::map<std::int32_t, int> rangs;
  std::map<std::size_t, std::string> noms;  // by line, to name them in file order
  naturel precedent = 0;
  while (const std::optional<tour_attribue> t = attribution.tour_suivant()) {
    EXPECT_EQ(t->numero, precedent + 1);
    precedent = t->numero;
    for (const element_tour& e : t->elements)
      if (const auto* j = std::get_if<ligne_jouee>(&e)) {
        EXPECT_EQ(j->tour, t->numero);
        noms[j->ligne.ligne] = std::string(1, texte(j->ligne.nom)[0]);
        places[std::to_string(j->ligne.ligne)] = {.tour = j->tour, .sure = j->sure};
      }
  }
  if (attribution.erreur()) std::rethrow_exception(attribution.erreur()->erreur);
  std::map<std::string, place> par_robot;
  for (const auto& [ligne, nom] : noms)
    par_robot[nom + std::to_string(++rangs[nom[0]])] = places[std::to_string(ligne)];
  return par_robot;
}

std::string ligne(char robot, const std::string& texte = " a tourne a droite") {
  const int n = robot - 'A' + 1;
  return trace_robot(std::string(1, robot), n, 1, 2, n + 1, texte);
}

struct cas_attribution {
  std::string nom;
  std::string corps;
  std::map<std::string, place> attendu;
};

void PrintTo(const cas_attribution& c, std::ostream* os) { *os << c.nom; }

class attribution : public ::testing::TestWithParam<cas_attribution> {};

TEST_P(attribution, chaque_ligne_a_son_tour) {
  EXPECT_EQ(attribue(GetParam().corps), GetParam().attendu);
}

const std::string tout = trace_options();
// Advances not traced: a robot may play a turn without a line.
const std::string sans_avances = trace_options("noooooo");

INSTANTIATE_TEST_SUITE_P(
    attribution_tours, attribution,
    ::testing::Values(
        // Every action traced: a robot's k-th action is its turn k, wherever it is written, and
        // a hit belongs to the turn of the action after it.
        cas_attribution{
            "avant_le_premier_en_tete",
            tout + ligne('A') + ligne('B') + trace_tour(1) + ligne('A') + ligne('B') +
                trace_tour(2),
            {{"A1", {1, true}}, {"B1", {1, true}}, {"A2", {2, true}}, {"B2", {2, true}}}},
        cas_attribution{
            "deux_tours_sous_un_en_tete",
            tout + trace_tour(1) + ligne('A') + ligne('B') + ligne('A') + trace_tour(2) +
                ligne('B') + trace_tour(3),
            {{"A1", {1, true}}, {"B1", {1, true}}, {"A2", {2, true}}, {"B2", {2, true}}}},
        cas_attribution{"attaque_avant_l_en_tete_action_apres",
                        tout + trace_tour(1) + ligne('A') + ligne('A', " a ete attaque") +
                            trace_tour(2) + ligne('A', " a tire devant lui") + trace_tour(3),
                        {{"A1", {1, true}}, {"A2", {2, true}}, {"A3", {2, true}}}},
        cas_attribution{"la_mort_compte_comme_action",
                        tout + trace_tour(1) + ligne('A') + ligne('A', " est mort") + trace_tour(2),
                        {{"A1", {1, true}}, {"A2", {2, true}}}},
        // Without advances: two lines of a robot under one header are its two turns, sure.
        cas_attribution{
            "sans_avances_deux_lignes_sous_un_en_tete",
            sans_avances + trace_tour(1) + trace_tour(2) + ligne('A') + ligne('A') + trace_tour(3),
            {{"A1", {2, true}}, {"A2", {3, true}}}},
        // Otherwise the earliest turn: the turn after the robot's line before, as if every turn
        // had left a line, or the earlier of the header's two when that is later.
        cas_attribution{"sans_avances_au_plus_tot",
                        sans_avances + trace_tour(1) + trace_tour(2) + ligne('A') + trace_tour(3),
                        {{"A1", {2, false}}}},
        cas_attribution{"sans_avances_le_compte_continue",
                        sans_avances + trace_tour(1) + ligne('B') + ligne('B') + ligne('A') +
                            trace_tour(2) + ligne('A') + trace_tour(3) + trace_tour(4) +
                            ligne('A') + trace_tour(5),
                        {{"B1", {1, true}},
                         {"B2", {2, true}},
                         {"A1", {1, false}},
                         {"A2", {2, false}},
                         {"A3", {4, false}}}},
        // A hit's line takes the turn of the action after it.
        cas_attribution{"sans_avances_l_attaque_et_son_action",
                        sans_avances + trace_tour(1) + ligne('A') + trace_tour(2) +
                            ligne('A', " a ete attaque") + ligne('A') + trace_tour(3),
                        {{"A1", {1, false}}, {"A2", {2, false}}, {"A3", {2, false}}}},
        // Counting starts again from a line the rules place, once every action is traced.
        cas_attribution{"le_compte_reprend_apres_une_ligne_placee",
                        sans_avances + trace_tour(1) + tout + ligne('A') + ligne('A') +
                            trace_tour(2) + trace_tour(3) + ligne('A') + trace_tour(4),
                        {{"A1", {1, true}}, {"A2", {2, true}}, {"A3", {3, true}}}}),
    [](const ::testing::TestParamInfo<cas_attribution>& info) { return info.param.nom; });

// What no order of the game can write is refused, whatever kinds the trace holds.
TEST(attribution_tours, trois_tours_d_un_robot_sous_un_en_tete_sont_refuses) {
  for (const std::string& options : {tout, sans_avances}) {
    try {
      attribue(options + trace_tour(1) + ligne('A') + ligne('A') + ligne('A') + trace_tour(2));
      ADD_FAILURE() << "aucune erreur";
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), 32u) << e.raison();
    }
  }
}

}  // namespace
}  // namespace tolvek::rejeu
