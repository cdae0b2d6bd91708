// The trace of a game of robot Solo alone in its room (lab_une_piece, robots_seul), for the
// replay's end-to-end tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "replay/trace_essai.hpp"

namespace tolvek::essai {

// Robot Solo (lab_une_piece, robots_seul) walks around the generator of its room, one line per
// turn, and takes it; the game ends with its ranking and the end block.
inline std::string tour_de_solo(int numero) {
  static const std::vector<std::pair<int, int>> cases = {{2, 2}, {3, 2}, {4, 2}, {4, 3},
                                                         {4, 4}, {3, 4}, {2, 4}, {2, 3}};
  const auto [x, y] = cases[static_cast<std::size_t>(numero) % cases.size()];
  return trace_tour(numero) + trace_robot("Solo", 1, 1, x, y, " a avance");
}

inline std::string trace_de_solo(int tours, bool finie = true) {
  std::string t = trace_entete() + trace_options();
  for (int n = 1; n <= tours; ++n) t += tour_de_solo(n);
  if (finie) t += trace_classement({{1, "Solo", 1, 0, 0}}, 1) + trace_tour(tours + 1) + trace_fin();
  return t;
}

}  // namespace tolvek::essai
