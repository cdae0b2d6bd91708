/*
 * Encodes pictures as PNG and decodes them again with the test fixtures' own reader, expecting the
 * same pixels and the expected palette size. The pictures are made by small functions of x and y,
 * chosen for their number of colours and their width. The remaining tests cover refusals: wrong
 * sizes, limits of libpng, and files that cannot be opened or written in full. There the message
 * of the error is checked, and so is what remains on the disk.
 */
#include "adagraph/png.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adagraph/kit_error.hpp"
#include "common/dossier_temporaire.hpp"
#include "common/limite_taille_fichier.hpp"
#include "fixtures/dessin_kit.hpp"
#include "fixtures/lit_png.hpp"

namespace tolvek::adagraph {
namespace {

// A picture whose pixel (x, y) is pixel(x, y).
essai::image dessine(int largeur, int hauteur, const std::function<rgb(int, int)>& pixel) {
  // The pixels are pushed row by row, so pixel (x, y) ends up at y * largeur + x, the order in
  // which the encoder is given them.
  essai::image im{largeur, hauteur, {}};
  for (int y = 0; y < hauteur; ++y)
    for (int x = 0; x < largeur; ++x) im.pixels.push_back(pixel(x, y));
  return im;
}

// Colour number n of a picture with many colours, all distinct.
rgb couleur(int n) { return {std::uint8_t(n * 37), std::uint8_t(n / 7 * 11), std::uint8_t(n)}; }

TEST(png, every_kind_of_picture_comes_back_pixel_for_pixel) {
  struct cas {
    const char* nom;
    essai::image im;
    int palette;  // the palette a reader finds: as many as the colours, 0 past 256
  };
  // The step of 7 along x mixes the colours within a row. With n = 257, colour 256 has the red and
  // blue of colour 0 and differs only in green, 36 * 11 = 396 wrapped to 140, so it still counts
  // as one colour more.
  const auto n_couleurs = [](int n) {
    return [n](int x, int y) { return couleur((x * 7 + y) % n); };
  };
  // The cases sit on both sides of each change of depth: 2 colours fit in 1 bit, 4 in 2 bits, 5
  // need 4 bits, 17 need 8, and 257 no longer fit in a palette. Widths such as 701 at 1 bit or 33
  // at 2 bits leave the last byte of a row partly used.
  const cas table[] = {
      {"one pixel", dessine(1, 1, n_couleurs(1)), 1},
      {"one column", dessine(1, 300, [](int, int y) { return couleur(y % 3); }), 3},
      {"one line, 1 bit a pixel", dessine(701, 1, n_couleurs(2)), 2},
      {"2 bits a pixel", dessine(33, 9, n_couleurs(4)), 4},
      {"4 bits a pixel", dessine(33, 9, n_couleurs(5)), 5},
      {"4 bits, all used", dessine(31, 17, n_couleurs(16)), 16},
      {"8 bits a pixel", dessine(31, 17, n_couleurs(17)), 17},
      {"8 bits, all used", dessine(64, 64, n_couleurs(256)), 256},
      {"one colour too many for a palette", dessine(64, 64, n_couleurs(257)), 0},
      {"gradients",
       dessine(257, 131,
               [](int x, int y) {
                 // The casts wrap modulo 256, negative values of 2 * x - y included, which gives
                 // far more than 256 colours.
                 return rgb{std::uint8_t(x + y), std::uint8_t(2 * x - y), std::uint8_t(x * y)};
               }),
       0},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    const essai::png_lu lu = essai::decode_png(encode_png(c.im.largeur, c.im.hauteur, c.im.pixels));
    EXPECT_EQ(lu.im, c.im);
    EXPECT_EQ(lu.palette, c.palette);
  }
}

TEST(png, a_kit_picture_has_a_palette_and_is_far_smaller_than_its_pixels) {
  const essai::image im = essai::dessin_labyrinthe(80, 50);
  const std::vector<std::uint8_t> png = encode_png(im.largeur, im.hauteur, im.pixels);
  const essai::png_lu lu = essai::decode_png(png);
  EXPECT_EQ(lu.im, im);
  // A limit and not an exact count, because a drawing need not use every colour of the kit.
  EXPECT_LE(lu.palette, color_count);
  // The file must be more than 50 times smaller than the pixels at 3 bytes each: 300,000 pixels,
  // or 900,000 bytes, would have to fit in less than 18,000 bytes.
  EXPECT_LT(png.size() * 50, im.pixels.size() * 3);
}

TEST(png, refuses_a_pixel_count_that_does_not_match_the_size) {
  EXPECT_THROW(encode_png(2, 2, std::vector<rgb>(3)), std::invalid_argument);
  // Here the count does match, 0 * 2 = 0 pixels, so it is the empty width itself that has to be
  // refused.
  EXPECT_THROW(encode_png(0, 2, {}), std::invalid_argument);
}

TEST(png, a_size_libpng_refuses_raises_its_reason) {
  // Past libpng's own limit on a line, a million pixels.
  try {
    // The pixel count agrees with the size, so the encoder's own check passes and the refusal
    // comes from libpng.
    encode_png(1'000'001, 1, std::vector<rgb>(1'000'001));
    FAIL() << "encoded";
  } catch (const kit_error& e) {
    const std::string quoi = e.what();
    // libpng tells the precise reason in a warning and then fails with a general error. Both texts
    // must be in the message, so the warning has to be kept until the error is raised.
    EXPECT_NE(quoi.find("Invalid IHDR data"), std::string::npos) << quoi;
    EXPECT_NE(quoi.find("width exceeds"), std::string::npos) << quoi;
  }
}

TEST(png, writes_a_file_that_reads_back) {
  essai::dossier_temporaire dossier;
  const essai::image im = dessine(40, 30, [](int x, int y) { return couleur(x / 4 + y); });
  write_png(dossier.fichier("a.png"), im.largeur, im.hauteur, im.pixels);
  EXPECT_EQ(essai::lit_png(dossier.fichier("a.png")), im);
}

TEST(png, a_file_that_cannot_be_opened_raises_the_systems_reason) {
  essai::dossier_temporaire dossier;
  const std::vector<rgb> pixels(4, rgb{1, 2, 3});
  struct cas {
    std::string chemin;
    int erreur;
  };
  // A missing parent folder gives ENOENT, and a path that is itself a folder gives EISDIR when
  // opened for writing.
  const cas table[] = {
      {dossier.fichier("absent/a.png"), ENOENT},
      {dossier.chemin(), EISDIR},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.chemin);
    try {
      write_png(c.chemin, 2, 2, pixels);
      // ADD_FAILURE does not leave the test, so the other case still runs.
      ADD_FAILURE() << "written";
    } catch (const kit_error& e) {
      const std::string quoi = e.what();
      EXPECT_NE(quoi.find(c.chemin), std::string::npos) << quoi;
      EXPECT_NE(quoi.find(std::strerror(c.erreur)), std::string::npos) << quoi;
    }
  }
  // Neither failure may create anything, the missing parent folder included.
  EXPECT_TRUE(std::filesystem::is_empty(dossier.chemin()));
}

TEST(png, a_write_cut_short_raises_the_systems_reason_and_leaves_no_partial_file) {
  essai::dossier_temporaire dossier;
  // Noise of many colours: some 30 KB that no compression shrinks below the limit.
  const essai::image im = dessine(100, 100, [](int x, int y) {
    return rgb{std::uint8_t(x * 7919 + y * 104729), std::uint8_t(x * y * 31 + y),
               std::uint8_t(x ^ (y * 13))};
  });
  {
    // The limit lives in its own block, so it is gone before the checks that follow.
    const essai::limite_taille_fichier limite(1024);
    try {
      write_png(dossier.fichier("a.png"), im.largeur, im.hauteur, im.pixels);
      ADD_FAILURE() << "written";
    } catch (const kit_error& e) {
      EXPECT_NE(std::string(e.what()).find(std::strerror(EFBIG)), std::string::npos) << e.what();
    }
  }
  // The first bytes did fit under the limit, so a file had been started: write_png must remove it
  // when it fails.
  EXPECT_FALSE(dossier.existe("a.png"));
}

TEST(png, a_write_that_fails_half_way_raises_the_systems_reason) {
  // /dev/full opens, and every write to it fails for want of room: the device, not being a
  // file of ours, stays.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const essai::image im = essai::dessin_labyrinthe(30, 20);
  try {
    write_png("/dev/full", im.largeur, im.hauteur, im.pixels);
    FAIL() << "written";
  } catch (const kit_error& e) {
    EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
  }
  // The cleanup asked for in the test above must not reach a device, which a process with enough
  // rights could really delete.
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace tolvek::adagraph
