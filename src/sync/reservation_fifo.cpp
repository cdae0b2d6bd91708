#include "sync/reservation_fifo.hpp"

namespace tolvek::sync {

void reservation_fifo::reserver() {
  verrou v(m_);
  if (!occupee_ && file_.empty()) {
    occupee_ = true;
    return;
  }
  attente a;
  file_.push_back(&a);
  cv_arrivee_.notify_all();
  v.attendre_que(a.cv, [&] { return a.admis; });
  // Handed over by liberer: occupee_ stayed true throughout.
}

void reservation_fifo::liberer() {
  verrou v(m_);
  if (!occupee_) return;
  if (file_.empty()) {
    occupee_ = false;
    return;
  }
  attente* suivant = file_.front();
  file_.pop_front();
  suivant->admis = true;
  // Under the lock: the waiter cannot see admis, return and take its cv with it before this.
  suivant->cv.notify_one();
}

void reservation_fifo::attendre_en_attente(std::uint64_t n) {
  verrou v(m_);
  v.attendre_que(cv_arrivee_, [&]() REQUIRES(m_) { return file_.size() >= n; });
}

bool reservation_fifo::occupee() {
  verrou v(m_);
  return occupee_;
}

}  // namespace tolvek::sync
