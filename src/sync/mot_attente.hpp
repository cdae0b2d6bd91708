// Sleeping on a 32-bit atomic word until it no longer holds a value, and waking its sleepers,
// with no spinning first. std::atomic::wait spins and yields the CPU a few times before it
// sleeps, which pays for short waits; for a wait that lasts a whole turn, with thousands of
// threads going to sleep together, those yields are thousands of context switches that the
// threads with work to do pay for. A return says nothing: the caller looks at its own condition
// again (a wake-up may be spurious). Every sleeper and waker of one word must use these.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/prctl.h>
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

// Makes room for `nombre` threads asleep at once on different words. Recent Linux kernels give
// each process its own table of sleepers sized after its CPUs, not its threads: with thousands
// asleep the table's chains grow to hundreds, and every wake-up and every sleep walks one under a
// lock. The table is only ever made larger; a kernel without one ignores the request.
inline void prevoir_dormeurs(std::size_t nombre) {
#if defined(__linux__)
  constexpr int table_dormeurs = 78;  // PR_FUTEX_HASH
  constexpr int fixer_taille = 1;     // PR_FUTEX_HASH_SET_SLOTS
  constexpr int lire_taille = 2;      // PR_FUTEX_HASH_GET_SLOTS
  constexpr std::size_t taille_max = 1u << 16;
  // Never less than the kernel would give by itself (four slots per CPU): a table asked for
  // stops growing with the threads.
  const long processeurs = sysconf(_SC_NPROCESSORS_ONLN);
  const std::size_t plancher = 4 * static_cast<std::size_t>(processeurs > 0 ? processeurs : 1);
  std::size_t voulu = 16;
  while ((voulu < nombre || voulu < plancher) && voulu < taille_max) voulu *= 2;
  // 0 while the process has a single thread: its table is not made yet.
  const int actuelle = prctl(table_dormeurs, lire_taille, 0, 0, 0);
  if (actuelle < 0 || static_cast<std::size_t>(actuelle) >= voulu) return;
  prctl(table_dormeurs, fixer_taille, static_cast<unsigned long>(voulu), 0, 0);
#else
  (void)nombre;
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
