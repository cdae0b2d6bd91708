// tolvek --partie LABYRINTHE ROBOTS [...]: games played with no question and no key. Both files
// are loaded and checked first, then every file to write is checked (never an input file, nor
// the trace in place of the results; its folder there and writable), and only then is anything
// created or played. Statuses: 0 the games were played; 1 an input file is wrong or unreadable, a
// file cannot be created or written, or the memory ran out; 2 (with the usage) a file to write is
// an input file, a name is too long for the trace's header, or a series' trace is not a regular
// file; 3 a write to the console failed (the games ended in order); 4 a trace or the results file
// is incomplete; 130 or 143 SIGINT or SIGTERM ended the series early. The first of 1, 3, 130/143
// and 4 that applies is given.
#pragma once

#include "cli/ligne_commande.hpp"

namespace tolvek::serie {

int joue_sans_question(const demande_partie& demande);

}  // namespace tolvek::serie
