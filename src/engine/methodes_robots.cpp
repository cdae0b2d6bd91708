#include "engine/methodes_robots.hpp"

#include <string>

namespace tolvek {

namespace {

struct pas {
  std::int32_t dx;
  std::int32_t dy;
};

pas pas_vers(t_direction direction) {
  switch (direction) {
    case t_direction::nord:
      return {0, -1};
    case t_direction::est:
      return {1, 0};
    case t_direction::sud:
      return {0, 1};
    case t_direction::ouest:
      return {-1, 0};
  }
  throw erreur_intervalle("t_direction");
}

// True when one step in `direction` would leave the maze.
bool au_bord(const dimensions& dims, const t_coordonnees& c, t_direction direction) {
  const pas p = pas_vers(direction);
  const std::int64_t x = static_cast<std::int64_t>(c.x) + p.dx;
  const std::int64_t y = static_cast<std::int64_t>(c.y) + p.dy;
  return x < 1 || x > dims.largeur_labyrinthe() || y < 1 || y > dims.hauteur_labyrinthe();
}

// Callers test au_bord first, so the result is always inside the maze.
t_coordonnees voisine(const t_coordonnees& c, t_direction direction) {
  const pas p = pas_vers(direction);
  return {c.x + p.dx, c.y + p.dy};
}

t_direction opposee(t_direction direction) {
  switch (direction) {
    case t_direction::nord:
      return t_direction::sud;
    case t_direction::est:
      return t_direction::ouest;
    case t_direction::sud:
      return t_direction::nord;
    case t_direction::ouest:
      return t_direction::est;
  }
  throw erreur_intervalle("t_direction");
}

t_direction apres_virage(t_direction direction, t_sens_rotation sens) {
  const bool droite = sens == t_sens_rotation::droite;
  switch (direction) {
    case t_direction::nord:
      return droite ? t_direction::est : t_direction::ouest;
    case t_direction::est:
      return droite ? t_direction::sud : t_direction::nord;
    case t_direction::sud:
      return droite ? t_direction::ouest : t_direction::est;
    case t_direction::ouest:
      return droite ? t_direction::nord : t_direction::sud;
  }
  throw erreur_intervalle("t_direction");
}

// Distance from `depuis` to `vers` counted along `direction` (negative when behind).
std::int64_t distance_devant(const t_coordonnees& depuis, const t_coordonnees& vers,
                             t_direction direction) {
  switch (direction) {
    case t_direction::est:
      return static_cast<std::int64_t>(vers.x) - depuis.x;
    case t_direction::ouest:
      return static_cast<std::int64_t>(depuis.x) - vers.x;
    case t_direction::nord:
      return static_cast<std::int64_t>(depuis.y) - vers.y;
    case t_direction::sud:
      return static_cast<std::int64_t>(vers.y) - depuis.y;
  }
  throw erreur_intervalle("t_direction");
}

// The lifetime of a destroyed robot is recorded as a positive natural.
std::int32_t tour_positif(t_compteur_tour tour) {
  if (tour < 1 || tour > static_cast<t_compteur_tour>(naturel_max))
    throw erreur_intervalle("nombre_tours " + std::to_string(tour) + " hors de 1.." +
                            std::to_string(naturel_max));
  return static_cast<std::int32_t>(tour);
}

}  // namespace

methodes::methodes(const dimensions& dims, acces_labyrinthe& labyrinthe,
                   acces_donnees_robots& robots, acces_stockage_actions& actions,
                   acces_scores& scores, acces_compteur& compteur, gen_booleen& generateur)
    : dims_(dims),
      labyrinthe_(labyrinthe),
      robots_(robots),
      actions_(actions),
      scores_(scores),
      compteur_(compteur),
      generateur_(generateur) {}

void methodes::voir(std::int32_t numero_robot, t_case& case_vu, t_coordonnees& coord_case) {
  const t_donnees_robot robot = robots_.donnees(numero_robot);
  coord_case = robot.coordonnees;
  // The robot's own cell comes first, then `vision` cells ahead.
  for (std::int64_t i = 0; i <= robot.vision; ++i) {
    case_vu = labyrinthe_.retourne_case(coord_case);
    if (case_vu.objet_statique == t_objet_statique::generateur ||
        case_vu.aspect_physique == t_aspect_physique::mur ||
        (case_vu.no_robot != 0 && case_vu.no_robot != numero_robot))
      return;
    if (!au_bord(dims_, coord_case, robot.direction))
      coord_case = voisine(coord_case, robot.direction);
  }
}

t_action methodes::analyse(std::int32_t numero_robot, const t_case& case_vu,
                           const t_coordonnees& coord_case, bool est_attaque,
                           t_direction direction_attaque) {
  const t_donnees_robot robot = robots_.donnees(numero_robot);
  const std::int64_t difference_case =
      distance_devant(robot.coordonnees, coord_case, robot.direction);
  const auto virage_au_hasard = [this] {
    return generateur_.rand_booleen() ? t_action::tourner_droite : t_action::tourner_gauche;
  };

  if (case_vu.objet_statique == t_objet_statique::generateur && difference_case == 0) {
    actions_.raz_compteur_avance(numero_robot);
    return t_action::prendre_generateur;
  }
  if (case_vu.no_robot != 0 && robots_.numero_equipe(case_vu.no_robot) != robot.equipe) {
    actions_.raz_compteur_avance(numero_robot);
    return t_action::tirer_devant;
  }
  if (est_attaque) {
    actions_.raz_compteur_avance(numero_robot);
    // Only the compass side of the hit matters, not the robot's own facing.
    switch (direction_attaque) {
      case t_direction::est:
        return t_action::tourner_droite;
      case t_direction::ouest:
        return t_action::tourner_gauche;
      case t_direction::sud:
        return t_action::tourner_gauche;
      case t_direction::nord:
        return t_action::tirer_devant;
    }
    throw erreur_intervalle("t_direction");
  }
  if (difference_case == 1 &&
      (case_vu.aspect_physique == t_aspect_physique::mur || case_vu.no_robot != 0)) {
    actions_.raz_compteur_avance(numero_robot);
    return virage_au_hasard();
  }
  if (actions_.compteur_avance(numero_robot) == avances_avant_virage) {
    actions_.raz_compteur_avance(numero_robot);
    return virage_au_hasard();
  }
  actions_.incremente_compteur_avance(numero_robot);
  return t_action::avancer;
}

void methodes::avancer(std::int32_t numero_robot) {
  const t_donnees_robot robot = robots_.donnees(numero_robot);
  t_coordonnees ancienne_coord = robot.coordonnees;
  t_coordonnees nouvelle_coord = robot.coordonnees;
  for (std::int64_t i = 0; i < robot.vitesse; ++i) {
    if (au_bord(dims_, nouvelle_coord, robot.direction)) return;
    nouvelle_coord = voisine(nouvelle_coord, robot.direction);
    // Claim the new cell before freeing the old one: the robot always holds a cell, and nobody
    // can slip into either of the two meanwhile.
    if (!labyrinthe_.alloue_case(numero_robot, nouvelle_coord)) return;
    labyrinthe_.liberer_case(ancienne_coord);
    robots_.coordonnees(numero_robot, nouvelle_coord);
    ancienne_coord = nouvelle_coord;
    if (labyrinthe_.retourne_case(nouvelle_coord).objet_statique == t_objet_statique::generateur)
      return;
  }
}

void methodes::tire_devant(std::int32_t numero_robot) {
  const t_donnees_robot tireur = robots_.donnees(numero_robot);
  t_coordonnees coord_balle = tireur.coordonnees;
  std::int32_t victime = 0;
  // Unlimited range from the next cell on; generators and wrecks do not stop the shot.
  while (victime == 0) {
    if (au_bord(dims_, coord_balle, tireur.direction)) return;
    coord_balle = voisine(coord_balle, tireur.direction);
    const t_case case_balle = labyrinthe_.retourne_case(coord_balle);
    if (case_balle.aspect_physique == t_aspect_physique::mur) return;
    victime = case_balle.no_robot;
  }

  // Under the hit reservation, maybe run by the shooter holding it: only store calls, no state
  // of the calling thread.
  scores_.traite_coup([&] {
    // retire_energie reads and lowers the energy in one step, so a pick-up by the victim at the
    // same moment is never lost; a victim already at 0 is left alone.
    const acces_donnees_robots::resultat_coup coup =
        robots_.retire_energie(victime, robots_.force(numero_robot));
    if (coup.avant == 0) return;
    if (coup.apres == 0) {
      scores_.nouveau_robot_detruis(victime, tour_positif(valeur()));
      scores_.augmente_scores(victime, numero_robot);
    } else {
      actions_.attaque(victime, opposee(tireur.direction));
    }
  });
}

void methodes::tourne(std::int32_t numero_robot, t_sens_rotation sens) {
  robots_.direction(numero_robot, apres_virage(robots_.direction(numero_robot), sens));
}

void methodes::prend_generateur(std::int32_t numero_robot) {
  labyrinthe_.modifie_case(robots_.coordonnees(numero_robot),
                           {t_aspect_physique::espace_libre, t_objet_statique::rien, numero_robot});
  robots_.ajoute_energie(numero_robot, energie_generateur);
}

t_compteur_tour methodes::valeur() { return compteur_.valeur(); }

}  // namespace tolvek
