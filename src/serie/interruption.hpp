// SIGINT while games are played without questions. The first one asks every game under way to
// end at the end of its turn, in order (rankings printed, trace complete), as the stop key would,
// and no further game of the series is started; it says so on the error output. A second one
// ends the program at once, as SIGINT does everywhere else in the program. Only one object at a
// time; the handler found before it is put back when it goes.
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

  // Raised by the first SIGINT; read by the games at every turn.
  const std::atomic<bool>& demandee() const;

 private:
  struct sigaction ancienne_ {};
  bool installee_ = false;
};

}  // namespace tolvek::serie
