/*
 * Paints a yellow ruler down the left side and one along the top, with a red tick per cell, and
 * separately labels their shared corner.
 */
#include "tasks/affiche_regles.hpp"

#include "tasks/geometrie_affichage.hpp"

namespace tolvek {

using adagraph::color_type;
using adagraph::fill_type;

namespace {

// Where a tick starts, counted from the band's outer edge: every tenth cell's tick is the
// longest, every fifth's is medium.
int debut_graduation(int i) {
  // Tested before 5, since multiples of 10 also divide by 5: cell 20 must give 7, not 15.
  if (i % 10 == 0) return 7;
  if (i % 5 == 0) return 15;
  return 23;
}

}  // namespace

void affiche_regles(adagraph::kit& graphique, int nb_cases_max_x, int nb_cases_max_y) {
  constexpr int t = taille_case;
  graphique.draw_box(0, coord_pixel_ymin, 30, coord_pixel_ymin + t * nb_cases_max_y - 1,
                     color_type::yellow, fill_type::fill);
  graphique.draw_box(coord_pixel_xmin, 0, coord_pixel_xmin + t * nb_cases_max_x - 1, 30,
                     color_type::yellow, fill_type::fill);

  // A tick covers coord to coord + 2, so the - 1 puts its middle pixel at t / 2 within the cell.
  int coord = coord_pixel_xmin + t / 2 - 1;
  for (int i = 1; i <= nb_cases_max_x; ++i) {
    graphique.draw_box(coord, 30, coord + 2, debut_graduation(i), color_type::red, fill_type::fill);
    coord += t;
  }
  coord = coord_pixel_ymin + t / 2 - 1;
  for (int i = 1; i <= nb_cases_max_y; ++i) {
    graphique.draw_box(30, coord, debut_graduation(i), coord + 2, color_type::red, fill_type::fill);
    coord += t;
  }
}

void affiche_origine(adagraph::kit& graphique, int x_char, int y_char) {
  // Centres three characters in a 35-pixel square: 8 by 8 characters start at (5, 13).
  graphique.display_text((35 - 3 * x_char) / 2, (35 - y_char) / 2, "1,1", color_type::white);
}

}  // namespace tolvek
