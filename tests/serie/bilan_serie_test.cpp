/*
 * Checks the figures of a series' summary and the text that presents them. The score interval, the
 * running mean and deviation, and the decimal rounding are called directly with known answers. The
 * summary is tested from end to end: partie builds a game's result by hand, ajoute feeds it in,
 * and texte is searched for the expected lines. Each test owns its summary, so no state passes
 * from one to another.
 */
#include "serie/bilan_serie.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tolvek::serie {
namespace {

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
  EXPECT_NEAR(i.bas, p.bas, 5e-5);
  EXPECT_NEAR(i.haut, p.haut, 5e-5);
}

// At 0 of 10 the upper bound is z squared over n plus z squared, 3.8416 / 13.8416 = 0.2775, and 10
// of 10 mirrors it. No trial at all must give the whole range from 0 to 1, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    proportions, wilson,
    testing::Values(proportion{0, 10, 0.0, 0.2775}, proportion{10, 10, 0.7225, 1.0},
                    proportion{5, 10, 0.2366, 0.7634}, proportion{60, 100, 0.5020, 0.6906},
                    proportion{1, 1, 0.2065, 1.0}, proportion{0, 0, 0.0, 1.0}));

TEST(moyenne_ecart, moyenne_et_ecart_type_d_echantillon) {
  moyenne_ecart m;
  EXPECT_EQ(m.ecart_type(), 0.0);
  for (double v : {2, 4, 4, 4, 5, 5, 7, 9}) m.ajoute(v);
  EXPECT_EQ(m.nombre(), 8);
  EXPECT_DOUBLE_EQ(m.moyenne(), 5.0);
  // Dividing by n instead of n - 1 would give exactly 2, so this tells the two formulas apart.
  EXPECT_NEAR(m.ecart_type(), 2.13809, 1e-5);  // sqrt(32 / 7)
}

// Teams are numbered from 1 by their position. Both vectors are read at the same index, so
// dernier_mort needs at least as many entries as survivants. Fields not set here keep their
// defaults.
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
  // Counting this interrupted game would make five games and shift both teams' means.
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
    // The closing space keeps "Equipe 1" from matching a line for "Equipe 10".
    const std::size_t debut = t.find("\n " + equipe + " ");
    if (debut == std::string::npos) return false;
    const std::string ligne = t.substr(debut + 1, t.find('\n', debut + 1) - debut - 1);
    // The line starts with a space, so index 8 is the digit that ends "Equipe 1". Starting there
    // leaves out the space before it, and a search for " 1 " cannot match the team's own number.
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

// One rule for ties, decided on the integers: a mean of 0.685 and one of 0.615 both round up,
// which their nearest doubles (0.68499..., 0.61500...) would not do alike.
TEST(decimal_arrondi, les_egalites_vont_vers_le_haut) {
  struct cas {
    entier_large numerateur, denominateur;
    int decimales;
    const char* texte;
  };
  // Several cases are exact halves: 1/8 is 0.125 and gives 0.13, 100/16 is 6.25 and gives 6.3,
  // where rounding to even would give 0.12 and 6.2. With 0 decimals no point is written.
  for (const cas& c : {cas{137, 200, 2, "0.69"}, cas{123, 200, 2, "0.62"}, cas{1, 8, 2, "0.13"},
                       cas{3, 8, 2, "0.38"}, cas{625, 1, 1, "625.0"}, cas{100, 16, 1, "6.3"},
                       cas{300, 16, 1, "18.8"}, cas{2, 3, 2, "0.67"}, cas{0, 7, 1, "0.0"},
                       cas{1, 3, 0, "0"}, cas{1, 2, 0, "1"}})
    EXPECT_EQ(decimal_arrondi(c.numerateur, c.denominateur, c.decimales), c.texte) << c.texte;
}

TEST(bilan_serie, les_moyennes_d_une_egalite_s_arrondissent_de_meme) {
  // 200 games: team 1 keeps 137 survivors in all, team 2 123; the means are 0.685 and 0.615.
  bilan_serie b({"Equipe 1", "Equipe 2"});
  for (int n = 1; n <= 200; ++n)
    b.ajoute(partie(n, cause_fin::limite_tours, {n <= 137 ? 1 : 0, n <= 123 ? 1 : 0},
                    {std::nullopt, std::nullopt}));
  const std::string t = b.texte();
  EXPECT_NE(t.find(" 0.69 ("), std::string::npos) << t;
  EXPECT_NE(t.find(" 0.62 ("), std::string::npos) << t;
}

TEST(bilan_serie, sans_partie_finie_des_tirets_et_non_des_chiffres_de_rien) {
  bilan_serie b({"Equipe 1", "Equipe 2"});
  b.ajoute(partie(1, cause_fin::interruption, {1, 1}, {std::nullopt, std::nullopt}));
  const std::string t = b.texte();
  EXPECT_NE(t.find(" Bilan de 0 partie(s) : "), std::string::npos) << t;
  EXPECT_EQ(t.find('%', t.find("Survivants")), std::string::npos) << t;
  EXPECT_EQ(t.find("0.00"), std::string::npos) << t;
  std::istringstream lignes(t);
  int equipes = 0;
  for (std::string l; std::getline(lignes, l);) {
    // A line holding "Victoires" is a heading, not a team's row, even if it starts the same way.
    if (!l.starts_with(" Equipe ") || l.find("Victoires") != std::string::npos) continue;
    ++equipes;
    // " Equipe 1 " takes 10 characters, so the rest holds the figures; this counts on a one-digit
    // team number. Reading with >> drops the column padding.
    std::istringstream champs(l.substr(10));
    std::vector<std::string> c;
    for (std::string x; champs >> x;) c.push_back(x);
    EXPECT_EQ(c, (std::vector<std::string>{"0", "-", "-", "-", "-"})) << l;
  }
  EXPECT_EQ(equipes, 2) << t;
}

TEST(bilan_serie, dit_les_parties_absentes_du_fichier_de_resultats) {
  bilan_serie b({"Equipe 1"});
  for (int n = 1; n <= 14; ++n) b.ajoute(partie(n, cause_fin::equipe_seule, {1}, {std::nullopt}));
  EXPECT_EQ(b.texte().find("Fichier de resultats"), std::string::npos);
  b.absente_du_fichier(3);
  EXPECT_NE(b.texte().find(" Fichier de resultats incomplet : 1 de ces parties n'y sont pas (3)\n"),
            std::string::npos)
      << b.texte();
  // With 3 already noted, 4 to 14 make 12 absent games. The text names the first ten, 3 to 12, and
  // puts an ellipsis for the rest.
  for (int n = 4; n <= 14; ++n) b.absente_du_fichier(n);
  EXPECT_NE(b.texte().find(" Fichier de resultats incomplet : 12 de ces parties n'y sont pas "
                           "(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ...)\n"),
            std::string::npos)
      << b.texte();
}

}  // namespace
}  // namespace tolvek::serie
