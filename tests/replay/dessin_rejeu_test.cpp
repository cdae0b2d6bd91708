/*
 * Draws a small two-robot game off-screen and reads single pixels back to tell what each cell
 * shows. The loaded maze and robots feed the replay state, one played turn moves a robot in that
 * state, and the window follows only when cells are drawn from it.
 */
#include "replay/dessin_rejeu.hpp"

#include <gtest/gtest.h>

#include "formats/chargement.hpp"
#include "tasks/geometrie_affichage.hpp"

namespace tolvek::rejeu {
namespace {

using adagraph::color_type;
using adagraph::rgb_of;

// The window of the game: its title and size, and the cells the state holds, in the teams'
// colours; only the cells named are drawn again.
TEST(dessin_rejeu, la_fenetre_du_jeu_et_les_cases_de_l_etat) {
  essai::chargement p = essai::charge(
      essai::entete + essai::lignes({"3 6", "######", "#  G #", "######"}),
      essai::entete + essai::lignes({"2 2", "1 1", "2 2 50 10 3 1 Un", "5 2 50 10 3 1 Deux"}));
  // Stops the test before the maze and the robots are dereferenced if loading failed.
  ASSERT_FALSE(p.fin_programme) << p.sortie;
  etat_rejeu etat(*p.labyrinthe, *p.robots);
  adagraph::kit graphique(adagraph::mode::off_screen);
  dessin_rejeu dessin(graphique, *p.dims, *p.robots);
  dessin.dessine_depart(etat);
  EXPECT_EQ(graphique.window_title(), "tolveK");
  EXPECT_EQ(graphique.width(), 6 * taille_case + marge_fenetre);
  EXPECT_EQ(graphique.height(), 3 * taille_case + marge_fenetre);
  const auto centre = [&](std::int32_t x, std::int32_t y) {
    return graphique.pixel(pixel_x(x) + 5, pixel_y(y) + 5);
  };
  EXPECT_EQ(centre(2, 2), rgb_of(color_type::blue));
  EXPECT_EQ(centre(5, 2), rgb_of(color_type::green));  // team 2
  // The generator's cell is read at an x offset of 1, not at the 5 used for the robots and the
  // blank cell.
  EXPECT_EQ(graphique.pixel(pixel_x(4) + 1, pixel_y(2) + 5), rgb_of(color_type::green));
  EXPECT_EQ(centre(3, 2), rgb_of(color_type::white));

  format_trace::ligne_robot l;
  l.ligne = 30;
  l.nom = nom_robot("Un");
  l.numero = 1;
  l.equipe = 1;
  l.position = {3, 2};
  l.genre = t_message_robot::avance;
  // The line gives the cell reached: robot 1 goes from (2,2) to (3,2) in the state, while the
  // window still shows the start.
  etat.joue(tour_attribue{.numero = 1,
                          .complet = true,
                          .elements = {ligne_jouee{
                              .ligne = l, .tour = 1, .en_tete = 1, .sure = true, .contexte = {}}}});
  const std::vector<t_coordonnees> changees = etat.cases_changees();
  // Naming only (3,2) leaves a stale blue robot at (2,2), until the full list of changed cells
  // clears it.
  dessin.dessine_cases(etat, {{3, 2}});
  EXPECT_EQ(centre(3, 2), rgb_of(color_type::blue));
  EXPECT_EQ(centre(2, 2), rgb_of(color_type::blue)) << "a cell not named is not drawn again";
  dessin.dessine_cases(etat, changees);
  EXPECT_EQ(centre(2, 2), rgb_of(color_type::white));
}

}  // namespace
}  // namespace tolvek::rejeu
