/*
 * Loads the maze and robot files into one donnees_partie, then hands out copies of it for games to
 * play on. Loading runs from sizes to cells to robots because each step uses what the earlier ones
 * built, and the first error stops it with FIN_PROGRAMME. Copying only reads the loaded data, so
 * it can be repeated for each game.
 */
#include "serie/donnees_partie.hpp"

#include <algorithm>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"

namespace tolvek::serie {

donnees_partie charge_donnees(const std::string& fichier_labyrinthe,
                              const std::string& fichier_robots, std::ostream& sortie) {
  // Both files are opened before either is read, so a robot file that cannot be opened is reported
  // ahead of any fault in the maze's contents.
  fichier_entree labyrinthe, robots;
  try {
    labyrinthe.ouvre(fichier_labyrinthe, "du labyrinthe");
    robots.ouvre(fichier_robots, "des robots");
  } catch (const erreur_fichier_entree& e) {
    e.affiche(sortie);
    throw FIN_PROGRAMME();
  }
  // In the interactive program's order: both sizes, then the cells, then the robots.
  const taille_labyrinthe taille = lit_taille_labyrinthe(labyrinthe, sortie);
  const nombres_robots_equipes nombres = lit_nb_robots_et_equipes(robots, sortie);
  donnees_partie d;
  d.dims = std::make_unique<dimensions>(taille.hauteur, taille.largeur, nombres.nombre_robots,
                                        nombres.nombre_equipes);
  d.labyrinthe = cree_lab(labyrinthe, *d.dims, sortie);
  if (!est_entoure_de_mur(*d.labyrinthe)) {
    sortie << " Erreur :  Le fichier du labyrinthe est incorrect.\n"
              "           Le labyrinthe n'est pas ferme (il n'est\n"
              "           pas completement entoure de murs) !\n";
    throw FIN_PROGRAMME();
  }
  d.nombre_robots_initial = lit_nb_robots_par_equipes(robots, *d.dims, sortie);
  d.robots = cree_tab_donnees_robots(robots, d.nombre_robots_initial, *d.labyrinthe, sortie);
  return d;
}

copie_partie copie(const donnees_partie& donnees) {
  copie_partie c{std::make_unique<t_labyrinthe>(*donnees.dims, t_labyrinthe::a_remplir),
                 *donnees.robots};
  // Both mazes are built from the same dims, so the source's cell count fits the destination.
  std::copy_n(donnees.labyrinthe->donnees(), donnees.labyrinthe->nombre_cases(),
              c.labyrinthe->donnees());
  return c;
}

}  // namespace tolvek::serie
