// The arenas of one game's scripted robots, side by side in one mapping that the kernel may back
// with huge pages: a turn reaches one state after another, and with a thousand of them spread
// over the heap's small pages, the misses of the caches and of the TLB more than double what a
// decision costs. The kernel gives a page only once a robot touches its arena; the mapping is
// returned when the reserve goes, after the robots' threads (which close their states) have
// ended.
#pragma once

#include <cstddef>

namespace tolvek {

class reserve_arenes {
 public:
  // Room for `nombre` arenas (arene_cerveau::taille each); none when the mapping fails.
  explicit reserve_arenes(std::size_t nombre);
  ~reserve_arenes();
  reserve_arenes(const reserve_arenes&) = delete;
  reserve_arenes& operator=(const reserve_arenes&) = delete;

  // Arena i (0 <= i < nombre), or nullptr: the arena then takes a block of its own.
  std::byte* bloc(std::size_t i) const;

 private:
  void* carte_ = nullptr;
  std::size_t longueur_ = 0;
  std::byte* debut_ = nullptr;
  std::size_t nombre_ = 0;
};

}  // namespace tolvek
