// Writing the kit's pictures as PNG through libpng: a maze picture of the example's size (as the
// replay writes one per turn), the same kind of picture at about 2000 x 2000, the plot of
// docs/tours.png (read back from the file), and the worst cases for zlib: noise of 256 colours,
// the most a palette holds, and noise of any colour, which is written as RGB under every filter.
// The counters give the PNG's size against the raw pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "adagraph/png.hpp"
#include "fixtures/dessin_kit.hpp"
#include "fixtures/lit_png.hpp"

namespace {

using tolvek::adagraph::rgb;
using tolvek::essai::image;
using tolvek::essai::lit_png;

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

// 2000 x 2000 pixels drawn at random by `couleur` from a fixed sequence.
template <typename Couleur>
image bruit(Couleur couleur) {
  image b{2000, 2000, {}};
  std::minstd_rand hasard(3);
  for (int i = 0; i < b.largeur * b.hauteur; ++i) b.pixels.push_back(couleur(hasard));
  return b;
}

void bruit_palette_2000(benchmark::State& state) {
  static const image im = bruit([](std::minstd_rand& h) {
    const auto n = static_cast<std::uint8_t>(h());
    return rgb{n, static_cast<std::uint8_t>(n * 7), static_cast<std::uint8_t>(255 - n)};
  });
  encode(state, im);
}
BENCHMARK(bruit_palette_2000)->Unit(benchmark::kMillisecond);

void bruit_rgb_2000(benchmark::State& state) {
  static const image im = bruit([](std::minstd_rand& h) {
    return rgb{static_cast<std::uint8_t>(h()), static_cast<std::uint8_t>(h()),
               static_cast<std::uint8_t>(h())};
  });
  encode(state, im);
}
BENCHMARK(bruit_rgb_2000)->Unit(benchmark::kMillisecond);

void courbes_tours(benchmark::State& state) {
  static const image im = lit_png(std::filesystem::path(TOLVEK_SOURCES) / "docs" / "tours.png");
  encode(state, im);
}
BENCHMARK(courbes_tours)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
