/*
 * Guards the occupant and contents of maze cells, one cell per lock hold. A moving robot claims
 * its next cell with alloue_case, then gives up the old one with liberer_case.
 */
#include "engine/gestion_labyrinthe.hpp"

namespace tolvek {

bool acces_labyrinthe::alloue_case(std::int32_t numero_robot, const t_coordonnees& coordonnees) {
  sync::verrou v(verrou_de(coordonnees));
  t_case& c = labyrinthe_[coordonnees];
  if (c.aspect_physique == t_aspect_physique::mur || c.no_robot != 0) return false;
  c.no_robot = labyrinthe_.dims().numero_robot(numero_robot);
  return true;
}

void acces_labyrinthe::liberer_case(const t_coordonnees& coordonnees) {
  sync::verrou v(verrou_de(coordonnees));
  // The occupant is not compared with the caller, so only the robot holding the cell should have
  // it freed.
  labyrinthe_[coordonnees].no_robot = 0;
}

t_case acces_labyrinthe::retourne_case(const t_coordonnees& coordonnees) {
  sync::verrou v(verrou_de(coordonnees));
  return labyrinthe_[coordonnees];
}

void acces_labyrinthe::modifie_case(const t_coordonnees& coordonnees, const t_case& la_case) {
  sync::verrou v(verrou_de(coordonnees));
  t_case& c = labyrinthe_[coordonnees];
  verifie_naturel(la_case.no_robot);
  c = la_case;
}

t_case acces_labyrinthe::detruit_robot(const t_coordonnees& coordonnees) {
  sync::verrou v(verrou_de(coordonnees));
  t_case& c = labyrinthe_[coordonnees];
  c.no_robot = 0;
  // A generator on the cell survives the destruction and can still be picked up.
  if (c.objet_statique == t_objet_statique::rien)
    c.objet_statique = t_objet_statique::robot_detruis;
  return c;
}

}  // namespace tolvek
