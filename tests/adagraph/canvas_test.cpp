#include "adagraph/canvas.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek::adagraph {
namespace {

command forme(command::kind quoi, int x1, int y1, int x2, int y2, color_type teinte,
              fill_type rempli = fill_type::no_fill) {
  command c{};
  c.what = quoi;
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.hue = teinte;
  c.filled = rempli;
  return c;
}

command texte(int x, int y, const char* t, color_type teinte) {
  command c = forme(command::kind::text, x, y, 0, 0, teinte);
  c.text = std::make_unique<std::string>(t);
  return c;
}

std::vector<rgb> dessine(const std::vector<command>& dessins, bool direct) {
  canvas image(90, 70, false);
  image.set_direct(direct);
  for (const command& c : dessins) image.execute(c);
  return image.picture();
}

// The drawings written straight into the picture give, pixel for pixel, what SDL2_gfx draws
// through the renderer, in the same order with the drawings that still go through it (text,
// slanted lines) interleaved.
TEST(canvas, les_dessins_directs_sont_ceux_de_sdl2_gfx) {
  using k = command::kind;
  constexpr fill_type plein = fill_type::fill;
  std::vector<command> dessins;
  dessins.push_back(forme(k::line, 3, 4, 40, 4, color_type::light_gray));  // horizontal
  dessins.push_back(forme(k::line, 40, 9, 3, 9, color_type::red));    // ends given right to left
  dessins.push_back(forme(k::line, 5, 2, 5, 60, color_type::green));  // vertical
  dessins.push_back(forme(k::line, 7, 50, 7, 12, color_type::blue));  // bottom to top
  dessins.push_back(forme(k::line, 60, 60, 60, 60, color_type::yellow));  // a point
  dessins.push_back(forme(k::line, 10, 10, 50, 30, color_type::cyan));    // slanted: the renderer's
  dessins.push_back(forme(k::box, 20, 20, 35, 33, color_type::white, plein));
  dessins.push_back(
      forme(k::box, 50, 40, 42, 30, color_type::magenta));  // outline, corners in any order
  dessins.push_back(forme(k::box, 70, 5, 70, 15, color_type::brown));  // one pixel wide

  dessins.push_back(texte(12, 40, "ABC", color_type::white));
  dessins.push_back(forme(k::box, 14, 38, 30, 44, color_type::dark_gray, plein));  // over text
  dessins.push_back(texte(20, 41, "xy", color_type::light_red));                   // over box
  for (int r = 0; r <= 7; ++r) {
    const int x = 10 + 10 * (r % 4);
    const int y = 52 + 10 * (r / 4) - (r / 4) * 4;
    dessins.push_back(forme(k::circle, x, y, r, 0, color_type::light_green, plein));
    dessins.push_back(forme(k::circle, x + 40, y, r, 0, color_type::light_blue));
  }
  dessins.push_back(forme(k::circle, 27, 26, 4, 0, color_type::black, plein));  // over the box
  dessins.push_back(forme(k::line, 0, 69, 89, 0, color_type::white));           // last, slanted

  const std::vector<rgb> attendu = dessine(dessins, false);
  const std::vector<rgb> obtenu = dessine(dessins, true);
  ASSERT_EQ(obtenu.size(), attendu.size());
  int differents = 0;
  for (std::size_t i = 0; i < attendu.size(); ++i)
    if (!(obtenu[i] == attendu[i])) {
      if (++differents <= 5) ADD_FAILURE() << "pixel (" << i % 90 << ", " << i / 90 << ")";
    }
  EXPECT_EQ(differents, 0);
  // And the drawings did paint: the comparison is not between two black pictures.
  int peints = 0;
  for (const rgb& p : attendu) peints += !(p == rgb{0, 0, 0});
  EXPECT_GT(peints, 1000);
}

}  // namespace
}  // namespace tolvek::adagraph
