// The common start of a group of threads: each thread of the group, once created, waits here
// before its body. The creator opens the gate once every thread of the group exists; when one of
// them cannot be created, it sends back those already waiting, which then end without running
// anything, so they can be joined at once.
#pragma once

#include <condition_variable>

#include "sync/mutex.hpp"

namespace tolvek {

class depart_commun {
 public:
  depart_commun() = default;
  depart_commun(const depart_commun&) = delete;
  depart_commun& operator=(const depart_commun&) = delete;

  // Creator's side, once: every thread of the group runs its body.
  void partir() EXCLUDES(m_);
  // Creator's side, once: every thread of the group ends without its body.
  void abandonner() EXCLUDES(m_);
  // Thread's side: waits until the creator has decided; true when the body is to run.
  bool attendre() EXCLUDES(m_);

 private:
  enum class etat { en_attente, parti, abandonne };
  void decide(etat decision) EXCLUDES(m_);

  sync::mutex m_;
  std::condition_variable cv_;
  etat etat_ GUARDED_BY(m_) = etat::en_attente;
};

}  // namespace tolvek
