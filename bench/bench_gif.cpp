// Adding frames of about 2000 x 2000 pixels, a maze drawn as the game draws one, to an animated
// GIF: the first frame (the whole picture), a frame where a few cells changed far apart (a turn
// of the game: one rectangle, mostly transparent), and a frame where every pixel changed (the
// worst case: the whole picture again). The counters give the bytes a frame adds to the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "adagraph/gif.hpp"
#include "fixtures/dessin_kit.hpp"

namespace {

using tolvek::adagraph::color_type;
using tolvek::adagraph::gif_writer;
using tolvek::adagraph::rgb;
using tolvek::essai::image;

const image& labyrinthe() {
  static const image im = tolvek::essai::dessin_labyrinthe(196, 196);  // 1995 x 1995
  return im;
}

std::string chemin() {
  return (std::filesystem::temp_directory_path() /
          ("bench_gif_" + std::to_string(::getpid()) + ".gif"))
      .string();
}

// Adds `a` then `b` by turns, after `a` once, and counts the bytes of the frames timed.
void ajoute(benchmark::State& state, const image& a, const image& b) {
  const std::string fichier = chemin();
  std::uintmax_t octets = 0;
  {
    gif_writer gif(fichier, a.largeur, a.hauteur);
    gif.add_frame(a.pixels, 2);
    bool tour_de_b = true;
    for (auto _ : state) {
      gif.add_frame(tour_de_b ? b.pixels : a.pixels, 2);
      tour_de_b = !tour_de_b;
    }
    gif.close();
    octets = std::filesystem::file_size(fichier);
  }
  std::filesystem::remove(fichier);
  state.counters["octets_par_image"] =
      static_cast<double>(octets) / static_cast<double>(state.iterations() + 1);
  state.SetItemsProcessed(state.iterations());
}

void premiere_image_2000(benchmark::State& state) {
  const image& im = labyrinthe();
  const std::string fichier = chemin();
  for (auto _ : state) {
    gif_writer gif(fichier, im.largeur, im.hauteur);
    gif.add_frame(im.pixels, 2);
    gif.close();
  }
  state.counters["octets"] = static_cast<double>(std::filesystem::file_size(fichier));
  state.counters["brut"] = static_cast<double>(im.pixels.size() * 3);
  std::filesystem::remove(fichier);
}
BENCHMARK(premiere_image_2000)->Unit(benchmark::kMillisecond);

void tour_2000(benchmark::State& state) {
  // 30 cells of 10 x 10 (behind the 35-pixel margin) copied from others at random.
  static const image b = [] {
    image t = labyrinthe();
    std::minstd_rand hasard(4);
    for (int k = 0; k < 30; ++k) {
      const int de_x = 35 + 10 * static_cast<int>(hasard() % 196);
      const int de_y = 35 + 10 * static_cast<int>(hasard() % 196);
      const int vers_x = 35 + 10 * static_cast<int>(hasard() % 196);
      const int vers_y = 35 + 10 * static_cast<int>(hasard() % 196);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          t.pixels[static_cast<std::size_t>(vers_y + y) * t.largeur + vers_x + x] =
              labyrinthe().pixels[static_cast<std::size_t>(de_y + y) * t.largeur + de_x + x];
    }
    return t;
  }();
  ajoute(state, labyrinthe(), b);
}
BENCHMARK(tour_2000)->Unit(benchmark::kMillisecond);

void tout_change_2000(benchmark::State& state) {
  // Each pixel in the colour that follows its own: the same shapes, no pixel as it was.
  static const image b = [] {
    image t = labyrinthe();
    const auto& couleurs = tolvek::adagraph::all_colors();
    for (rgb& p : t.pixels)
      for (int c = 0; c < tolvek::adagraph::color_count; ++c)
        if (couleurs[c] == p) {
          p = tolvek::adagraph::rgb_of(tolvek::adagraph::next_color(static_cast<color_type>(c)));
          break;
        }
    return t;
  }();
  ajoute(state, labyrinthe(), b);
}
BENCHMARK(tout_change_2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
