#include "adagraph/png.hpp"

#include <png.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "adagraph/color_table.hpp"
#include "adagraph/kit_error.hpp"

namespace tolvek::adagraph {

static_assert(sizeof(rgb) == 3, "a line of rgb is handed to libpng as its bytes");

namespace {

// Measured on the replay's pictures and bench_png: flat colours as palette indices compress best
// unfiltered, and level 8 makes them 15 % smaller than the default level 6 for some 10 % more
// time, where level 9 takes twice as long for 2 % less.
constexpr int palette_level = 8;
// For pictures of many colours libpng's own choice: every filter, judged line by line.
constexpr int rgb_level = 6;

struct indexed {
  std::vector<png_color> palette;   // in the order the colours first appear
  std::vector<std::uint8_t> place;  // each pixel's place in the palette
};

// The palette form of `pixels`, or nothing when they hold more than 256 colours.
std::optional<indexed> index_colors(const std::vector<rgb>& pixels) {
  color_table table;
  indexed out;
  out.place.resize(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    int place = table.find(pixels[i]);
    if (place < 0) place = table.add(pixels[i]);
    if (place < 0) return std::nullopt;
    out.place[i] = static_cast<std::uint8_t>(place);
  }
  for (const rgb& c : table.colors()) out.palette.push_back({c.r, c.g, c.b});
  return out;
}

// What libpng's callbacks share. Only plain data: libpng leaves an error by a longjmp, which must
// not cross an object with a destructor.
struct session {
  std::vector<std::uint8_t>* out;
  // libpng tells what is wrong in a warning, then fails with a general message ("Invalid IHDR
  // data"): the reason holds both.
  char warning[200];
  char reason[420];
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* s = static_cast<session*>(png_get_error_ptr(png));
  if (s->warning[0] != '\0')
    std::snprintf(s->reason, sizeof s->reason, "%s : %s", message, s->warning);
  else
    std::snprintf(s->reason, sizeof s->reason, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

void on_warning(png_structp png, png_const_charp message) {
  auto* s = static_cast<session*>(png_get_error_ptr(png));
  std::snprintf(s->warning, sizeof s->warning, "%s", message);
}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* s = static_cast<session*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    s->out->insert(s->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

struct layout {
  int width;
  int height;
  const png_color* palette;  // null for RGB
  int palette_size;
  const std::uint8_t* rows;  // height lines of width bytes (palette) or 3 x width bytes (RGB)
};

int bit_depth(int palette_size) {
  return palette_size <= 2 ? 1 : palette_size <= 4 ? 2 : palette_size <= 16 ? 4 : 8;
}

// Writes the whole file through `png`. Returns false when libpng failed, its reason then being in
// the session.
bool write_all(png_structp png, png_infop info, const layout& l) {
  if (setjmp(png_jmpbuf(png))) return false;
  std::size_t stride = static_cast<std::size_t>(l.width);
  if (l.palette != nullptr) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height),
                 bit_depth(l.palette_size), PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, l.palette, l.palette_size);
    png_set_compression_level(png, palette_level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    stride *= 3;
    png_set_IHDR(png, info, static_cast<png_uint_32>(l.width), static_cast<png_uint_32>(l.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, rgb_level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  }
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_write_info(png, info);
  // One index a byte in memory; libpng packs them to the file's depth.
  if (l.palette != nullptr) png_set_packing(png);
  for (int y = 0; y < l.height; ++y)
    png_write_row(png, l.rows + static_cast<std::size_t>(y) * stride);
  png_write_end(png, info);
  return true;
}

std::string cannot_write(const std::string& path, const std::string& reason) {
  return "ecriture de l'image impossible : " + path + " (" + reason + ")";
}

}  // namespace

std::vector<std::uint8_t> encode_png(int width, int height, const std::vector<rgb>& pixels) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("encode_png : taille d'image incoherente");

  const std::optional<indexed> colors = index_colors(pixels);
  layout l{width, height, nullptr, 0, reinterpret_cast<const std::uint8_t*>(pixels.data())};
  if (colors) {
    l.palette = colors->palette.data();
    l.palette_size = static_cast<int>(colors->palette.size());
    l.rows = colors->place.data();
  }

  std::vector<std::uint8_t> out;
  session s{&out, "", ""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw kit_error("codage de l'image impossible (out of memory)");
  }
  png_set_write_fn(png, &s, on_write, on_flush);
  const bool done = write_all(png, info, l);
  png_destroy_write_struct(&png, &info);
  if (!done) throw kit_error(std::string("codage de l'image impossible (") + s.reason + ")");
  return out;
}

void write_png(const std::string& path, int width, int height, const std::vector<rgb>& pixels) {
  const std::vector<std::uint8_t> png = encode_png(width, height, pixels);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw kit_error(cannot_write(path, std::strerror(errno)));
  // Only a file is taken away after a failed write, never a device such as /dev/full.
  struct stat status;
  const bool regular = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  int error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    if (regular) std::remove(path.c_str());
    throw kit_error(cannot_write(path, std::strerror(error)));
  }
}

}  // namespace tolvek::adagraph
