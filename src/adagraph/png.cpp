#include "adagraph/png.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "adagraph/deflate.hpp"
#include "adagraph/kit_error.hpp"

namespace tolvek::adagraph {

namespace {

constexpr std::uint8_t filter_count = 5;  // None, Sub, Up, Average, Paeth
constexpr std::size_t bytes_per_pixel = 3;

int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);          // |p - a| with p = a + b - c
  const int pb = std::abs(a - c);          // |p - b|
  const int pc = std::abs(a + b - 2 * c);  // |p - c|
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Writes `line` under the filter whose prediction is predict(left, up, up_left) into `out`, and
// returns the sum of the filtered bytes taken as signed: the smallest sum usually compresses
// best. One loop per filter, with no branch on the filter inside, so that it vectorises: the
// filters cost more than the compression otherwise.
template <typename Predict>
std::uint64_t filter_line(const std::vector<std::uint8_t>& line,
                          const std::vector<std::uint8_t>& above, std::vector<std::uint8_t>& out,
                          Predict predict) {
  std::uint32_t cost = 0;
  const std::size_t n = line.size();
  const std::size_t first = std::min(bytes_per_pixel, n);
  for (std::size_t i = 0; i < first; ++i) {
    const auto v = static_cast<std::uint8_t>(line[i] - predict(0, above[i], 0));
    out[i] = v;
    cost += v < 128 ? v : 256u - v;
  }
  for (std::size_t i = first; i < n; ++i) {
    const auto v = static_cast<std::uint8_t>(
        line[i] - predict(line[i - bytes_per_pixel], above[i], above[i - bytes_per_pixel]));
    out[i] = v;
    cost += v < 128 ? v : 256u - v;
  }
  return cost;
}

std::uint64_t apply_filter(std::uint8_t f, const std::vector<std::uint8_t>& line,
                           const std::vector<std::uint8_t>& above, std::vector<std::uint8_t>& out) {
  switch (f) {
    case 1:
      return filter_line(line, above, out, [](int a, int, int) { return a; });
    case 2:
      return filter_line(line, above, out, [](int, int b, int) { return b; });
    case 3:
      return filter_line(line, above, out, [](int a, int b, int) { return (a + b) / 2; });
    case 4:
      return filter_line(line, above, out, paeth);
    default:
      return filter_line(line, above, out, [](int, int, int) { return 0; });
  }
}

std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32(std::span(out).subspan(start)));
}

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = make_crc_table();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::span<const std::uint8_t> bytes) {
  // The sums are reduced every 5552 bytes only, the most after which b cannot overflow 32 bits
  // even with every byte 255: a division per byte would cost more than the compression.
  constexpr std::size_t run = 5552;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.size(), at + run);
    for (; at < end; ++at) {
      a += bytes[at];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> encode_png(int width, int height, const std::vector<rgb>& pixels) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("encode_png : taille d'image incoherente");

  // Each line: its filter type, then its filtered bytes.
  const std::size_t line_size = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((line_size + 1) * static_cast<std::size_t>(height));
  std::vector<std::uint8_t> line(line_size);
  std::vector<std::uint8_t> above(line_size, 0);  // the line before the first one is zero
  std::vector<std::uint8_t> best(line_size);
  std::vector<std::uint8_t> candidate(line_size);
  for (int y = 0; y < height; ++y) {
    const rgb* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      line[3 * x] = row[x].r;
      line[3 * x + 1] = row[x].g;
      line[3 * x + 2] = row[x].b;
    }
    std::uint8_t best_filter = 0;
    std::uint64_t best_cost = UINT64_MAX;
    for (std::uint8_t f = 0; f < filter_count; ++f) {
      const std::uint64_t cost = apply_filter(f, line, above, candidate);
      if (cost < best_cost) {
        best_cost = cost;
        best_filter = f;
        best.swap(candidate);
      }
    }
    raw.push_back(best_filter);
    raw.insert(raw.end(), best.begin(), best.end());
    above.swap(line);
  }

  std::vector<std::uint8_t> zlib = {0x78, 0x01};
  const std::vector<std::uint8_t> stream = deflate(raw);
  zlib.insert(zlib.end(), stream.begin(), stream.end());
  put_u32(zlib, adler32(raw));

  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // 8 bits, RGB, deflate, the per-line filters of method 0, no interlace
  header.insert(header.end(), {8, 2, 0, 0, 0});

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", zlib);
  put_chunk(png, "IEND", {});
  return png;
}

void write_png(const std::string& path, int width, int height, const std::vector<rgb>& pixels) {
  const std::vector<std::uint8_t> png = encode_png(width, height, pixels);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  if (!file) throw kit_error("ecriture de l'image impossible : " + path);
}

}  // namespace tolvek::adagraph
