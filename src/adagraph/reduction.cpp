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
  const auto l = static_cast<std::size_t>(target_width);
  // The source columns of each target column: [debut[x], fin[x]), never empty.
  std::vector<int> debut(l), fin(l);
  for (std::size_t x = 0; x < l; ++x) {
    debut[x] = static_cast<int>(static_cast<long long>(x) * width / target_width);
    fin[x] = std::max(debut[x] + 1,
                      static_cast<int>(static_cast<long long>(x + 1) * width / target_width));
  }
  // The sums of one target line, each byte of the pixels apart. A picture of the kit has at
  // most 4096 x 4096 pixels: 255 times that fits in 32 bits.
  std::vector<std::uint32_t> sommes(4 * l);
  for (int y = 0; y < target_height; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height / target_height);
    const int y1 =
        std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height / target_height));
    std::fill(sommes.begin(), sommes.end(), 0u);
    for (int sy = y0; sy < y1; ++sy) {
      const std::uint32_t* ligne = source + static_cast<std::ptrdiff_t>(sy) * source_pitch;
      std::uint32_t* s = sommes.data();
      for (std::size_t x = 0; x < l; ++x, s += 4) {
        std::uint32_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        for (int sx = debut[x]; sx < fin[x]; ++sx) {
          const std::uint32_t p = ligne[sx];
          b0 += p & 0xffu;
          b1 += (p >> 8) & 0xffu;
          b2 += (p >> 16) & 0xffu;
          b3 += p >> 24;
        }
        s[0] += b0;
        s[1] += b1;
        s[2] += b2;
        s[3] += b3;
      }
    }
    std::uint32_t* sortie = target + static_cast<std::ptrdiff_t>(y) * target_pitch;
    const std::uint32_t* s = sommes.data();
    for (std::size_t x = 0; x < l; ++x, s += 4) {
      const auto n = static_cast<std::uint32_t>((fin[x] - debut[x]) * (y1 - y0));
      // Rounded to the nearest. A division per byte would cost more than all the sums: the
      // quotient comes from a product by the inverse, set right by the exact remainder.
      const std::uint32_t moitie = n / 2;
      const double inverse = 1.0 / n;
      const auto moyenne = [n, moitie, inverse](std::uint32_t somme) {
        const std::uint32_t a = somme + moitie;
        auto q = static_cast<std::uint32_t>(a * inverse);
        if (q * n > a) --q;
        if ((q + 1) * n <= a) ++q;
        return q;
      };
      sortie[x] = moyenne(s[0]) | moyenne(s[1]) << 8 | moyenne(s[2]) << 16 | moyenne(s[3]) << 24;
    }
  }
}

}  // namespace tolvek::adagraph
