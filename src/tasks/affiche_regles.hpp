// The frame of the maze in the display window, drawn once before the maze: a ruler along the top
// edge and one along the left edge, with a tick at every column and line, longer at every fifth
// and longest at every tenth, and the label "1,1" in the corner where both rulers start.
#pragma once

#include "adagraph/kit.hpp"

namespace tolvek {

// Bands and ticks for the nb_cases_max_x columns and nb_cases_max_y lines that are drawn.
void affiche_regles(adagraph::kit& graphique, int nb_cases_max_x, int nb_cases_max_y);
// The label, centred (rounding down) in the 35 x 35 corner for characters of x_char x y_char
// pixels; a font too large for the corner makes display_text fail.
void affiche_origine(adagraph::kit& graphique, int x_char, int y_char);

}  // namespace tolvek
