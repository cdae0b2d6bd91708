#include "adagraph/reduction.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvek::adagraph {

reduced_size reduced_size_for(int width, int height, int area_width, int area_height) {
  // The side that limits the scale gives the area's size; the other follows, rounded down.
  const auto w = static_cast<long long>(width);
  const auto h = static_cast<long long>(height);
  reduced_size r;
  if (w * area_height <= h * area_width) {
    r.height = area_height;
    r.width = static_cast<int>(w * area_height / h);
  } else {
    r.width = area_width;
    r.height = static_cast<int>(h * area_width / w);
  }
  r.width = std::clamp(r.width, 1, std::max(1, width));
  r.height = std::clamp(r.height, 1, std::max(1, height));
  return r;
}

void reduce(const std::uint32_t* source, int width, int height, int source_pitch,
            std::uint32_t* target, int target_width, int target_height, int target_pitch) {
  // The source columns of each target column: [premiere[x], premiere[x + 1]).
  std::vector<int> premiere(static_cast<std::size_t>(target_width) + 1);
  for (int x = 0; x <= target_width; ++x)
    premiere[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<long long>(x) * width / target_width);
  std::vector<std::array<std::uint64_t, 4>> sommes(static_cast<std::size_t>(target_width));
  for (int y = 0; y < target_height; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height / target_height);
    const int y1 =
        std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height / target_height));
    std::fill(sommes.begin(), sommes.end(), std::array<std::uint64_t, 4>{});
    for (int sy = y0; sy < y1; ++sy) {
      const std::uint32_t* ligne = source + static_cast<std::ptrdiff_t>(sy) * source_pitch;
      for (int x = 0; x < target_width; ++x) {
        std::array<std::uint64_t, 4>& s = sommes[static_cast<std::size_t>(x)];
        const int x0 = premiere[static_cast<std::size_t>(x)];
        const int x1 = std::max(x0 + 1, premiere[static_cast<std::size_t>(x) + 1]);
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint32_t p = ligne[sx];
          s[0] += p & 0xffu;
          s[1] += (p >> 8) & 0xffu;
          s[2] += (p >> 16) & 0xffu;
          s[3] += p >> 24;
        }
      }
    }
    std::uint32_t* sortie = target + static_cast<std::ptrdiff_t>(y) * target_pitch;
    for (int x = 0; x < target_width; ++x) {
      const int x0 = premiere[static_cast<std::size_t>(x)];
      const int x1 = std::max(x0 + 1, premiere[static_cast<std::size_t>(x) + 1]);
      const auto n = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
      const std::array<std::uint64_t, 4>& s = sommes[static_cast<std::size_t>(x)];
      // Rounded to the nearest.
      const auto moyenne = [n](std::uint64_t somme) {
        return static_cast<std::uint32_t>((somme + n / 2) / n);
      };
      sortie[x] = moyenne(s[0]) | moyenne(s[1]) << 8 | moyenne(s[2]) << 16 | moyenne(s[3]) << 24;
    }
  }
}

}  // namespace tolvek::adagraph
