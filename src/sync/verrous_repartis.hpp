// Mutexes spread over the elements of a table: element i is guarded by mutex i % nombre. A store
// whose every operation reads or writes one element locks only that element's mutex, so each
// operation stays atomic, while operations on different elements (most of them, with many robots)
// seldom wait for each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
  // On the heap: a table of cache lines (16 KiB by default) has no place on a thread's stack,
  // where a store is often declared.
  std::unique_ptr<verrou_aligne[]> verrous_ = std::make_unique<verrou_aligne[]>(nombre);
};

}  // namespace tolvek::sync
