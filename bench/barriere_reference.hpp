// The cost of letting N sleeping threads through once, with no work: N threads and the calling
// thread meet at one std::barrier per step. The floor a turn of N robot threads is measured
// against.
#pragma once

#include <atomic>
#include <barrier>
#include <cstddef>
#include <thread>
#include <vector>

namespace tolvek::mesure {

class barriere_reference {
 public:
  explicit barriere_reference(std::ptrdiff_t nombre) : barriere_(nombre + 1, fin_du_pas{this}) {
    for (std::ptrdiff_t i = 0; i < nombre; ++i)
      fils_.emplace_back([this] {
        do barriere_.arrive_and_wait();
        while (!fin_);
      });
  }
  ~barriere_reference() {
    fin_demandee_ = true;
    barriere_.arrive_and_wait();
  }
  barriere_reference(const barriere_reference&) = delete;
  barriere_reference& operator=(const barriere_reference&) = delete;

  // One step: returns once every thread has arrived, and lets them all through.
  void pas() { barriere_.arrive_and_wait(); }

 private:
  struct fin_du_pas {
    barriere_reference* b;
    void operator()() noexcept { b->fin_ = b->fin_demandee_.load(); }
  };
  std::atomic<bool> fin_demandee_{false};
  bool fin_ = false;  // written by the completion step, read after the barrier
  std::barrier<fin_du_pas> barriere_;
  std::vector<std::jthread> fils_;
};

}  // namespace tolvek::mesure
