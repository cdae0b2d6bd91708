// Reading a PNG file back into its pixels with libpng, so that a test judges a picture by what a
// viewer shows, whatever the bytes that encode it. Raises std::runtime_error with libpng's reason
// when the file is no PNG or is damaged.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/image.hpp"

namespace tolvek::essai {

struct png_lu {
  image im;
  int palette = 0;  // the number of colours of its palette; 0 for a picture without one
};

inline png_lu decode_png(const std::vector<std::uint8_t>& octets) {
  png_image lecture;
  std::memset(&lecture, 0, sizeof lecture);
  lecture.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&lecture, octets.data(), octets.size()))
    throw std::runtime_error(std::string("PNG illisible : ") + lecture.message);
  png_lu lu;
  if ((lecture.format & PNG_FORMAT_FLAG_COLORMAP) != 0)
    lu.palette = static_cast<int>(lecture.colormap_entries);
  lecture.format = PNG_FORMAT_RGB;
  lu.im.largeur = static_cast<int>(lecture.width);
  lu.im.hauteur = static_cast<int>(lecture.height);
  lu.im.pixels.resize(static_cast<std::size_t>(lu.im.largeur) *
                      static_cast<std::size_t>(lu.im.hauteur));
  static_assert(sizeof(adagraph::rgb) == 3);
  if (!png_image_finish_read(&lecture, nullptr, lu.im.pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("PNG illisible : ") + lecture.message);
  return lu;
}

inline image lit_png(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) throw std::runtime_error("PNG absent : " + chemin.string());
  const std::vector<std::uint8_t> octets{std::istreambuf_iterator<char>(f), {}};
  return decode_png(octets).im;
}

}  // namespace tolvek::essai
