// A reservation that one thread at a time holds, granted in the order the callers arrived
// (ticket lock on a condition variable). It has no owner and is not re-entrant.
#pragma once

#include <condition_variable>
#include <cstdint>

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
  mutex m_;
  std::condition_variable cv_;
  std::condition_variable cv_arrivee_;                // a caller took its ticket
  std::uint64_t prochain_ticket_ GUARDED_BY(m_) = 0;  // next ticket handed out
  std::uint64_t servi_ GUARDED_BY(m_) = 0;            // ticket now allowed in
  bool occupee_ GUARDED_BY(m_) = false;
};

}  // namespace tolvek::sync
