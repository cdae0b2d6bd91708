// What the player and the picture writers ask of a replayed game: its turns, reached in any
// order. Turn 0 is the start, before any line of the trace; turn n is the game once the lines of
// the n-th turn header are played (those written before the first header come with turn 1). The
// last turn also takes the destructions that only the final ranking tells; the ranking's lines
// themselves belong to the end's summary, not to a turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/etat_rejeu.hpp"

namespace tolvek::rejeu {

// One turn played: the console lines it shows, the cells whose drawing it may have changed, and
// the debug menu's changes, each after the number of console lines given.
struct pas_rejeu {
  std::vector<std::string> lignes_console;
  std::vector<t_coordonnees> cases_changees;
  std::vector<std::pair<std::size_t, format_trace::modification_caracteristique>> modifications{};
};

class tours_rejeu {
 public:
  virtual ~tours_rejeu() = default;

  // The last turn of the trace, 0 when it has no turn header.
  virtual std::int64_t dernier_tour() const = 0;
  // The turn the state shows.
  virtual std::int64_t tour_courant() const = 0;
  // Plays the turn after the current one, which must exist: its console lines, and the cells
  // whose drawing it may have changed.
  virtual pas_rejeu suivant() = 0;
  // Brings the state to turn n (0 .. dernier_tour) from wherever it is, adding to `changees`
  // every cell whose drawing may differ from the current one's.
  virtual void va_au_tour(std::int64_t n, std::vector<t_coordonnees>& changees) = 0;
  virtual const etat_rejeu& etat() const = 0;
};

}  // namespace tolvek::rejeu
