/*
 * Checks by fixed values, without drawing a picture, which turns of a range get one, how its file
 * is named from the turn, and which file names count as the replay's own.
 */
#include "replay/images_rejeu.hpp"

#include <gtest/gtest.h>

namespace tolvek::rejeu {
namespace {

TEST(tours_ecrits, un_tous_les_pas_et_la_fin) {
  struct cas {
    reglage_images r;
    std::vector<std::int64_t> tours;
  };
  // The last turn is written even when the step misses it, and once when the step lands on it: 0
  // to 10 by 3 ends 9, 10, but 0 to 9 by 3 ends at 9. With the largest step, 1 + step would
  // overflow the 64-bit turn, yet the result must still be 1, 3.
  const std::vector<cas> table = {
      {{0, 5, 1}, {0, 1, 2, 3, 4, 5}},
      {{0, 10, 3}, {0, 3, 6, 9, 10}},
      {{0, 9, 3}, {0, 3, 6, 9}},
      {{4, 4, 1}, {4}},
      {{2, 7, 100}, {2, 7}},
      {{0, 0, 1}, {0}},
      {{1, 3, std::numeric_limits<std::int64_t>::max()}, {1, 3}},
  };
  for (const cas& c : table)
    EXPECT_EQ(tours_ecrits(c.r), c.tours) << c.r.depuis << ".." << c.r.jusqu_a << " / " << c.r.pas;
}

TEST(nom_image, aussi_large_que_le_dernier_tour_et_cinq_chiffres_au_moins) {
  EXPECT_EQ(nom_image(0), "tour_00000.png");
  EXPECT_EQ(nom_image(42, 860), "tour_00042.png");
  // The last turn, 123456, has six digits, so 42 is padded to six; 860 above has three, and the
  // minimum of five applies.
  EXPECT_EQ(nom_image(42, 123456), "tour_000042.png");
  EXPECT_EQ(nom_image(123456, 123456), "tour_123456.png");
  // Sorted by name, a series is in turn order.
  EXPECT_LT(nom_image(99999, 100000), nom_image(100000, 100000));
}

TEST(est_nom_image, les_noms_tour_png_seulement) {
  // The width is not checked: tour_7.png is accepted although nom_image pads to at least five
  // digits.
  for (const char* nom : {"tour_00000.png", "tour_123456.png", "tour_7.png"})
    EXPECT_TRUE(est_nom_image(nom)) << nom;
  // A user's own picture of that kind is not the replay's: only digits between.
  for (const char* nom : {"tour_00000.gif", "Tour_00000.png", "tour_.pn", "autre.png", "tour.png",
                          ".tour_00001.png.partiel", "tour_x.png", "tour_notes.png", "tour_.png",
                          "tour_00001a.png", "tour_-1.png"})
    EXPECT_FALSE(est_nom_image(nom)) << nom;
}

}  // namespace
}  // namespace tolvek::rejeu
