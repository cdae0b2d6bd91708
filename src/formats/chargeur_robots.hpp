// The robots file: its counts, the number of robots of each team and the robot table, with all
// their checks. Errors are printed on `sortie` and end in FIN_PROGRAMME.
// A file that cannot be read, or that reads on without end, is not a format error: it raises
// erreur_fichier_entree (formats/fichier_entree.hpp), which the caller reports.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "game/jeu.hpp"

namespace tolvek {

struct nombres_robots_equipes {
  std::int32_t nombre_robots;
  std::int32_t nombre_equipes;
};

// Skips the header and reads the number of robots, then of teams, both at least 1.
nombres_robots_equipes lit_nb_robots_et_equipes(std::istream& fichier_robots, std::ostream& sortie);

// Reads the number of robots of each of the dims.nombre_equipes() teams; their sum must be
// dims.nombre_robots().
t_tab_nombre_robots_equipe lit_nb_robots_par_equipes(std::istream& fichier_robots,
                                                     const dimensions& dims, std::ostream& sortie);

// Reads the robots, team after team, checking each against the maze (range, free cell, no
// earlier robot on it). The maze is only read. An allocation failure is std::bad_alloc.
std::unique_ptr<t_tab_donnees_robots> cree_tab_donnees_robots(
    std::istream& fichier_robots, const t_tab_nombre_robots_equipe& nombre_robots_initial,
    const t_labyrinthe& labyrinthe, std::ostream& sortie);

}  // namespace tolvek
