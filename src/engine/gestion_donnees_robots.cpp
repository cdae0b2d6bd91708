/*
 * Reads and writes robot records in a table owned elsewhere, one record per lock hold. Setters
 * validate the new value before locking, so a rejected one leaves the record as it was. Energy
 * also has two combined read-and-write operations, because a getter followed by a setter would
 * release the lock in between and could overwrite another thread's change.
 */
#include "engine/gestion_donnees_robots.hpp"

namespace tolvek {

t_nom_robot acces_donnees_robots::nom(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).nom;
}
std::int32_t acces_donnees_robots::numero_equipe(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).equipe;
}
t_coordonnees acces_donnees_robots::coordonnees(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).coordonnees;
}
t_direction acces_donnees_robots::direction(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).direction;
}
naturel acces_donnees_robots::energie(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).energie;
}
naturel acces_donnees_robots::force(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).force;
}
naturel acces_donnees_robots::vision(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).vision;
}
naturel acces_donnees_robots::vitesse(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n).vitesse;
}

void acces_donnees_robots::coordonnees(std::int32_t n, const t_coordonnees& c) {
  dims_.verifie(c);
  sync::verrou v(verrou_de(n));
  robot(n).coordonnees = c;
}
void acces_donnees_robots::direction(std::int32_t n, t_direction d) {
  sync::verrou v(verrou_de(n));
  robot(n).direction = d;
}
void acces_donnees_robots::energie(std::int32_t n, std::int64_t valeur) {
  const naturel e = verifie_naturel(valeur);
  sync::verrou v(verrou_de(n));
  robot(n).energie = e;
}
void acces_donnees_robots::force(std::int32_t n, std::int64_t valeur) {
  const naturel f = verifie_naturel(valeur);
  sync::verrou v(verrou_de(n));
  robot(n).force = f;
}
void acces_donnees_robots::vision(std::int32_t n, std::int64_t valeur) {
  const naturel w = verifie_naturel(valeur);
  sync::verrou v(verrou_de(n));
  robot(n).vision = w;
}
void acces_donnees_robots::vitesse(std::int32_t n, std::int64_t valeur) {
  const naturel s = verifie_naturel(valeur);
  sync::verrou v(verrou_de(n));
  robot(n).vitesse = s;
}

// The pair returned tells the caller which hit destroyed the robot. With energy 30 and two hits of
// 20, the first gets {30, 10} and the second {10, 0}; a third gets {0, 0} and has nothing to
// report.
acces_donnees_robots::resultat_coup acces_donnees_robots::retire_energie(std::int32_t n,
                                                                         naturel force) {
  sync::verrou v(verrou_de(n));
  t_donnees_robot& r = robot(n);
  const naturel avant = r.energie;
  if (avant > 0) r.energie = force >= avant ? 0 : avant - force;
  return {avant, r.energie};
}

// The gain is compared with the room left before anything is added, so the sum cannot overflow. At
// naturel_max - 5, a gain of 4 is added, while 5 or more gives naturel_max.
void acces_donnees_robots::ajoute_energie(std::int32_t n, naturel gain) {
  verifie_naturel(gain);
  sync::verrou v(verrou_de(n));
  t_donnees_robot& r = robot(n);
  if (r.energie == 0) return;
  // Saturates: a robot at the top of the natural range keeps playing with what it has.
  r.energie = gain >= naturel_max - r.energie ? naturel_max : r.energie + gain;
}

// Separate getter calls could mix a position from before another thread's change with a direction
// from after it.
t_donnees_robot acces_donnees_robots::donnees(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return robot(n);
}

}  // namespace tolvek
