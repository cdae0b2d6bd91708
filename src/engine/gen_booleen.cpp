/*
 * Turns the high-resolution clock's current tick count into a 64-bit generator seed.
 */
#include "engine/gen_booleen.hpp"

#include <chrono>

namespace tolvek {

std::uint64_t gen_booleen::graine_horloge() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace tolvek
