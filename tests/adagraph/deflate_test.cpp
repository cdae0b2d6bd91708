#include "adagraph/deflate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/inflate.hpp"
#include "fixtures/dessin_kit.hpp"

namespace tolvek::adagraph {
namespace {

using octets = std::vector<std::uint8_t>;

octets hasard(std::size_t n, std::uint32_t graine) {
  std::minstd_rand g(graine);
  octets b(n);
  for (auto& v : b) v = static_cast<std::uint8_t>(g() >> 7);
  return b;
}

octets repete(std::uint8_t v, std::size_t n) { return octets(n, v); }

octets colle(std::initializer_list<octets> morceaux) {
  octets b;
  for (const octets& m : morceaux) b.insert(b.end(), m.begin(), m.end());
  return b;
}

octets texte(const std::string& s) { return {s.begin(), s.end()}; }

// Compresses, decodes with the tests' own inflater, and checks that the bytes come back.
essai::inflated aller_retour(const octets& donnees) {
  const octets z = deflate(donnees);
  essai::inflated d = essai::inflate(z);
  EXPECT_EQ(d.bytes.size(), donnees.size());
  EXPECT_TRUE(d.bytes == donnees);
  return d;
}

// The least a stored copy of n bytes costs: 5 bytes per block of at most 65535 bytes.
std::size_t stocke(std::size_t n) { return n + 5 * std::max<std::size_t>(1, (n + 65534) / 65535); }

TEST(deflate, small_and_degenerate_inputs_come_back) {
  struct cas {
    const char* nom;
    octets donnees;
    std::size_t taille_max;  // of the stream
  };
  const cas table[] = {
      {"empty", {}, 2},
      {"one byte", {0x41}, 3},
      {"one zero", {0}, 3},
      {"two bytes", {0xFF, 0x00}, 4},
      {"every byte value once",
       [] {
         octets b(256);
         for (int i = 0; i < 256; ++i)
           b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
         return b;
       }(),
       stocke(256)},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    const essai::inflated d = aller_retour(c.donnees);
    EXPECT_EQ(d.blocks.size(), 1u);
    EXPECT_LE(deflate(c.donnees).size(), c.taille_max);
  }
}

TEST(deflate, a_run_is_a_chain_of_the_longest_matches_at_distance_one) {
  const octets run = repete(0xAB, 1'000'000);
  const essai::inflated d = aller_retour(run);
  EXPECT_LT(deflate(run).size(), 1'000'000u / 500);
  EXPECT_EQ(d.distances, (std::set<int>{1}));
  EXPECT_TRUE(d.lengths.contains(258));
  EXPECT_EQ(d.count(0), 0u);
}

TEST(deflate, every_length_code_boundary_is_sent_exactly) {
  // "A", then n + 1 times 'z', then "B": one literal 'z' and a single match of length n at
  // distance 1. The lengths are the first and last of each length code.
  for (int n : {3,  4,   5,   10,  11,  12,  18,  19,  34,  35,  66,  67, 98,
                99, 130, 131, 162, 163, 194, 195, 226, 227, 256, 257, 258}) {
    SCOPED_TRACE(n);
    const octets donnees =
        colle({texte("A"), repete('z', static_cast<std::size_t>(n) + 1), texte("B")});
    const essai::inflated d = aller_retour(donnees);
    EXPECT_EQ(d.lengths, (std::set<int>{n}));
    EXPECT_EQ(d.distances, (std::set<int>{1}));
  }
  // A lone three-byte repeat is worth a match too.
  const essai::inflated d = aller_retour(texte("abcdefghijklmnopabcqrstuvwxyz"));
  EXPECT_EQ(d.lengths, (std::set<int>{3}));
  EXPECT_EQ(d.distances, (std::set<int>{16}));
}

TEST(deflate, every_distance_code_boundary_is_reached_up_to_the_whole_window) {
  // A block of d bytes with no inner repeat, four times over: the copies are matches at d.
  for (int d : {1,    2,     3,     4,     5,     6,     7,     8,     9,    12,   13,   16,
                17,   24,    25,    32,    33,    48,    49,    64,    65,   96,   97,   128,
                129,  192,   193,   256,   257,   384,   385,   512,   513,  768,  769,  1024,
                1025, 1536,  1537,  2048,  2049,  3072,  3073,  4096,  4097, 6144, 6145, 8192,
                8193, 12288, 12289, 16384, 16385, 24576, 24577, 32767, 32768}) {
    SCOPED_TRACE(d);
    octets bloc = hasard(static_cast<std::size_t>(d), static_cast<std::uint32_t>(d));
    if (d <= 256)
      for (int i = 0; i < d; ++i)
        bloc[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 + 11);
    const essai::inflated r = aller_retour(colle({bloc, bloc, bloc, bloc}));
    EXPECT_TRUE(r.distances.contains(d));
    EXPECT_LT(*r.distances.rbegin(), d + 1);
  }
}

TEST(deflate, never_reaches_past_the_window) {
  // The repeat is 32769 bytes back, one too far: it must be sent again, and still come back.
  const octets bloc = hasard(32769, 7);
  const octets donnees = colle({bloc, octets(bloc.begin(), bloc.begin() + 3000)});
  const essai::inflated r = aller_retour(donnees);
  for (int d : r.distances) EXPECT_LE(d, 32768);
  EXPECT_GE(deflate(donnees).size(), 32769u);  // nothing to gain from the repeat
}

TEST(deflate, incompressible_bytes_fall_back_to_stored_blocks) {
  const octets bruit = hasard(300'000, 1);
  const essai::inflated d = aller_retour(bruit);
  EXPECT_GE(d.count(0), 5u);  // at least ceil(300000 / 65535) stored blocks
  EXPECT_LE(deflate(bruit).size(), bruit.size() + bruit.size() / 2000 + 16);
}

TEST(deflate, a_long_mixed_input_is_split_into_blocks_of_the_kind_that_suits_each) {
  // Text, noise, runs and a copy of earlier text, over and over: each stretch of noise is
  // stored, the rest coded.
  const std::string phrase =
      "Les robots de l'equipe 2 avancent vers le generateur, l'equipe 1 recule. ";
  octets donnees;
  std::size_t bruit = 0;
  for (int tour = 0; tour < 12; ++tour) {
    octets prose;
    for (int i = 0; i < 1000 + 37 * tour; ++i) {
      const std::string mot =
          phrase.substr(static_cast<std::size_t>((i * 7 + tour) % 60), 5 + i % 9);
      prose.insert(prose.end(), mot.begin(), mot.end());
    }
    bruit += 150'000;
    donnees = colle(
        {donnees, prose, hasard(150'000, static_cast<std::uint32_t>(tour + 100)),
         repete(static_cast<std::uint8_t>(tour), 20'000 + 1000 * static_cast<std::size_t>(tour)),
         prose});
  }
  const essai::inflated d = aller_retour(donnees);
  EXPECT_GE(d.count(0), 12u);
  EXPECT_GE(d.count(1) + d.count(2), 12u);
  // The noise costs its own size; the rest shrinks more than tenfold.
  EXPECT_LT(deflate(donnees).size(), bruit + (donnees.size() - bruit) / 10);
}

TEST(deflate, a_kit_picture_shrinks_at_least_twentyfold) {
  const essai::image im = essai::dessin_labyrinthe(60, 40);
  octets brut;
  for (const rgb& p : im.pixels) brut.insert(brut.end(), {p.r, p.g, p.b});
  const essai::inflated d = aller_retour(brut);
  EXPECT_LT(deflate(brut).size() * 20, brut.size());
  EXPECT_EQ(d.count(0), 0u);
  EXPECT_EQ(d.count(2), d.blocks.size()) << "dynamic codes suit a picture best";
}

TEST(deflate, the_same_input_gives_the_same_bytes) {
  const octets donnees = colle({hasard(5000, 3), repete(9, 4000), hasard(5000, 3)});
  EXPECT_EQ(deflate(donnees), deflate(donnees));
}

}  // namespace
}  // namespace tolvek::adagraph
