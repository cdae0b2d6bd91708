// What the replay says at its end: the final rankings as the game printed them, then one line on
// how the game ended (its last turn and the winning team, or that the trace stops before the
// end), and the same in short lines for the window's panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/deroulement.hpp"

namespace tolvek::rejeu {

struct bilan_rejeu {
  std::vector<std::string> classement;  // the rankings, when the replay reaches them
  std::string conclusion;               // one console line
  std::vector<std::string> fenetre;     // a few short lines
};

// The line of a trace that stops before its end block, at turn `dernier`.
std::string ligne_non_terminee(std::int64_t dernier);

// The end of the replay of the trace `apercu` tells, finished (its end block read) or not, at
// turn `fin` (its last turn, or an earlier one where the replay was asked to stop).
bilan_rejeu bilan_de(const apercu_trace& apercu, bool finie, std::int64_t fin);

}  // namespace tolvek::rejeu
