// Sleeping on a 32-bit atomic word until it no longer holds a value, and waking its sleepers,
// with no spinning first. std::atomic::wait spins and yields the CPU a few times before it
// sleeps, which pays for short waits; for a wait that lasts a whole turn, with thousands of
// threads going to sleep together, those yields are thousands of context switches that the
// threads with work to do pay for. A return says nothing: the caller looks at its own condition
// again (a wake-up may be spurious). Every sleeper and waker of one word must use these.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tolvek::sync {

using mot_attente = std::atomic<std::uint32_t>;
static_assert(sizeof(mot_attente) == sizeof(std::uint32_t) && mot_attente::is_always_lock_free);

// Returns when the word may no longer hold `vu` (at once if it already differs).
inline void dormir_tant_que(mot_attente& mot, std::uint32_t vu) {
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mot), FUTEX_WAIT_PRIVATE, vu, nullptr,
          nullptr, 0);
#else
  mot.wait(vu, std::memory_order_seq_cst);
#endif
}

inline void reveiller_un(mot_attente& mot) {
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mot), FUTEX_WAKE_PRIVATE, 1, nullptr,
          nullptr, 0);
#else
  mot.notify_one();
#endif
}

inline void reveiller_tous(mot_attente& mot) {
#if defined(__linux__)
  syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&mot), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
          nullptr, 0);
#else
  mot.notify_all();
#endif
}

}  // namespace tolvek::sync
