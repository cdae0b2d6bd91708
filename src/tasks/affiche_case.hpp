// Drawing of one maze cell: its top and left grid lines, its floor, and on a free cell the robot
// standing on it, or else the generator or wreck lying on it. Everything stays inside the cell's
// square, so cells can be drawn in any order.
#pragma once

#include "adagraph/kit.hpp"
#include "game/jeu.hpp"
#include "tasks/couleurs_equipes.hpp"

namespace tolvek {

// Draws the cell whose top-left pixel is (x, y). A robot's colour is read from `couleur_robot`,
// so a no_robot outside the table is a range failure; kit failures reach the caller.
void affiche_case(adagraph::kit& graphique, const t_couleurs_robots& couleur_robot, int x, int y,
                  t_case case_affiche);

}  // namespace tolvek
