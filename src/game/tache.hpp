// A thread of control of the game. Its body runs wrapped in the failure handler: a failure prints
// "Exception : <role>" through the console guard, on a line of its own (on the error output once
// the console's output has failed), and ends the thread. Writers hold the console
// and hit reservations through scoped guards, so unwinding has freed them before the line is
// printed. `a_la_fin` runs on every way out (normal or failure), so a task can close its entries
// and no caller waits for ever on a thread that is gone. A thread of a group started together
// (depart_commun) first waits for the group's decision; sent back, it ends without its body or
// `a_la_fin`, as if it had never been started.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "game/depart_commun.hpp"
#include "game/fil_execution.hpp"

namespace tolvek {

class tache {
 public:
  tache() = default;
  tache(const tache&) = delete;
  tache& operator=(const tache&) = delete;
  ~tache() { attendre_fin(); }

  // Starts the thread. `role` is the word of its failure line (robot, superviseur, ...). With a
  // `depart`, which must outlive the thread, the body waits for the group's decision. `pile` is
  // its stack size in bytes (0: the process's default). Raises std::system_error (or
  // std::bad_alloc) when the thread cannot be created.
  void lancer(std::string role, std::function<void()> corps, std::function<void()> a_la_fin = {},
              depart_commun* depart = nullptr, std::size_t pile = 0);
  // Waits until the thread has ended (returns at once if it was never started).
  void attendre_fin();
  bool terminee() const { return terminee_.load(); }
  bool a_echoue() const { return echouee_.load(); }

 private:
  depart_commun* depart_ = nullptr;  // set before the thread starts
  fil_execution thread_;
  std::atomic<bool> terminee_{false};
  std::atomic<bool> echouee_{false};
};

}  // namespace tolvek
