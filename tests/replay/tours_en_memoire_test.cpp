// Reaching a turn from anywhere gives the game as playing up to it from the start does, and
// names every cell whose drawing changed on the way.
#include "replay/tours_en_memoire.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fixtures/trace_synthetique.hpp"
#include "formats/chargement.hpp"
#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {
namespace {

// Builds the game, loads its files and parses its trace once per test; each replay is then
// constructed from these same members, so several can run side by side.
class tours_en_memoire_test : public testing::Test {
 protected:
  tours_en_memoire_test()
      : partie_(essai::partie_synthetique_de(12, 3, 20)),
        chargement_(essai::charge(partie_.labyrinthe, partie_.robots)) {
    std::istringstream flot(partie_.trace);
    trace_ = lit_trace(flot);
  }

  // The cells after playing turns 1 .. n from the start.
  std::vector<t_case> cases_au_tour(std::int64_t n) {
    // A fresh replay moved by suivant alone gives the expected cells, so va_au_tour is never
    // checked against itself; n = 0 returns the cells before any turn.
    tours_en_memoire tours(trace_, *chargement_.labyrinthe, *chargement_.robots);
    while (tours.tour_courant() < n) tours.suivant();
    return cases(tours);
  }

  std::vector<t_case> cases(const tours_rejeu& tours) const {
    std::vector<t_case> c;
    const dimensions& d = *chargement_.dims;
    // Row by row with x moving fastest: the test turns an index back into coordinates and relies
    // on this order.
    for (std::int32_t y = 1; y <= d.hauteur_labyrinthe(); ++y)
      for (std::int32_t x = 1; x <= d.largeur_labyrinthe(); ++x)
        c.push_back(tours.etat().case_en({x, y}));
    return c;
  }

  // Declared before chargement_, whose initialiser reads the maze and robots texts from it.
  essai::partie_synthetique partie_;
  essai::chargement chargement_;
  trace_partie trace_;
};

TEST_F(tours_en_memoire_test, chaque_tour_depuis_n_importe_quel_tour) {
  // Stops the test before the loaded maze and robots are dereferenced below.
  ASSERT_FALSE(chargement_.fin_programme) << chargement_.sortie;
  tours_en_memoire tours(trace_, *chargement_.labyrinthe, *chargement_.robots);
  ASSERT_EQ(tours.dernier_tour(), 20);
  std::vector<std::vector<t_case>> attendues;
  for (std::int64_t n = 0; n <= 20; ++n) attendues.push_back(cases_au_tour(n));
  const std::int32_t largeur = chargement_.dims->largeur_labyrinthe();
  // One replay goes through all the pairs, so each start is itself reached from where the previous
  // pair ended: forwards, backwards, by one turn and without moving.
  for (const auto& [de, vers] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {0, 20}, {20, 0}, {20, 19}, {7, 3}, {3, 7}, {12, 12}, {19, 20}, {0, 1}, {5, 0}}) {
    SCOPED_TRACE(std::to_string(de) + " -> " + std::to_string(vers));
    std::vector<t_coordonnees> ignorees;
    tours.va_au_tour(de, ignorees);
    std::vector<t_coordonnees> changees;
    tours.va_au_tour(vers, changees);
    EXPECT_EQ(tours.tour_courant(), vers);
    const std::vector<t_case> apres = cases(tours);
    EXPECT_EQ(apres, attendues[static_cast<std::size_t>(vers)]);
    std::set<std::pair<std::int32_t, std::int32_t>> nommees;
    for (const t_coordonnees& c : changees) nommees.insert({c.x, c.y});
    const std::vector<t_case>& avant = attendues[static_cast<std::size_t>(de)];
    for (std::size_t i = 0; i < avant.size(); ++i)
      if (!(avant[i] == apres[i])) {
        // With a width of 10, index 23 gives x = 4 and y = 3.
        const std::int32_t x = static_cast<std::int32_t>(i) % largeur + 1;
        const std::int32_t y = static_cast<std::int32_t>(i) / largeur + 1;
        // The check goes one way: a cell named without having changed is accepted, a changed cell
        // left out is not.
        EXPECT_TRUE(nommees.count({x, y})) << "(" << x << "," << y << ") changee, non nommee";
      }
  }
  // The trace's ranking kills nobody here: the lines of the last turn are its robots' only.
  std::vector<t_coordonnees> ignorees;
  // Stopping at 19 makes the next suivant play turn 20, the last one.
  tours.va_au_tour(19, ignorees);
  const pas_rejeu dernier = tours.suivant();
  for (const std::string& l : dernier.lignes_console)
    EXPECT_EQ(l.find("place"), std::string::npos) << l;
  EXPECT_THROW(tours.suivant(), std::out_of_range);
  EXPECT_THROW(tours.va_au_tour(21, ignorees), std::out_of_range);
}

}  // namespace
}  // namespace tolvek::rejeu
