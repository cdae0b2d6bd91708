// A deflate encoder for the kit's PNG writer, on the standard library alone: LZ77 matching with
// hash chains over the 32 KiB window, then per block whichever of a dynamic Huffman, the fixed
// Huffman or a stored block is the smallest. The result is deterministic: the same input always
// gives the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvek::adagraph {

// The raw deflate stream of `data`, without the zlib header and trailer; its last block carries
// the final flag, so an empty input still gives one (empty) block.
std::vector<std::uint8_t> deflate(std::span<const std::uint8_t> data);

}  // namespace tolvek::adagraph
