#include "sync/reservation_fifo.hpp"

namespace tolvek::sync {

void reservation_fifo::reserver() {
  verrou v(m_);
  const std::uint64_t ticket = prochain_ticket_++;
  cv_arrivee_.notify_all();
  v.attendre_que(cv_, [&]() REQUIRES(m_) { return !occupee_ && servi_ == ticket; });
  occupee_ = true;
  ++servi_;
}

void reservation_fifo::liberer() {
  {
    verrou v(m_);
    if (!occupee_) return;
    occupee_ = false;
  }
  cv_.notify_all();
}

void reservation_fifo::attendre_en_attente(std::uint64_t n) {
  verrou v(m_);
  // Tickets handed out but not yet admitted, the holder's excluded.
  v.attendre_que(cv_arrivee_, [&]() REQUIRES(m_) { return prochain_ticket_ - servi_ >= n; });
}

bool reservation_fifo::occupee() {
  verrou v(m_);
  return occupee_;
}

}  // namespace tolvek::sync
