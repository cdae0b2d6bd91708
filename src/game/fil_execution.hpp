// A thread whose stack size the caller chooses. std::thread always takes the process's default,
// which glibc derives from RLIMIT_STACK: under `ulimit -s 32` every thread gets 32 KiB, too few
// for code whose depth is bounded by a count of calls and not by the bytes they take (a Lua
// interpreter). Without a size, the thread is what std::thread would make.
#pragma once

#include <cstddef>
#include <functional>

#include <pthread.h>

namespace tolvek {

class fil_execution {
 public:
  fil_execution() = default;
  fil_execution(const fil_execution&) = delete;
  fil_execution& operator=(const fil_execution&) = delete;
  // Like std::thread's: a thread still running at the destruction ends the program.
  ~fil_execution();

  // Runs `corps` on a new thread with a stack of `pile` bytes (0: the process's default size).
  // A body that raises ends the program, as with std::thread. Raises std::system_error when
  // the thread cannot be created (then `corps` never runs).
  void lancer(std::function<void()> corps, std::size_t pile = 0);
  bool joignable() const { return lance_; }
  void joindre();

 private:
  pthread_t fil_{};
  bool lance_ = false;
};

// The stack size of the calling thread, as the system reports it (0 if it cannot say).
std::size_t taille_pile_courante();

}  // namespace tolvek
