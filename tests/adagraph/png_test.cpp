#include "adagraph/png.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Undoes a zlib stream of stored blocks, checking its Adler-32.
std::vector<std::uint8_t> inflate_stored(const std::vector<std::uint8_t>& z) {
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
  std::vector<std::uint8_t> sortie;
  std::size_t at = 2;
  for (bool dernier = false; !dernier;) {
    dernier = (z[at] & 1) != 0;
    EXPECT_EQ(z[at] >> 1, 0) << "stored block";
    const unsigned longueur = z[at + 1] | (z[at + 2] << 8);
    EXPECT_EQ(longueur ^ 0xFFFFu, unsigned(z[at + 3] | (z[at + 4] << 8)));
    sortie.insert(sortie.end(), z.begin() + at + 5, z.begin() + at + 5 + longueur);
    at += 5 + longueur;
  }
  EXPECT_EQ(u32(z, at), adler32(sortie));
  EXPECT_EQ(at + 4, z.size());
  return sortie;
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
  EXPECT_EQ(inflate_stored(c[1].data),
            (std::vector<std::uint8_t>{0, 1,  2,  3,  4,  5,  6,  7,  8,  9,  //
                                       0, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(png, splits_a_large_picture_into_stored_blocks_of_at_most_65535_bytes) {
  // 200 x 200: 200 x (1 + 600) = 120200 bytes, so two blocks.
  std::vector<rgb> pixels(200 * 200);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7};
  const std::vector<std::uint8_t> brut =
      inflate_stored(chunks(encode_png(200, 200, pixels))[1].data);
  ASSERT_EQ(brut.size(), 120200u);
  EXPECT_EQ(brut[601], 0);  // filter byte of line 2
  EXPECT_EQ(brut[601 + 1], static_cast<std::uint8_t>(200));
  EXPECT_EQ(brut[601 + 2], static_cast<std::uint8_t>(200 >> 8));
  EXPECT_EQ(brut.back(), 7);
}

TEST(png, refuses_a_pixel_count_that_does_not_match_the_size) {
  EXPECT_THROW(encode_png(2, 2, std::vector<rgb>(3)), std::invalid_argument);
  EXPECT_THROW(encode_png(0, 2, {}), std::invalid_argument);
}

}  // namespace
}  // namespace tolvek::adagraph
