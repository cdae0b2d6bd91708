/*
 * Serves the colours from one constant table indexed by enum value, and unpacks picture words into
 * separate channels.
 */
#include "adagraph/color_type.hpp"

#include <array>

namespace tolvek::adagraph {

namespace {

// Rows must follow color_type's declared order: brown is 6, so row 6 is {128, 128, 0}.
constexpr std::array<rgb, color_count> rgb_table = {{
    {0, 0, 0},        // black
    {0, 0, 128},      // blue
    {0, 128, 0},      // green
    {0, 128, 128},    // cyan
    {128, 0, 0},      // red
    {128, 0, 128},    // magenta
    {128, 128, 0},    // brown
    {172, 172, 172},  // light_gray
    {79, 79, 79},     // dark_gray
    {0, 0, 255},      // light_blue
    {0, 255, 0},      // light_green
    {0, 255, 255},    // light_cyan
    {255, 0, 0},      // light_red
    {255, 0, 255},    // light_magenta
    {255, 255, 0},    // yellow
    {255, 255, 255},  // white
}};

}  // namespace

// at() throws std::out_of_range for a value above 15.
rgb rgb_of(color_type hue) { return rgb_table.at(static_cast<std::size_t>(hue)); }

const std::array<rgb, color_count>& all_colors() { return rgb_table; }

void to_rgb(std::span<const std::uint32_t> words, std::vector<rgb>& pixels) {
  // Resized before data() is taken, as growing can move the memory.
  pixels.resize(words.size());
  rgb* out = pixels.data();
  // The casts keep only the low byte, so alpha is dropped: 0xFF0080FF becomes {0, 128, 255}.
  for (const std::uint32_t w : words)
    *out++ = {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8),
              static_cast<std::uint8_t>(w)};
}

color_type next_color(color_type hue) {
  return static_cast<color_type>((static_cast<int>(hue) + 1) % color_count);
}

}  // namespace tolvek::adagraph
