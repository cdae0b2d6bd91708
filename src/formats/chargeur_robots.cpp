#include "formats/chargeur_robots.hpp"

#include <string>
#include <utility>
#include <vector>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/fin_programme.hpp"
#include "formats/lecteur.hpp"

namespace tolvek {

namespace {

// The layout the messages assume: 8 header lines, the counts, the robots per team, then one
// line per robot, so robot k is on line k + 10 whatever the real layout.
constexpr std::int64_t decalage_ligne_robot = 10;

constexpr std::string_view nom_par_defaut = "INCONNU ";

[[noreturn]] void erreur_nombres(std::ostream& sortie) {
  sortie << " Erreur :  Le nombre de robots ou d'equipes ne sont pas\n"
            "           corrects (dans le fichier des robots)\n";
  throw FIN_PROGRAMME();
}

[[noreturn]] void erreur_somme(std::ostream& sortie) {
  sortie << " Erreur :  La somme des robots de chaque equipe ne cor-\n"
            "           respond pas au nombre de robots de la partie.\n"
            "           (dans le fichier des robots)\n";
  throw FIN_PROGRAMME();
}

// The robot being read, for the line number of its messages.
class ligne_robot {
 public:
  ligne_robot(std::ostream& sortie, std::int64_t no_robot) : sortie_(sortie), no_(no_robot) {}

  [[noreturn]] void erreur(std::string_view raison) const {
    sortie_ << " Erreur :  La ligne " << no_ + decalage_ligne_robot
            << " du fichier des robots est incorrecte :\n           " << raison << '\n';
    throw FIN_PROGRAMME();
  }

  // An integer of the description, at least `minimum` and at most `maximum`.
  std::int32_t nombre(lecteur& fichier, std::int32_t minimum, std::int32_t maximum) const {
    try {
      const std::int32_t valeur = fichier.lit_entier();
      if (valeur < minimum || valeur > maximum) erreur("Nombre(s) invalide(s)");
      return valeur;
    } catch (const erreur_donnees&) {
      erreur("Nombre(s) invalide(s)");
    }
  }

 private:
  std::ostream& sortie_;
  std::int64_t no_;
};

// The rest of the line after the sixth number: blanks skipped, then at most 8 characters.
t_nom_robot lit_nom(lecteur& fichier) {
  int c = fichier.regarde();
  for (; c == ' '; c = fichier.regarde()) fichier.avance();
  if (c == lecteur::fin || c == '\n') return nom_robot(nom_par_defaut);
  std::string nom;
  for (; nom.size() < t_nom_robot{}.size() && c != lecteur::fin && c != '\n';
       c = fichier.regarde()) {
    nom.push_back(static_cast<char>(c));
    fichier.avance();
  }
  // Characters after the 8th stay unread: they are the next thing read.
  return nom_robot(nom);
}

}  // namespace

nombres_robots_equipes lit_nb_robots_et_equipes(std::istream& fichier_robots,
                                                std::ostream& sortie) {
  lecteur fichier(fichier_robots);
  try {
    saute_entete(fichier);
    const std::int32_t nombre_robots = fichier.lit_entier();
    if (nombre_robots < 1) erreur_nombres(sortie);
    const std::int32_t nombre_equipes = fichier.lit_entier();
    if (nombre_equipes < 1) erreur_nombres(sortie);
    return {nombre_robots, nombre_equipes};
  } catch (const fin_fichier&) {
    erreur_nombres(sortie);
  } catch (const erreur_donnees&) {
    erreur_nombres(sortie);
  }
}

t_tab_nombre_robots_equipe lit_nb_robots_par_equipes(std::istream& fichier_robots,
                                                     const dimensions& dims, std::ostream& sortie) {
  lecteur fichier(fichier_robots);
  // Grown as the counts are read: a declared number of teams costs nothing before its counts
  // are in the file.
  std::vector<naturel> nombre_robots_initial;
  std::int64_t total = 0;
  try {
    for (std::int32_t equipe = 1; equipe <= dims.nombre_equipes(); ++equipe) {
      const std::int32_t nombre = fichier.lit_entier();
      if (nombre < 0) erreur_somme(sortie);
      nombre_robots_initial.push_back(nombre);
      total += nombre;
    }
  } catch (const fin_fichier&) {
    sortie << " Erreur :  Le fichier des robots n'est pas complet!\n";
    throw FIN_PROGRAMME();
  } catch (const erreur_donnees&) {
    // A count that is not a number is reported like a wrong sum.
    erreur_somme(sortie);
  }
  if (total != dims.nombre_robots()) erreur_somme(sortie);
  return t_tab_nombre_robots_equipe(std::move(nombre_robots_initial));
}

std::unique_ptr<t_tab_donnees_robots> cree_tab_donnees_robots(
    std::istream& fichier_robots, const t_tab_nombre_robots_equipe& nombre_robots_initial,
    const t_labyrinthe& labyrinthe, std::ostream& sortie) {
  const dimensions& dims = labyrinthe.dims();
  // Grown robot after robot, as for the team counts: the table costs what the file holds.
  std::vector<t_donnees_robot> robots;
  // One mark per maze cell, in the maze's own order, set once a robot takes the cell: each new
  // robot is checked against all the earlier ones in one look, whatever their number. A bit a
  // cell is a 64th of the maze itself.
  std::vector<bool> occupees(labyrinthe.nombre_cases());
  const auto rang = [&](const t_coordonnees& c) {
    return static_cast<std::size_t>(c.y - 1) * static_cast<std::size_t>(dims.largeur_labyrinthe()) +
           static_cast<std::size_t>(c.x - 1);
  };
  lecteur fichier(fichier_robots);
  std::int64_t no_robot = 1;
  try {
    for (std::int32_t equipe = 1; equipe <= nombre_robots_initial.taille(); ++equipe) {
      for (naturel n = 0; n < nombre_robots_initial[equipe]; ++n, ++no_robot) {
        const ligne_robot ligne(sortie, no_robot);
        t_donnees_robot robot{};
        robot.coordonnees.x = ligne.nombre(fichier, 1, dims.largeur_labyrinthe());
        robot.coordonnees.y = ligne.nombre(fichier, 1, dims.hauteur_labyrinthe());
        const std::size_t rang_case = rang(robot.coordonnees);
        if (occupees[rang_case]) ligne.erreur("Coordonnees deja prise par un robot");
        // A generator or a wreck under the robot is fine; only walls are refused.
        if (labyrinthe[robot.coordonnees].aspect_physique == t_aspect_physique::mur)
          ligne.erreur("Le robot sera place sur un mur");
        robot.energie = ligne.nombre(fichier, 0, naturel_max);
        robot.force = ligne.nombre(fichier, 0, naturel_max);
        robot.vision = ligne.nombre(fichier, 0, naturel_max);
        robot.vitesse = ligne.nombre(fichier, 0, naturel_max);
        robot.nom = lit_nom(fichier);
        robot.equipe = equipe;
        // The file gives no facing; every robot starts facing north.
        robot.direction = t_direction::nord;
        robots.push_back(robot);
        occupees[rang_case] = true;
      }
    }
  } catch (const fin_fichier&) {
    sortie << " Erreur :  Le fichier des robots n'est pas complet,\n"
              "           il n'y a pas assez de robots decrits.\n";
    throw FIN_PROGRAMME();
  }
  return std::make_unique<t_tab_donnees_robots>(std::move(robots));
}

}  // namespace tolvek
