#include "adagraph/png.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/inflate.hpp"
#include "fixtures/dessin_kit.hpp"

namespace tolvek::adagraph {
namespace {

std::vector<std::uint8_t> octets(const std::string& s) { return {s.begin(), s.end()}; }

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(png, checksums_match_their_published_check_values) {
  EXPECT_EQ(crc32(octets("123456789")), 0xCBF43926u);
  EXPECT_EQ(crc32(octets("")), 0u);
  EXPECT_EQ(adler32(octets("Wikipedia")), 0x11E60398u);
  EXPECT_EQ(adler32(octets("")), 1u);
  // Long inputs of the largest bytes, against the sums reduced at every byte.
  for (std::size_t n : {5551u, 5552u, 5553u, 100'000u}) {
    const std::vector<std::uint8_t> b(n, 0xFF);
    std::uint32_t a = 1, s = 0;
    for (std::uint8_t v : b) {
      a = (a + v) % 65521;
      s = (s + a) % 65521;
    }
    EXPECT_EQ(adler32(b), (s << 16) | a) << n;
  }
}

struct chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits a PNG into its chunks, checking every CRC on the way.
std::vector<chunk> chunks(const std::vector<std::uint8_t>& png) {
  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  std::vector<chunk> resultat;
  for (std::size_t at = 8; at < png.size();) {
    const std::uint32_t longueur = u32(png, at);
    chunk c{std::string(png.begin() + at + 4, png.begin() + at + 8),
            {png.begin() + at + 8, png.begin() + at + 8 + longueur}};
    EXPECT_EQ(u32(png, at + 8 + longueur), crc32(std::span(png).subspan(at + 4, 4 + longueur)))
        << c.type;
    resultat.push_back(std::move(c));
    at += 12 + longueur;
  }
  return resultat;
}

// The scanlines of an IDAT, each its filter byte then its bytes.
essai::inflated scanlines(const std::vector<std::uint8_t>& idat) {
  return essai::inflate_zlib(idat);
}

// Undoes the filters of 8-bit RGB scanlines; also gives the filter of each line.
std::vector<rgb> unfilter(int width, int height, const std::vector<std::uint8_t>& lines,
                          std::vector<int>* filters = nullptr) {
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  EXPECT_EQ(lines.size(), (stride + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<rgb> pixels;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* l = lines.data() + static_cast<std::size_t>(y) * (stride + 1);
    const int f = l[0];
    EXPECT_LE(f, 4) << "line " << y;
    if (filters) filters->push_back(f);
    std::vector<std::uint8_t> cur(stride);
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 3 ? cur[i - 3] : 0;
      const int b = previous[i];
      const int c = i >= 3 ? previous[i - 3] : 0;
      int prediction = 0;
      if (f == 1) prediction = a;
      if (f == 2) prediction = b;
      if (f == 3) prediction = (a + b) / 2;
      if (f == 4) {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        prediction = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = static_cast<std::uint8_t>(l[1 + i] + prediction);
    }
    for (std::size_t x = 0; x < stride; x += 3) pixels.push_back({cur[x], cur[x + 1], cur[x + 2]});
    previous = cur;
  }
  return pixels;
}

// The pixels of a whole PNG written by encode_png, read back with the tests' own decoder.
std::vector<rgb> decode(const std::vector<std::uint8_t>& png, std::vector<int>* filters = nullptr) {
  const std::vector<chunk> c = chunks(png);
  EXPECT_EQ(c.size(), 3u);
  if (c.size() != 3) return {};
  const int width = static_cast<int>(u32(c[0].data, 0));
  const int height = static_cast<int>(u32(c[0].data, 4));
  return unfilter(width, height, scanlines(c[1].data).bytes, filters);
}

TEST(png, holds_the_pixels_line_after_line_behind_filter_bytes) {
  const std::vector<rgb> pixels = {{1, 2, 3},    {4, 5, 6},    {7, 8, 9},
                                   {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};
  const std::vector<chunk> c = chunks(encode_png(3, 2, pixels));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].type, "IHDR");
  EXPECT_EQ(c[1].type, "IDAT");
  EXPECT_EQ(c[2].type, "IEND");
  EXPECT_EQ(c[0].data, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
  std::vector<int> filters;
  EXPECT_EQ(unfilter(3, 2, scanlines(c[1].data).bytes, &filters), pixels);
  EXPECT_EQ(filters.size(), 2u);
}

TEST(png, splits_a_large_incompressible_picture_into_stored_blocks) {
  // 200 x 200 of noise: 200 x (1 + 600) = 120200 bytes, more than one stored block holds.
  std::vector<rgb> pixels(200 * 200);
  std::minstd_rand hasard(5);
  for (rgb& p : pixels)
    p = {static_cast<std::uint8_t>(hasard() >> 5), static_cast<std::uint8_t>(hasard() >> 5),
         static_cast<std::uint8_t>(hasard() >> 5)};
  const std::vector<std::uint8_t> png = encode_png(200, 200, pixels);
  const essai::inflated lignes = scanlines(chunks(png)[1].data);
  ASSERT_EQ(lignes.bytes.size(), 120200u);
  EXPECT_GE(lignes.count(0), 2u);
  EXPECT_LT(png.size(), 120200u + 120200u / 100);
  EXPECT_EQ(decode(png), pixels);
}

TEST(png, every_kind_of_picture_comes_back_pixel_for_pixel) {
  struct cas {
    const char* nom;
    int largeur;
    int hauteur;
    std::function<rgb(int, int)> pixel;
  };
  const cas table[] = {
      {"one pixel", 1, 1,
       [](int, int) {
         return rgb{200, 100, 50};
       }},
      {"one column", 1, 300,
       [](int, int y) {
         return rgb{std::uint8_t(y), std::uint8_t(y * 3), 9};
       }},
      {"one line", 700, 1,
       [](int x, int) {
         return rgb{std::uint8_t(x), std::uint8_t(x / 3), 1};
       }},
      {"gradients", 257, 131,
       [](int x, int y) {
         return rgb{std::uint8_t(x + y), std::uint8_t(2 * x - y), std::uint8_t(x * y)};
       }},
      {"wrapping bytes", 90, 90,
       [](int x, int y) {
         return rgb{std::uint8_t(255 - (x % 2) * 255), std::uint8_t(y % 2 * 255),
                    std::uint8_t((x ^ y) * 97)};
       }},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    std::vector<rgb> pixels;
    for (int y = 0; y < c.hauteur; ++y)
      for (int x = 0; x < c.largeur; ++x) pixels.push_back(c.pixel(x, y));
    EXPECT_EQ(decode(encode_png(c.largeur, c.hauteur, pixels)), pixels);
  }
}

TEST(png, a_line_like_the_one_above_is_sent_as_its_difference) {
  // The same noise on every line: from the second line on, the Up filter turns it into zeros.
  std::vector<rgb> pixels;
  std::minstd_rand hasard(11);
  std::vector<rgb> ligne(120);
  for (rgb& p : ligne)
    p = {std::uint8_t(hasard() >> 3), std::uint8_t(hasard() >> 3), std::uint8_t(hasard() >> 3)};
  for (int y = 0; y < 50; ++y) pixels.insert(pixels.end(), ligne.begin(), ligne.end());
  std::vector<int> filters;
  const std::vector<std::uint8_t> png = encode_png(120, 50, pixels);
  EXPECT_EQ(decode(png, &filters), pixels);
  ASSERT_EQ(filters.size(), 50u);
  for (std::size_t y = 1; y < filters.size(); ++y) EXPECT_NE(filters[y], 0) << y;
  EXPECT_LT(png.size(), 120u * 3 + 1000);
}

TEST(png, a_kit_picture_comes_back_and_is_far_smaller_than_its_pixels) {
  const essai::image im = essai::dessin_labyrinthe(80, 50);
  const std::vector<std::uint8_t> png = encode_png(im.largeur, im.hauteur, im.pixels);
  EXPECT_EQ(decode(png), im.pixels);
  EXPECT_LT(png.size() * 20, im.pixels.size() * 3);
}

TEST(png, refuses_a_pixel_count_that_does_not_match_the_size) {
  EXPECT_THROW(encode_png(2, 2, std::vector<rgb>(3)), std::invalid_argument);
  EXPECT_THROW(encode_png(0, 2, {}), std::invalid_argument);
}

}  // namespace
}  // namespace tolvek::adagraph
