// Runs the loaders on files given as text, in the main program's order, and keeps what they
// printed: the maze's size and cells, then (when a robots file is given) its counts, robots per
// team and robot table.
#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fin_programme.hpp"
#include "game/jeu.hpp"

namespace tolvek::essai {

// Eight header lines of any content.
inline const std::string entete = "l1\nl2\n\nl4 12 13\n#####\nl6\nl7\nl8\n";

// Lines joined with their line ends.
inline std::string lignes(const std::vector<std::string>& l) {
  std::string texte;
  for (const std::string& ligne : l) texte += ligne + "\n";
  return texte;
}

// The same text with CR LF line ends.
inline std::string en_cr_lf(const std::string& texte) {
  std::string r;
  for (char c : texte) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

struct chargement {
  std::string sortie;          // everything the loaders printed
  bool fin_programme = false;  // a loader ended with FIN_PROGRAMME
  std::unique_ptr<dimensions> dims;
  std::unique_ptr<t_labyrinthe> labyrinthe;
  t_tab_nombre_robots_equipe nombre_robots_initial;
  std::unique_ptr<t_tab_donnees_robots> robots;

  // The maze drawn back as its file characters.
  std::vector<std::string> plan() const {
    std::vector<std::string> p;
    for (std::int32_t y = 1; y <= dims->hauteur_labyrinthe(); ++y) {
      std::string ligne;
      for (std::int32_t x = 1; x <= dims->largeur_labyrinthe(); ++x) {
        const t_case& c = (*labyrinthe)(x, y);
        ligne += c.aspect_physique == t_aspect_physique::mur           ? '#'
                 : c.objet_statique == t_objet_statique::generateur    ? 'G'
                 : c.objet_statique == t_objet_statique::robot_detruis ? 'T'
                                                                       : ' ';
      }
      p.push_back(ligne);
    }
    return p;
  }
};

// With no robots file, the robot counts are 1 and 1 and only the maze is loaded.
inline chargement charge(const std::string& fichier_labyrinthe,
                         const std::optional<std::string>& fichier_robots = std::nullopt) {
  chargement r;
  std::ostringstream sortie;
  std::istringstream lab(fichier_labyrinthe);
  std::istringstream rob(fichier_robots.value_or(""));
  try {
    const taille_labyrinthe taille = lit_taille_labyrinthe(lab, sortie);
    const nombres_robots_equipes nombres =
        fichier_robots ? lit_nb_robots_et_equipes(rob, sortie) : nombres_robots_equipes{1, 1};
    r.dims = std::make_unique<dimensions>(taille.hauteur, taille.largeur, nombres.nombre_robots,
                                          nombres.nombre_equipes);
    r.labyrinthe = cree_lab(lab, *r.dims, sortie);
    if (fichier_robots) {
      r.nombre_robots_initial = lit_nb_robots_par_equipes(rob, *r.dims, sortie);
      r.robots = cree_tab_donnees_robots(rob, r.nombre_robots_initial, *r.labyrinthe, sortie);
    }
  } catch (const FIN_PROGRAMME&) {
    r.fin_programme = true;
  }
  r.sortie = sortie.str();
  return r;
}

}  // namespace tolvek::essai
