/*
 * Looks up and adds palette colours through one linear probe, which stops at the key's own slot or
 * the first free one.
 */
#include "adagraph/color_table.hpp"

namespace tolvek::adagraph {

// Places 0 to 255 fit the bytes of places_, and at least 256 of the 512 slots stay free, so a
// probe always ends.
static_assert(color_table::most == 256);

std::size_t color_table::slot_of(std::uint32_t key) const {
  // 512 slots: the top 9 bits of a multiplicative hash.
  std::size_t s = (key * 2654435761u) >> 23;
  while (keys_[s] != 0 && keys_[s] != key) s = (s + 1) % slots;
  return s;
}

int color_table::find_key(std::uint32_t key) {
  const std::size_t s = slot_of(key);
  if (keys_[s] == 0) return -1;
  last_key_ = key;
  last_place_ = places_[s];
  return last_place_;
}

int color_table::add(rgb c) {
  if (colors_.size() == most) return -1;
  const std::uint32_t key = key_of(c);
  const std::size_t s = slot_of(key);
  keys_[s] = key;
  places_[s] = static_cast<std::uint8_t>(colors_.size());
  colors_.push_back(c);
  return static_cast<int>(colors_.size()) - 1;
}

}  // namespace tolvek::adagraph
