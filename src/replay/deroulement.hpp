// One turn of the replay as both the player and the image writer take it: the console lines it
// shows, and its events applied to the state, which gives the cells to redraw.
#pragma once

#include <string>
#include <vector>

#include "replay/etat_rejeu.hpp"
#include "replay/trace_partie.hpp"

namespace tolvek::rejeu {

struct pas_rejeu {
  std::vector<std::string> lignes_console;
  std::vector<t_coordonnees> cases_changees;
};

// Turn `indice` (0-based) of the trace. The lines written before the first turn header are
// taken with the first turn, and the final ranking with the last one.
pas_rejeu joue_tour(const trace_partie& trace, std::size_t indice, etat_rejeu& etat);

// What a replay says before its first turn: the message kinds the trace lacks, and whether the
// game was finished. One line each, only when there is something to say.
std::vector<std::string> lignes_preambule(const trace_partie& trace);

}  // namespace tolvek::rejeu
