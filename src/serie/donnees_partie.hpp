// The two files of the games without questions, opened, loaded and checked once, with the
// interactive program's checks and texts; and the fresh copy of their data that each game plays
// on, so no game sees another's moves.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "game/jeu.hpp"

namespace tolvek::serie {

struct donnees_partie {
  std::unique_ptr<dimensions> dims;
  // As loaded: never played on.
  std::unique_ptr<t_labyrinthe> labyrinthe;
  std::unique_ptr<t_tab_donnees_robots> robots;
  t_tab_nombre_robots_equipe nombre_robots_initial;
};

// An error is printed on `sortie` as the interactive program prints it, then FIN_PROGRAMME is
// raised; no memory raises std::bad_alloc, a file that fails when read std::ios_base::failure.
donnees_partie charge_donnees(const std::string& fichier_labyrinthe,
                              const std::string& fichier_robots, std::ostream& sortie);

// One game's own maze and robot table.
struct copie_partie {
  std::unique_ptr<t_labyrinthe> labyrinthe;
  t_tab_donnees_robots robots;
};

copie_partie copie(const donnees_partie& donnees);

}  // namespace tolvek::serie
