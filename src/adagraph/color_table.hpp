// The places of the colours of a palette of at most 256, for the picture writers: a colour is
// looked up once per pixel, so the table is a small open-addressing hash, and a pixel like the one
// before it (the common case in a drawing) skips even that.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "adagraph/color_type.hpp"

namespace tolvek::adagraph {

class color_table {
 public:
  static constexpr int most = 256;

  // The place of `c`, or -1 when the table does not hold it.
  int find(rgb c) {
    const std::uint32_t key = key_of(c);
    return key == last_key_ ? last_place_ : find_key(key);
  }
  // Puts `c` at the next place and returns it; -1 when the table is full. `c` must not be held.
  int add(rgb c);
  const std::vector<rgb>& colors() const { return colors_; }

 private:
  // Twice as many slots as places keeps the probes short; a key is the colour packed in 24 bits,
  // plus one so that 0 marks a free slot.
  static constexpr std::size_t slots = 2 * most;
  static std::uint32_t key_of(rgb c) {
    return ((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b) + 1;
  }
  std::size_t slot_of(std::uint32_t key) const;
  int find_key(std::uint32_t key);

  std::array<std::uint32_t, slots> keys_{};
  std::array<std::uint8_t, slots> places_{};
  std::vector<rgb> colors_;
  std::uint32_t last_key_ = 0;
  int last_place_ = -1;
};

}  // namespace tolvek::adagraph
