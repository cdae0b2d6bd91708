// The display window's geometry in pixels: the side of a cell, where maze column and line 1
// begin, and the margin added around the maze for the rulers and the origin label.
#pragma once

#include "game/jeu.hpp"

namespace tolvek {

constexpr int taille_case = 10;
constexpr int coord_pixel_xmin = 34;
constexpr int coord_pixel_ymin = 34;
constexpr int marge_fenetre = 35;

// The top-left pixel of maze cell (x, y).
constexpr int pixel_x(std::int32_t x) { return coord_pixel_xmin + (x - 1) * taille_case; }
constexpr int pixel_y(std::int32_t y) { return coord_pixel_ymin + (y - 1) * taille_case; }

}  // namespace tolvek
