// One drawing operation as the kit's thread receives it. The caller has already checked it
// against the drawing area, so executing it can only fail inside SDL.
#pragma once

#include <memory>
#include <string>

#include "adagraph/color_type.hpp"

namespace tolvek::adagraph {

struct command {
  enum class kind { line, box, circle, text, title };
  kind what;
  int x1 = 0;  // circle: centre
  int y1 = 0;
  int x2 = 0;  // circle: radius in x2
  int y2 = 0;
  color_type hue = color_type::black;
  fill_type filled = fill_type::no_fill;
  // Text and title only. Held apart, so that the thousands of shapes of a redraw stay small to
  // queue and move.
  std::unique_ptr<std::string> text;
};

}  // namespace tolvek::adagraph
