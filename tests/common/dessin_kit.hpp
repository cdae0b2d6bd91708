// A picture drawn by the kit off-screen the way the game draws a maze: 10-pixel cells behind a
// 35-pixel margin with red rulers and their numbers, grey walls, team-coloured discs, green
// generator rings and black wrecks, placed by a fixed pseudo-random sequence. Flat colours on
// large areas, as in every picture the program writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "common/image.hpp"

namespace tolvek::essai {

inline image dessin_labyrinthe(int colonnes, int lignes) {
  using adagraph::color_type;
  using adagraph::fill_type;
  constexpr int t = 10;
  constexpr int marge = 35;
  adagraph::kit g(adagraph::mode::off_screen);
  int x_max = 0, y_max = 0, x_char = 0, y_char = 0;
  g.create_sized_graph_window(marge + t * colonnes, marge + t * lignes, x_max, y_max, x_char,
                              y_char);
  adagraph::kit::batch lot(g);
  g.draw_box(0, marge, 30, y_max, color_type::white, fill_type::fill);
  g.draw_box(marge, 0, x_max, 30, color_type::white, fill_type::fill);
  g.display_text(2, 12, "1,1", color_type::white);
  for (int i = 0; i < colonnes; i += 5) {
    g.draw_box(marge + t * i, 20, marge + t * i + 2, 30, color_type::red, fill_type::fill);
    if (i % 10 == 0) g.display_text(marge + t * i, 2, std::to_string(i + 1), color_type::black);
  }
  for (int j = 0; j < lignes; j += 5) {
    g.draw_box(20, marge + t * j, 30, marge + t * j + 2, color_type::red, fill_type::fill);
    if (j % 10 == 0) g.display_text(2, marge + t * j + 1, std::to_string(j + 1), color_type::black);
  }
  const color_type equipes[] = {color_type::light_red, color_type::light_blue, color_type::yellow,
                                color_type::light_magenta};
  std::uint32_t hasard = 12345;
  for (int j = 0; j < lignes; ++j)
    for (int i = 0; i < colonnes; ++i) {
      hasard = hasard * 1103515245u + 12345u;
      const unsigned tirage = (hasard >> 16) % 100;
      const int x = marge + t * i;
      const int y = marge + t * j;
      const bool bord = i == 0 || j == 0 || i == colonnes - 1 || j == lignes - 1;
      if (bord || tirage < 22) {
        g.draw_box(x, y, x + t - 1, y + t - 1, color_type::light_gray, fill_type::fill);
        continue;
      }
      g.draw_box(x + 1, y + 1, x + t - 1, y + t - 1, color_type::blue, fill_type::fill);
      if (tirage < 26) {
        g.draw_circle(x + 5, y + 5, 4, equipes[tirage % 4], fill_type::fill);
      } else if (tirage < 29) {
        g.draw_circle(x + 5, y + 5, 4, color_type::green, fill_type::no_fill);
        g.draw_circle(x + 5, y + 5, 2, color_type::green, fill_type::no_fill);
      } else if (tirage < 30) {
        g.draw_box(x + 3, y + 3, x + t - 3, y + t - 3, color_type::black, fill_type::fill);
      }
    }
  lot.close();
  return {g.width(), g.height(), g.picture()};
}

}  // namespace tolvek::essai
