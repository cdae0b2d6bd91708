// The program's timing constants. Tasks take them from one value whose defaults are the
// program's own, so tests can run a task with milliseconds; the program always uses the defaults.
#pragma once

#include <chrono>

namespace tolvek {

struct durees {
  std::chrono::nanoseconds tour = std::chrono::milliseconds(500);  // default turn length
  std::chrono::nanoseconds pause =
      std::chrono::milliseconds(100);  // supervisor's poll while paused
  std::chrono::nanoseconds touche = std::chrono::milliseconds(100);  // key poll
  std::chrono::nanoseconds test_fin = std::chrono::seconds(10);      // end-of-game test
  std::chrono::nanoseconds statistiques = std::chrono::seconds(10);  // periodic summary
};

}  // namespace tolvek
