// Reaching a turn from anywhere gives the game as playing up to it from the start does, and
// names every cell whose drawing changed on the way; the last turn leaves the ranking's lines to
// the end's summary.
#include "replay/tours_partie.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fixtures/trace_synthetique.hpp"
#include "formats/chargement.hpp"
#include "replay/bilan_rejeu.hpp"

namespace tolvek::rejeu {
namespace {

// One checked replay of the generated game, on files of its own.
struct rejeu_synthetique {
  explicit rejeu_synthetique(const essai::partie_synthetique& p)
      : fichiers(essai::charge(p.labyrinthe, p.robots)), flot(p.trace) {
    apercu = lit_apercu(flot);
    partie = std::make_unique<partie_rejouee>(flot, apercu, *fichiers.labyrinthe, *fichiers.robots);
    tours = std::make_unique<tours_partie>(*partie, bilan_de(apercu, true, 20).classement.size());
  }

  std::vector<t_case> cases() const {
    std::vector<t_case> c;
    const dimensions& d = *fichiers.dims;
    for (std::int32_t y = 1; y <= d.hauteur_labyrinthe(); ++y)
      for (std::int32_t x = 1; x <= d.largeur_labyrinthe(); ++x)
        c.push_back(tours->etat().case_en({x, y}));
    return c;
  }

  essai::chargement fichiers;
  std::istringstream flot;
  apercu_trace apercu;
  std::unique_ptr<partie_rejouee> partie;
  std::unique_ptr<tours_partie> tours;
};

TEST(tours_partie, chaque_tour_depuis_n_importe_quel_tour) {
  const essai::partie_synthetique jeu = essai::partie_synthetique_de(12, 3, 20);
  // The cells of every turn, played one after another from the start.
  std::vector<std::vector<t_case>> attendues;
  {
    rejeu_synthetique pas_a_pas(jeu);
    attendues.push_back(pas_a_pas.cases());
    while (pas_a_pas.tours->tour_courant() < 20) {
      pas_a_pas.tours->suivant();
      attendues.push_back(pas_a_pas.cases());
    }
  }
  rejeu_synthetique r(jeu);
  tours_rejeu& tours = *r.tours;
  ASSERT_EQ(tours.dernier_tour(), 20);
  const std::int32_t largeur = r.fichiers.dims->largeur_labyrinthe();
  for (const auto& [de, vers] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {0, 20}, {20, 0}, {20, 19}, {7, 3}, {3, 7}, {12, 12}, {19, 20}, {0, 1}, {5, 0}}) {
    SCOPED_TRACE(std::to_string(de) + " -> " + std::to_string(vers));
    std::vector<t_coordonnees> ignorees;
    tours.va_au_tour(de, ignorees);
    std::vector<t_coordonnees> changees;
    tours.va_au_tour(vers, changees);
    EXPECT_EQ(tours.tour_courant(), vers);
    const std::vector<t_case> apres = r.cases();
    EXPECT_EQ(apres, attendues[static_cast<std::size_t>(vers)]);
    std::set<std::pair<std::int32_t, std::int32_t>> nommees;
    for (const t_coordonnees& c : changees) nommees.insert({c.x, c.y});
    const std::vector<t_case>& avant = attendues[static_cast<std::size_t>(de)];
    for (std::size_t i = 0; i < avant.size(); ++i)
      if (!(avant[i] == apres[i])) {
        const std::int32_t x = static_cast<std::int32_t>(i) % largeur + 1;
        const std::int32_t y = static_cast<std::int32_t>(i) / largeur + 1;
        EXPECT_TRUE(nommees.count({x, y})) << "(" << x << "," << y << ") changee, non nommee";
      }
  }
  std::vector<t_coordonnees> ignorees;
  tours.va_au_tour(18, ignorees);
  const pas_rejeu avant_dernier = tours.suivant();
  ASSERT_FALSE(avant_dernier.lignes_console.empty());
  EXPECT_NE(avant_dernier.lignes_console.back().find(" R"), std::string::npos);
  // The stop turn has no robot line, and the ranking after it belongs to the end's summary.
  const pas_rejeu dernier = tours.suivant();
  for (const std::string& l : dernier.lignes_console)
    EXPECT_EQ(l.find("place"), std::string::npos) << l;
  EXPECT_EQ(dernier.lignes_console.size(), 0u);
  EXPECT_THROW(tours.suivant(), std::out_of_range);
  EXPECT_THROW(tours.va_au_tour(21, ignorees), std::out_of_range);
}

}  // namespace
}  // namespace tolvek::rejeu
