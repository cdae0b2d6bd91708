// How a game is made to play the same again, as the command line asks it of every mode that
// plays: its seed (drawn when none is given) and whether the robots of a turn act in a fixed
// order.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvek {

struct reproduction {
  std::optional<std::uint64_t> graine;  // --graine S
  bool ordre_fixe = false;              // --ordre-fixe
  // Neither option: the game is exactly the one without them.
  bool demandee() const { return graine.has_value() || ordre_fixe; }
};

}  // namespace tolvek
