// Writing the kit's pictures as PNG: a maze picture of the example's size (as the replay writes
// one per turn), the same kind of picture at about 2000 x 2000, and the plot of docs/tours.png
// (read back from the file), and a worst case for the matcher. The counters give the PNG's size
// against the raw pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "adagraph/png.hpp"
#include "common/inflate.hpp"
#include "fixtures/dessin_kit.hpp"

namespace {

using tolvek::adagraph::rgb;
using tolvek::essai::image;

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// An 8-bit RGB PNG of one IDAT, as the kit writes them, decoded back to its pixels.
image lit_png(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(f), {}};
  if (png.size() < 33) throw std::runtime_error("image illisible : " + chemin.string());
  image im{static_cast<int>(u32(png, 16)), static_cast<int>(u32(png, 20)), {}};
  std::vector<std::uint8_t> idat;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t n = u32(png, at);
    if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT"))
      idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + n);
    at += 12 + n;
  }
  const std::vector<std::uint8_t> lignes = tolvek::essai::inflate_zlib(idat).bytes;
  const std::size_t pas = static_cast<std::size_t>(im.largeur) * 3;
  std::vector<std::uint8_t> avant(pas, 0), cur(pas);
  for (int y = 0; y < im.hauteur; ++y) {
    const std::uint8_t* l = lignes.data() + static_cast<std::size_t>(y) * (pas + 1);
    for (std::size_t i = 0; i < pas; ++i) {
      const int a = i >= 3 ? cur[i - 3] : 0, b = avant[i], c = i >= 3 ? avant[i - 3] : 0;
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      const int prediction[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
      cur[i] = static_cast<std::uint8_t>(l[1 + i] + prediction[l[0] % 5]);
    }
    for (std::size_t x = 0; x < pas; x += 3) im.pixels.push_back({cur[x], cur[x + 1], cur[x + 2]});
    avant.swap(cur);
  }
  return im;
}

void encode(benchmark::State& state, const image& im) {
  std::size_t taille = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> png =
        tolvek::adagraph::encode_png(im.largeur, im.hauteur, im.pixels);
    taille = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["octets"] = static_cast<double>(taille);
  state.counters["brut"] = static_cast<double>(im.pixels.size() * 3);
  state.counters["rapport"] =
      static_cast<double>(im.pixels.size() * 3) / static_cast<double>(taille);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(im.pixels.size() * 3));
}

void labyrinthe_exemple(benchmark::State& state) {
  static const image im = tolvek::essai::dessin_labyrinthe(30, 20);  // 335 x 235
  encode(state, im);
}
BENCHMARK(labyrinthe_exemple)->Unit(benchmark::kMillisecond);

void labyrinthe_2000(benchmark::State& state) {
  static const image im = tolvek::essai::dessin_labyrinthe(196, 196);  // 1995 x 1995
  encode(state, im);
}
BENCHMARK(labyrinthe_2000)->Unit(benchmark::kMillisecond);

// The hardest content for the matcher, which no drawing of the kit gives: every byte one of four
// values at random, so every hash chain is full and every match short.
void bruit_2000(benchmark::State& state) {
  static const image im = [] {
    image b{2000, 2000, {}};
    std::minstd_rand hasard(3);
    for (int i = 0; i < b.largeur * b.hauteur; ++i)
      b.pixels.push_back({static_cast<std::uint8_t>(hasard() % 4),
                          static_cast<std::uint8_t>(hasard() % 4),
                          static_cast<std::uint8_t>(hasard() % 4)});
    return b;
  }();
  encode(state, im);
}
BENCHMARK(bruit_2000)->Unit(benchmark::kMillisecond)->Iterations(1);

void courbes_tours(benchmark::State& state) {
  static const image im = lit_png(std::filesystem::path(TOLVEK_SOURCES) / "docs" / "tours.png");
  encode(state, im);
}
BENCHMARK(courbes_tours)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
