// The debug characteristics menu of the user-interface thread: shows every characteristic of any
// robot and changes the energy, force, vision or speed of a living one while the game is held.
// It runs on the caller's thread, prints with the self-locking console output and reads the
// console; the end of the console input (console::fin_entree) reaches the caller.
#pragma once

#include <cstdint>

#include "engine/moteur.hpp"
#include "tasks/tache_statistiques.hpp"

namespace tolvek {

// Switches the statistics display off while it is open and back to etat_statistiques when the
// user leaves it; a statistics thread that has ended is left out and the menu works as usual.
// On leaving, the terminal is put in key mode before the statistics thread is called.
void menu_debug_caracteristiques(moteur& jeu, tache_statistiques& statistiques,
                                 bool etat_statistiques);

// Lists the selectable robots (every robot, or the living ones only) four per line and asks
// until one of them is chosen. At least one robot must be selectable.
std::int32_t choisis_robot(moteur& jeu, bool tous_robots);

// The eleven lines of one robot's data.
void affiche_donnees_robot(moteur& jeu, std::int32_t numero_robot);

// The modification sub-menu for one robot.
void modifie_caracteristiques(moteur& jeu, std::int32_t numero_robot);

// Asks until a positive integer is typed.
naturel saisie_caracteristique();

}  // namespace tolvek
