#include "setup/partie.hpp"

namespace tolvek {

// The engine is not assembled yet: the program ends after the option questions.
void partie(const dimensions&, t_labyrinthe&, t_tab_donnees_robots&,
            const t_tab_nombre_robots_equipe&, const options_partie&) {}

}  // namespace tolvek
