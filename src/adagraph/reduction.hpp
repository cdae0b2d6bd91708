// A picture scaled down to fit a smaller area: the size it gets, keeping its proportions, and
// its pixels, each the mean of the picture's pixels it covers (a box filter), so that a line of
// one pixel still shows, paler, where nearest-neighbour scaling would drop it.
#pragma once

#include <cstdint>

namespace tolvek::adagraph {

struct reduced_size {
  int width = 0;
  int height = 0;
};

// The largest size of the picture's proportions within area_width x area_height; at least one
// pixel each way.
reduced_size reduced_size_for(int width, int height, int area_width, int area_height);

// `source` (width x height pixels, at most 4096 x 4096, `source_pitch` pixels a line) scaled
// down into `target`
// (target_width x target_height, no larger), each of the four bytes of a pixel averaged alone.
void reduce(const std::uint32_t* source, int width, int height, int source_pitch,
            std::uint32_t* target, int target_width, int target_height, int target_pitch);

}  // namespace tolvek::adagraph
