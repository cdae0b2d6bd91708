#include "adagraph/reduction.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tolvek::adagraph {
namespace {

TEST(reduction, la_taille_garde_les_proportions_et_tient_dans_la_place) {
  struct cas {
    int largeur, hauteur, place_l, place_h;
    reduced_size attendue;
  };
  for (const cas& c : std::vector<cas>{
           {1035, 1035, 1270, 984, {984, 984}},  // 100 x 100 cells on 1280 x 1024
           {400, 300, 310, 200, {266, 200}},
           {400, 100, 310, 200, {310, 77}},
           {3000, 10, 100, 100, {100, 1}},  // never below one pixel
           {10, 3000, 100, 100, {1, 100}},
       }) {
    const reduced_size r = reduced_size_for(c.largeur, c.hauteur, c.place_l, c.place_h);
    EXPECT_EQ(r.width, c.attendue.width) << c.largeur << " x " << c.hauteur;
    EXPECT_EQ(r.height, c.attendue.height) << c.largeur << " x " << c.hauteur;
  }
}

std::vector<std::uint32_t> reduit(const std::vector<std::uint32_t>& image, int largeur, int hauteur,
                                  int l, int h) {
  std::vector<std::uint32_t> sortie(static_cast<std::size_t>(l * h), 0xdeadbeef);
  reduce(image.data(), largeur, hauteur, largeur, sortie.data(), l, h, l);
  return sortie;
}

// Each pixel is the mean of the block it covers, each byte alone, rounded to the nearest.
TEST(reduction, chaque_pixel_est_la_moyenne_de_ceux_qu_il_couvre) {
  const std::vector<std::uint32_t> image = {
      0xff000000, 0xff0000ff, 0xff102030, 0xff102030,  //
      0xff00ff00, 0xffff0000, 0xff102030, 0xff102030,  //
  };
  EXPECT_EQ(reduit(image, 4, 2, 2, 1), (std::vector<std::uint32_t>{0xff404040, 0xff102030}));
  // A uniform picture stays uniform whatever the ratio.
  const std::vector<std::uint32_t> gris(37 * 23, 0xff808080);
  EXPECT_EQ(reduit(gris, 37, 23, 10, 7), std::vector<std::uint32_t>(70, 0xff808080));
}

// Means of blocks of every size from 1 x 1 to 255 x 1, of bytes chosen so that many fall half-way:
// rounded half up, whatever the block.
TEST(reduction, l_arrondi_est_exact_pour_toute_taille_de_bloc) {
  for (int n = 1; n <= 255; ++n) {
    std::vector<std::uint32_t> image(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      image[static_cast<std::size_t>(i)] = (i % 2 == 0 ? 255u : 0u) | std::uint32_t(i % 256) << 8 |
                                           (i == 0 ? 1u : 0u) << 16 | 0xffu << 24;
    std::uint32_t attendu = 0xff000000u;
    std::uint32_t somme[3] = {0, 0, 0};
    for (const std::uint32_t p : image)
      for (int k = 0; k < 3; ++k) somme[k] += (p >> (8 * k)) & 0xffu;
    for (int k = 0; k < 3; ++k)
      attendu |=
          ((2 * somme[k] + static_cast<std::uint32_t>(n)) / (2 * static_cast<std::uint32_t>(n)))
          << (8 * k);
    EXPECT_EQ(reduit(image, n, 1, 1, 1), std::vector<std::uint32_t>{attendu}) << n;
  }
}

// A line one pixel wide, where picking the nearest pixel would drop it, still shows, paler.
TEST(reduction, une_ligne_d_un_pixel_reste_visible) {
  std::vector<std::uint32_t> image(9 * 9, 0xff000000);
  for (int y = 0; y < 9; ++y) image[static_cast<std::size_t>(y * 9 + 5)] = 0xffffffff;
  const std::vector<std::uint32_t> r = reduit(image, 9, 9, 3, 3);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(r[static_cast<std::size_t>(y * 3 + 0)], 0xff000000u);
    EXPECT_EQ(r[static_cast<std::size_t>(y * 3 + 1)], 0xff555555u);  // 255 / 3
    EXPECT_EQ(r[static_cast<std::size_t>(y * 3 + 2)], 0xff000000u);
  }
}

// Lines of the source and of the target longer than their pictures (a surface's pitch).
TEST(reduction, suit_le_pas_des_lignes) {
  const std::vector<std::uint32_t> source = {1, 1, 7, 3, 3, 7};  // 2 x 2, pitch 3
  std::vector<std::uint32_t> cible(4, 9);                        // 1 x 1, pitch 4
  reduce(source.data(), 2, 2, 3, cible.data(), 1, 1, 4);
  EXPECT_EQ(cible, (std::vector<std::uint32_t>{2, 9, 9, 9}));
}

}  // namespace
}  // namespace tolvek::adagraph
