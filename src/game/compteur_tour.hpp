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
  // Returns once the counter has reached `cible` (observers: benchmarks count turns with it).
  // Only the increment that reaches the nearest awaited value wakes anybody, so an observer
  // waiting for many turns costs the supervisor no wake-up on the others.
  void attendre_valeur(t_compteur_tour cible) EXCLUDES(m_);

 private:
  static bool avant(t_compteur_tour a, t_compteur_tour b);
  bool atteinte(t_compteur_tour cible) const REQUIRES(m_);

  sync::mutex m_;
  std::condition_variable cv_change_;
  t_compteur_tour compteur_ GUARDED_BY(m_) = 1;
  bool attendue_ GUARDED_BY(m_) = false;      // some observer waits
  t_compteur_tour cible_ GUARDED_BY(m_) = 0;  // the nearest value waited for, if attendue_
  std::uint64_t reveils_ GUARDED_BY(m_) = 0;  // observers woken so far, all at once each time
};

namespace compteur_tour {
// The program's one counter, alive from program start.
acces_compteur& acces();
}  // namespace compteur_tour

}  // namespace tolvek
