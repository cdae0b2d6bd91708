#include "sync/reservation_fifo.hpp"

namespace tolvek::sync {

void reservation_fifo::reserver() {
  verrou v(m_);
  const std::uint64_t ticket = prochain_ticket_++;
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

bool reservation_fifo::occupee() {
  verrou v(m_);
  return occupee_;
}

}  // namespace tolvek::sync
