// A minimal PNG writer for the kit's pictures: 8-bit RGB, each line under the filter that suits
// it best, compressed by the kit's own deflate encoder, so it needs nothing beyond the standard
// library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "adagraph/color_type.hpp"

namespace tolvek::adagraph {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

// `pixels` holds width x height pixels, line after line.
std::vector<std::uint8_t> encode_png(int width, int height, const std::vector<rgb>& pixels);
// Raises kit_error when the file cannot be written.
void write_png(const std::string& path, int width, int height, const std::vector<rgb>& pixels);

}  // namespace tolvek::adagraph
