#include "tasks/affiche_regles.hpp"

#include <gtest/gtest.h>

#include <SDL2_gfxPrimitives_font.h>

#include <string>
#include <vector>

namespace tolvek {
namespace {

using adagraph::color_type;
using adagraph::rgb;

constexpr rgb noir{0, 0, 0};
constexpr rgb jaune{255, 255, 0};
constexpr rgb rouge{128, 0, 0};
constexpr rgb blanc{255, 255, 255};

// The window of a maze of `largeur` x `hauteur` cells, with only the rulers drawn.
class regles : public ::testing::Test {
 protected:
  void ouvre(int largeur, int hauteur) {
    int x_max, y_max;
    graphique.create_sized_graph_window(10 * largeur + 35, 10 * hauteur + 35, x_max, y_max, x_char,
                                        y_char);
    affiche_regles(graphique, largeur, hauteur);
  }

  // The first pixel of the tick of cell i along a ruler, counted from the band's outer edge.
  static int debut(int i) { return i % 10 == 0 ? 7 : i % 5 == 0 ? 15 : 23; }

  // What the rulers make of pixel (x, y): the along-ruler coordinate `long` lies in the band of
  // `cellules` cells, the across-ruler coordinate `travers` goes from the outer edge (0).
  static rgb attendu(int long_, int travers, int cellules) {
    if (long_ < 34 || long_ >= 34 + 10 * cellules || travers > 30) return noir;
    const int i = (long_ - 34) / 10 + 1;
    const int centre = 34 + 10 * (i - 1) + 5;
    const bool graduation = long_ >= centre - 1 && long_ <= centre + 1 && travers >= debut(i);
    return graduation ? rouge : jaune;
  }

  adagraph::kit graphique{adagraph::mode::off_screen};
  int x_char = 0, y_char = 0;
};

TEST_F(regles, frame_a_maze_twenty_wide_and_three_high) {
  ouvre(20, 3);
  const std::vector<rgb> image = graphique.picture();
  const int largeur = graphique.width();
  const auto pixel = [&](int x, int y) { return image[static_cast<std::size_t>(y * largeur + x)]; };
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < largeur; ++x)
      ASSERT_EQ(pixel(x, y), attendu(x, y, 20)) << "(" << x << ", " << y << ")";
  for (int x = 0; x < 34; ++x)
    for (int y = 34; y < graphique.height(); ++y)
      ASSERT_EQ(pixel(x, y), attendu(y, x, 3)) << "(" << x << ", " << y << ")";
}

TEST_F(regles, tick_lengths_follow_every_fifth_and_tenth_column) {
  ouvre(20, 3);
  struct cas {
    int colonne;
    int debut;  // first red line; the tick runs to line 30
  };
  for (const cas c : {cas{1, 23}, cas{4, 23}, cas{5, 15}, cas{10, 7}, cas{15, 15}, cas{20, 7}}) {
    SCOPED_TRACE(c.colonne);
    const int x = 34 + 10 * (c.colonne - 1) + 4;
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(graphique.pixel(x + dx, c.debut), rouge);
      EXPECT_EQ(graphique.pixel(x + dx, 30), rouge);
      EXPECT_EQ(graphique.pixel(x + dx, c.debut - 1), jaune);
      EXPECT_EQ(graphique.pixel(x + dx, 31), noir);
    }
    EXPECT_EQ(graphique.pixel(x - 1, 30), jaune);
    EXPECT_EQ(graphique.pixel(x + 3, 30), jaune);
  }
}

TEST_F(regles, a_maze_three_wide_has_three_short_ticks) {
  ouvre(3, 3);
  for (const int x : {38, 40, 48, 50, 58, 60}) {
    EXPECT_EQ(graphique.pixel(x, 23), rouge) << x;
    EXPECT_EQ(graphique.pixel(x, 22), jaune) << x;
  }
  EXPECT_EQ(graphique.pixel(34, 0), jaune);
  EXPECT_EQ(graphique.pixel(63, 0), jaune);
  EXPECT_EQ(graphique.pixel(64, 0), noir);
  EXPECT_EQ(graphique.pixel(33, 0), noir);
  EXPECT_EQ(graphique.pixel(30, 38), rouge);  // first left tick
  EXPECT_EQ(graphique.pixel(23, 40), rouge);
  EXPECT_EQ(graphique.pixel(22, 40), jaune);
}

// The label for characters of x_char x y_char, whatever the font really is: the formula places
// the text, the kit draws it with its own 8 x 8 glyphs.
TEST_F(regles, the_origin_label_is_centred_in_the_corner) {
  struct cas {
    int x_char, y_char, x, y;
  };
  for (const cas c : {cas{8, 8, 5, 13}, cas{8, 16, 5, 9}}) {
    SCOPED_TRACE(c.y_char);
    ouvre(3, 3);
    affiche_origine(graphique, c.x_char, c.y_char);
    const std::string texte = "1,1";
    const std::vector<rgb> image = graphique.picture();
    for (int y = 0; y < 34; ++y)
      for (int x = 0; x < 34; ++x) {
        bool allume = false;
        if (x >= c.x && x < c.x + 24 && y >= c.y && y < c.y + 8) {
          const auto caractere = static_cast<unsigned char>(texte[(x - c.x) / 8]);
          allume =
              (gfxPrimitivesFontdata[caractere * 8 + (y - c.y)] & (0x80 >> ((x - c.x) % 8))) != 0;
        }
        ASSERT_EQ(image[static_cast<std::size_t>(y * 65 + x)], allume ? blanc : noir)
            << "(" << x << ", " << y << ")";
      }
    graphique.destroy_graph_window();
  }
}

TEST_F(regles, a_font_too_large_for_the_corner_makes_the_label_fail) {
  ouvre(3, 3);
  EXPECT_EQ(x_char, 8);
  EXPECT_EQ(y_char, 8);
  EXPECT_THROW(affiche_origine(graphique, 13, 8), adagraph::kit_error);  // x = -2
  EXPECT_THROW(affiche_origine(graphique, 8, 37), adagraph::kit_error);  // y = -1
}

}  // namespace
}  // namespace tolvek
