/*
 * Stores the creator's decision under a mutex, then wakes every waiting thread.
 */
#include "game/depart_commun.hpp"

namespace tolvek {

void depart_commun::partir() { decide(etat::parti); }

void depart_commun::abandonner() { decide(etat::abandonne); }

void depart_commun::decide(etat decision) {
  {
    sync::verrou v(m_);
    etat_ = decision;
  }
  cv_.notify_all();
}

bool depart_commun::attendre() {
  sync::verrou v(m_);
  // etat_ never goes back to en_attente, so a thread arriving late still sees the decision.
  v.attendre_que(cv_, [this]() NO_THREAD_SAFETY_ANALYSIS { return etat_ != etat::en_attente; });
  return etat_ == etat::parti;
}

}  // namespace tolvek
