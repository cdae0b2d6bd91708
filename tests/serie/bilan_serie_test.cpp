/*
 * Checks the figures drawn from a series of games: the confidence interval of a win rate, the
 * running mean and standard deviation, and the summary text that combines them for each team. The
 * summary is fed hand-made results, and its lines are searched for figures in order, so column
 * widths can change without breaking the test.
 */
#include "serie/bilan_serie.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek::serie {
namespace {

// Bounds are fractions between 0 and 1, while the summary prints them as percentages.
struct proportion {
  std::int64_t succes;
  std::int64_t essais;
  double bas;
  double haut;
};

class wilson : public testing::TestWithParam<proportion> {};

// Reference values: the score interval at z = 1.96, computed independently to four places.
TEST_P(wilson, intervalle_a_95_pour_cent) {
  const proportion p = GetParam();
  const intervalle i = intervalle_wilson(p.succes, p.essais);
  // Half a unit of the fourth decimal, the precision of the reference values.
  EXPECT_NEAR(i.bas, p.bas, 5e-5);
  EXPECT_NEAR(i.haut, p.haut, 5e-5);
}

// The extremes stay inside 0 and 1: 0 of 10 still leaves an upper bound of 3.8416 / 13.8416 =
// 0.2775. With no trial at all the interval is the whole range, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    proportions, wilson,
    testing::Values(proportion{0, 10, 0.0, 0.2775}, proportion{10, 10, 0.7225, 1.0},
                    proportion{5, 10, 0.2366, 0.7634}, proportion{60, 100, 0.5020, 0.6906},
                    proportion{1, 1, 0.2065, 1.0}, proportion{0, 0, 0.0, 1.0}));

TEST(moyenne_ecart, moyenne_et_ecart_type_d_echantillon) {
  moyenne_ecart m;
  // Without values the deviation is 0 rather than NaN.
  EXPECT_EQ(m.ecart_type(), 0.0);
  // The squared deviations from 5 add up to 32; dividing by 8 instead of 7 would give exactly 2,
  // so this data tells the two formulas apart.
  for (double v : {2, 4, 4, 4, 5, 5, 7, 9}) m.ajoute(v);
  EXPECT_EQ(m.nombre(), 8);
  EXPECT_DOUBLE_EQ(m.moyenne(), 5.0);
  EXPECT_NEAR(m.ecart_type(), 2.13809, 1e-5);  // sqrt(32 / 7)
}

// Teams are numbered from 1 in the order of survivants; dernier_mort needs an entry for each of
// them, nullopt for a team that lost nobody.
resultat_partie partie(std::int64_t numero, cause_fin cause, std::vector<std::int32_t> survivants,
                       std::vector<std::optional<std::int64_t>> dernier_mort) {
  resultat_partie r;
  r.numero = numero;
  r.cause = cause;
  for (std::size_t i = 0; i < survivants.size(); ++i)
    r.equipes.push_back({.numero = static_cast<std::int32_t>(i + 1),
                         .nom = nom_equipe(static_cast<std::int32_t>(i + 1)),
                         .survivants = survivants[i],
                         .tour_dernier_mort = dernier_mort[i]});
  return r;
}

TEST(bilan_serie, victoires_survivants_et_derniers_morts_sans_les_parties_interrompues) {
  bilan_serie b({"Equipe 1", "Equipe 2"});
  b.ajoute(partie(1, cause_fin::equipe_seule, {3, 0}, {std::nullopt, 40}));
  b.ajoute(partie(2, cause_fin::equipe_seule, {0, 1}, {100, 60}));
  b.ajoute(partie(3, cause_fin::limite_tours, {2, 2}, {std::nullopt, std::nullopt}));
  b.ajoute(partie(4, cause_fin::equipe_seule, {1, 0}, {20, 80}));
  // Its values would show if it were counted: team 1 would average 2.2 survivors instead of 1.5.
  b.ajoute(partie(5, cause_fin::interruption, {5, 5}, {1, 1}));
  EXPECT_EQ(b.parties(), 4);
  const std::string t = b.texte();
  EXPECT_NE(t.find(" Bilan de 4 partie(s) : 3 finie(s) avec une equipe seule, 1 a la limite de "
                   "tours\n"),
            std::string::npos)
      << t;
  // The line of a team, and the figures expected on it in their order.
  const auto figures_dans_l_ordre = [&t](const std::string& equipe,
                                         const std::vector<std::string>& figures) {
    // The blank after the name keeps "Equipe 1" from matching "Equipe 10", and the line break ties
    // it to the start of a line.
    const std::size_t debut = t.find("\n " + equipe + " ");
    if (debut == std::string::npos) return false;
    const std::string ligne = t.substr(debut + 1, t.find('\n', debut + 1) - debut - 1);
    // The line begins with a blank, so this index falls on the name's last character and the
    // name's number cannot pass for the figure " 1 ".
    std::size_t position = equipe.size();
    for (const std::string& f : figures) {
      position = ligne.find(f, position);
      if (position == std::string::npos) return false;
      position += f.size();
    }
    return true;
  };
  // Team 1: 2 wins of 4, survivors 3, 0, 2, 1; last deaths 100 and 20, in two games.
  EXPECT_TRUE(figures_dans_l_ordre(
      "Equipe 1", {" 2 ", "50.0 %", "[15.0 ; 85.0] %", "1.50 (1.29)", "60.0 (56.6, 2)"}))
      << t;
  // Team 2: 1 win; survivors 0, 1, 2, 0; last deaths 40, 60, 80, in three games.
  EXPECT_TRUE(figures_dans_l_ordre(
      "Equipe 2", {" 1 ", "25.0 %", "[4.6 ; 69.9] %", "0.75 (0.96)", "60.0 (20.0, 3)"}))
      << t;
}

}  // namespace
}  // namespace tolvek::serie
