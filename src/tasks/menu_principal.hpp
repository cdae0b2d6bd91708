// The main menu of the user interface: start the game, leave the program, switch the statistics
// display and debug mode, choose the robot messages shown, read the key help. During a game the
// game is held while the menu is open, and on leaving it the turn duration, the pause and the
// statistics display are sent again.
#pragma once

#include "engine/moteur.hpp"
#include "tasks/tache_interface_utilisateur.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek {

// One opening of the menu, on the user interface's state. Returns true when the user confirmed
// leaving the program.
bool menu_principal(moteur& jeu, taches_pilotees& taches, etat_interface& etat);

// Starts the game: option block, statistics, then the supervisor's start, duration and pause.
void demarre_partie(moteur& jeu, taches_pilotees& taches, etat_interface& etat);

// Writes the option block into the trace file (only), under one console reservation.
void affiche_options(moteur& jeu, bool etat_statistiques);

}  // namespace tolvek
