// The kit's 16 named colours, in their declared order, with the RGB each is shown as, and the two
// ways a box or a circle can be drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolvek::adagraph {

enum class color_type : std::uint8_t {
  black,
  blue,
  green,
  cyan,
  red,
  magenta,
  brown,
  light_gray,
  dark_gray,
  light_blue,
  light_green,
  light_cyan,
  light_red,
  light_magenta,
  yellow,
  white
};

constexpr int color_count = 16;

enum class fill_type : std::uint8_t { fill, no_fill };

struct rgb {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;

  friend bool operator==(const rgb&, const rgb&) = default;
};

rgb rgb_of(color_type hue);

// The rgb of every colour, in declared order: a palette that holds any picture the kit draws.
const std::array<rgb, color_count>& all_colors();

// Pixels as words 0xAARRGGBB (kit::picture_words) turned into rgb, into `pixels`, whose memory is
// used again.
void to_rgb(std::span<const std::uint32_t> words, std::vector<rgb>& pixels);

// The colour that follows in declared order; after white comes black again.
color_type next_color(color_type hue);

}  // namespace tolvek::adagraph
