// Drawing of one maze cell: its top and left grid lines, its floor, and on a free cell the robot
// standing on it, or else the generator or wreck lying on it. Everything stays inside the cell's
// square, so cells can be drawn in any order.
#pragma once

#include "adagraph/kit.hpp"
#include "engine/gestion_donnees_robots.hpp"
#include "game/jeu.hpp"

namespace tolvek {

// The colour of each team's robots, by team number.
using t_couleurs_equipes = t_tableau<adagraph::color_type>;

// Draws the cell whose top-left pixel is (x, y). A robot's team is read from `robots`, so a
// no_robot outside 1 .. nombre_robots is a range failure; kit failures reach the caller.
void affiche_case(adagraph::kit& graphique, const t_couleurs_equipes& couleur_equipe,
                  acces_donnees_robots& robots, int x, int y, t_case case_affiche);

}  // namespace tolvek
