#include "serie/donnees_partie.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fin_programme.hpp"

namespace tolvek::serie {

namespace {

// A directory opens like a file but cannot be read as one.
bool ouvre_en_lecture(std::ifstream& fichier, const std::string& nom) {
  std::error_code erreur;
  if (std::filesystem::is_directory(nom, erreur)) return false;
  fichier.open(nom, std::ios::in | std::ios::binary);
  return fichier.is_open();
}

}  // namespace

donnees_partie charge_donnees(const std::string& fichier_labyrinthe,
                              const std::string& fichier_robots, std::ostream& sortie) {
  std::ifstream labyrinthe, robots;
  if (!ouvre_en_lecture(labyrinthe, fichier_labyrinthe)) {
    sortie << " Erreur :  Le fichier du labyrinthe n'existe pas ou le\n"
              "           disque est corrompu!\n";
    throw FIN_PROGRAMME();
  }
  if (!ouvre_en_lecture(robots, fichier_robots)) {
    sortie << " Erreur :  Le fichier des robots n'existe pas ou le\n"
              "           disque est corrompu!\n";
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
  std::copy_n(donnees.labyrinthe->donnees(), donnees.labyrinthe->nombre_cases(),
              c.labyrinthe->donnees());
  return c;
}

}  // namespace tolvek::serie
