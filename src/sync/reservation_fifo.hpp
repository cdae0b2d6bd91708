// A reservation that one thread at a time holds, granted in the order the callers arrived. It
// has no owner and is not re-entrant. Freeing hands the reservation straight to the first
// waiter and wakes that waiter only, so a crowd of waiters costs one wake-up per hand-over.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>

#include "sync/mutex.hpp"

namespace tolvek::sync {

class reservation_fifo {
 public:
  // Returns once the caller holds the reservation; callers are admitted in arrival order.
  void reserver() EXCLUDES(m_);
  // Frees the reservation, letting the next caller in; freeing a free reservation does nothing.
  void liberer() EXCLUDES(m_);
  bool occupee() EXCLUDES(m_);
  // Returns once at least `n` callers wait in reserver, so that a test can fix an arrival order.
  void attendre_en_attente(std::uint64_t n) EXCLUDES(m_);

 private:
  struct attente {
    std::condition_variable cv;
    bool admis = false;
  };

  mutex m_;
  std::condition_variable cv_arrivee_;  // a caller joined the queue
  bool occupee_ GUARDED_BY(m_) = false;
  std::deque<attente*> file_ GUARDED_BY(m_);  // waiters, in arrival order; each on its stack
};

}  // namespace tolvek::sync
