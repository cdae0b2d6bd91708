// The colours of the battle: each team's, in the kit's order of colours, and each robot's, which
// is its team's. Teams never change during a game, so the robots' colours are found once.
#pragma once

#include <cstdint>
#include <functional>

#include "adagraph/color_type.hpp"
#include "game/jeu.hpp"

namespace tolvek {

using t_couleurs_equipes = t_tableau<adagraph::color_type>;  // by team number
using t_couleurs_robots = t_tableau<adagraph::color_type>;   // by robot number

// Teams take the colours in declared order from black on, skipping black, white and dark_gray,
// back to black after white: period 13, team 1 blue, team 13 yellow, team 14 blue again.
t_couleurs_equipes construit_couleurs_equipes(std::int32_t nombre_equipes);

// Robots 1 .. nombre_robots, robot n in the colour of its team `equipe_de(n)`; a team outside
// `couleur_equipe` is a range failure.
t_couleurs_robots construit_couleurs_robots(
    const t_couleurs_equipes& couleur_equipe, std::int32_t nombre_robots,
    const std::function<std::int32_t(std::int32_t)>& equipe_de);

}  // namespace tolvek
