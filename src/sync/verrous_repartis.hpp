// Mutexes spread over the elements of a table: element i is guarded by mutex i % nombre. A store
// whose every operation reads or writes one element locks only that element's mutex, so each
// operation stays atomic, while operations on different elements (most of them, with many robots)
// seldom wait for each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sync/mutex.hpp"

namespace tolvek::sync {

// A capability for the analysis as a whole (so that a store can say its callers must not hold
// any of its locks); each element's lock is the one actually taken.
template <std::size_t nombre = 256>
class CAPABILITY("mutex") verrous_repartis {
 public:
  mutex& de(std::uint64_t element) { return verrous_[element % nombre].m; }

 private:
  struct alignas(64) verrou_aligne {  // one per cache line: neighbours never share one
    mutex m;
  };
  std::array<verrou_aligne, nombre> verrous_;
};

}  // namespace tolvek::sync
