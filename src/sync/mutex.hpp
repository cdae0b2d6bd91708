// An annotated mutex and its scoped lock. A wait is written as the condition it waits for:
//   verrou v(m); v.attendre_que(cv, [&] { return !occupe_; });
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "sync/annotations.hpp"

namespace tolvek::sync {

class CAPABILITY("mutex") mutex {
 public:
  void lock() ACQUIRE() { m_.lock(); }
  void unlock() RELEASE() { m_.unlock(); }
  std::mutex& natif() { return m_; }

 private:
  std::mutex m_;
};

class SCOPED_CAPABILITY verrou {
 public:
  explicit verrou(mutex& m) ACQUIRE(m) : lock_(m.natif()) {}
  ~verrou() RELEASE() = default;
  verrou(const verrou&) = delete;
  verrou& operator=(const verrou&) = delete;

  // Waits until condition() holds; the lock is held whenever condition is evaluated.
  template <class Condition>
  void attendre_que(std::condition_variable& cv, Condition condition) {
    cv.wait(lock_, condition);
  }
  // Same, but gives up at echeance; returns the condition's last value.
  template <class Clock, class Duration, class Condition>
  bool attendre_que_jusqu_a(std::condition_variable& cv,
                            const std::chrono::time_point<Clock, Duration>& echeance,
                            Condition condition) {
    return cv.wait_until(lock_, echeance, condition);
  }
  // Lets go of the lock for the length of a call made without it; the analysis then rejects any
  // use of what the lock guards until reprendre.
  void relacher() RELEASE() { lock_.unlock(); }
  void reprendre() ACQUIRE() { lock_.lock(); }

 private:
  std::unique_lock<std::mutex> lock_;
};

}  // namespace tolvek::sync
