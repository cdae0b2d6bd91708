// A picture as the tests handle it: its size and its pixels, line after line, as the kit's
// picture() gives them.
#pragma once

#include <vector>

#include "adagraph/color_type.hpp"

namespace tolvek::essai {

struct image {
  int largeur = 0;
  int hauteur = 0;
  std::vector<adagraph::rgb> pixels;

  friend bool operator==(const image&, const image&) = default;
};

}  // namespace tolvek::essai
