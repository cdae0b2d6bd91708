// The turn counter: 1 during the first turn, advanced by the supervisor after each turn.
#pragma once

#include <condition_variable>
#include <cstdint>

#include "sync/mutex.hpp"

namespace tolvek {

using t_compteur_tour = std::uint64_t;  // arithmetic modulo 2**64

class acces_compteur {
 public:
  void incremente() EXCLUDES(m_);
  t_compteur_tour valeur() EXCLUDES(m_);
  // Returns once the counter differs from `vu` (observers: benchmarks count turns with it).
  void attendre_changement(t_compteur_tour vu) EXCLUDES(m_);

 private:
  sync::mutex m_;
  std::condition_variable cv_change_;
  t_compteur_tour compteur_ GUARDED_BY(m_) = 1;
};

namespace compteur_tour {
// The program's one counter, alive from program start.
acces_compteur& acces();
}  // namespace compteur_tour

}  // namespace tolvek
