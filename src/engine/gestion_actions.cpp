/*
 * Holds what robots must remember between turns: a pending hit and a run of advances. A shooter's
 * attaque leaves the hit in the victim's slots, where it waits until est_attaque consumes it.
 */
#include "engine/gestion_actions.hpp"

namespace tolvek {

acces_stockage_actions::acces_stockage_actions(std::int32_t nombre_robots)
    : tab_etat_attaque_(nombre_robots, 0),
      tab_direction_attaque_(nombre_robots, t_direction::nord),
      tab_compteurs_avance_(nombre_robots, 0) {}

void acces_stockage_actions::attaque(std::int32_t n, t_direction direction) {
  sync::verrou v(verrou_de(n));
  std::uint8_t& drapeau = tab_etat_attaque_[n];
  // A second hit before the victim reads replaces the side: nord then est is reported once, as
  // est.
  tab_direction_attaque_[n] = direction;
  drapeau = 1;
}

void acces_stockage_actions::est_attaque(std::int32_t n, bool& resultat, t_direction& direction) {
  sync::verrou v(verrou_de(n));
  std::uint8_t& drapeau = tab_etat_attaque_[n];
  resultat = drapeau != 0;
  direction = tab_direction_attaque_[n];
  drapeau = 0;
}

void acces_stockage_actions::incremente_compteur_avance(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  naturel& compteur = tab_compteurs_avance_[n];
  // Adding in 64 bits lets the check see a sum one past the largest natural.
  compteur = verifie_naturel(static_cast<std::int64_t>(compteur) + 1);
}

naturel acces_stockage_actions::compteur_avance(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  return tab_compteurs_avance_[n];
}

void acces_stockage_actions::raz_compteur_avance(std::int32_t n) {
  sync::verrou v(verrou_de(n));
  tab_compteurs_avance_[n] = 0;
}

}  // namespace tolvek
