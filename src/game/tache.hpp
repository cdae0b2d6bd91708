// A thread of control of the game. Its body runs wrapped in the failure handler: a failure prints
// "Exception : <role>" through the console guard and ends the thread. Writers hold the console
// and hit reservations through scoped guards, so unwinding has freed them before the line is
// printed. `a_la_fin` runs on every way out (normal or failure), so a task can close its entries
// and no caller waits for ever on a thread that is gone.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace tolvek {

class tache {
 public:
  tache() = default;
  tache(const tache&) = delete;
  tache& operator=(const tache&) = delete;
  ~tache() { attendre_fin(); }

  // Starts the thread. `role` is the word of its failure line (robot, superviseur, ...).
  void lancer(std::string role, std::function<void()> corps, std::function<void()> a_la_fin = {});
  // Waits until the thread has ended (returns at once if it was never started).
  void attendre_fin();
  bool terminee() const { return terminee_.load(); }
  bool a_echoue() const { return echouee_.load(); }

 private:
  std::thread thread_;
  std::atomic<bool> terminee_{false};
  std::atomic<bool> echouee_{false};
};

}  // namespace tolvek
