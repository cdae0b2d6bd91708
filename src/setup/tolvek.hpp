// The main program: the whole set-up dialogue, the loading of both files and the game run.
#pragma once

#include "game/reproduction.hpp"

namespace tolvek {

// Runs the program; returns its exit status. `reproduire` comes from the command line; without
// it the program is the one of no argument.
int programme_principal(const reproduction& reproduire = {});

}  // namespace tolvek
