// Writing the kit's pictures as PNG files through libpng. A picture of at most 256 colours, as
// every drawing of the kit is, is written with a palette (1, 2, 4 or 8 bits a pixel); any other
// as 8-bit RGB. Either way a reader gets the given pixels back exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adagraph/color_type.hpp"

namespace tolvek::adagraph {

// `pixels` holds width x height pixels, line after line. Raises std::invalid_argument when their
// number does not match the size, and kit_error with libpng's reason when it cannot encode them.
std::vector<std::uint8_t> encode_png(int width, int height, const std::vector<rgb>& pixels);
// As encode_png; also raises kit_error, with the system's reason, when the file cannot be written,
// and then leaves no partial file behind.
void write_png(const std::string& path, int width, int height, const std::vector<rgb>& pixels);

}  // namespace tolvek::adagraph
