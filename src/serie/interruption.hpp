// SIGINT and SIGTERM while games are played without questions. The first of them asks every game
// under way to end at the end of its turn, in order (rankings printed, trace complete), as the
// stop key would, and no further game of the series is started; it says so on the error output.
// A second one (either) ends the program at once, by that signal. SIGTERM is what `kill`,
// `timeout` and batch schedulers send, and a series started in the background by a script has
// SIGINT ignored, so both stop a series in order. A signal found ignored stays ignored. Only one
// object at a time; the handlers found before it are put back when it goes.
#pragma once

#include <atomic>
#include <csignal>

namespace tolvek::serie {

class interruption {
 public:
  interruption();
  ~interruption();
  interruption(const interruption&) = delete;
  interruption& operator=(const interruption&) = delete;

  // Raised by the first signal; read by the games at every turn.
  const std::atomic<bool>& demandee() const;
  // The first signal received (SIGINT or SIGTERM), 0 while none came.
  int signal() const;

 private:
  struct sigaction ancienne_int_ {};
  struct sigaction ancienne_term_ {};
  bool installee_int_ = false;
  bool installee_term_ = false;
};

}  // namespace tolvek::serie
