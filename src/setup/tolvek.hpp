// The main program: the whole set-up dialogue, the loading of both files and the game run.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/cerveau_lua.hpp"
#include "game/reproduction.hpp"
#include "setup/cerveaux_equipes.hpp"

namespace tolvek {

// Runs the program; returns its exit status. The teams' scripts are read and tried before the
// dialogue (one that cannot be a brain: its message on the error output, status 1); their team
// numbers are checked once the robots file is read (status 2). `reproduire` comes from the
// command line; without it the program is the one of no argument.
int programme_principal(const std::vector<choix_cerveau>& cerveaux = {},
                        std::int64_t budget_cerveau = budget_cerveau_defaut,
                        const reproduction& reproduire = {});

}  // namespace tolvek
