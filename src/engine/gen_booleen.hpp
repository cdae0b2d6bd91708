// The engine's one generator of random booleans, shared by every robot thread; draws are
// serialised by its lock and uniform.
#pragma once

#include <cstdint>
#include <random>

#include "sync/mutex.hpp"

namespace tolvek {

class gen_booleen {
 public:
  explicit gen_booleen(std::uint64_t graine) : moteur_(graine) {}
  // A generator seeded from the clock, as the program uses it.
  static std::uint64_t graine_horloge();

  bool rand_booleen() EXCLUDES(m_) {
    sync::verrou v(m_);
    return (moteur_() >> 63) != 0;
  }

 private:
  sync::mutex m_;
  std::mt19937_64 moteur_ GUARDED_BY(m_);
};

}  // namespace tolvek
