// The main program: the whole set-up dialogue, the loading of both files and the game run.
#pragma once

namespace tolvek {

// Runs the program; returns its exit status.
int programme_principal();

}  // namespace tolvek
