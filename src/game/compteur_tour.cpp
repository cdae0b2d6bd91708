#include "game/compteur_tour.hpp"

namespace tolvek {

void acces_compteur::incremente() {
  sync::verrou v(m_);
  ++compteur_;
}

t_compteur_tour acces_compteur::valeur() {
  sync::verrou v(m_);
  return compteur_;
}

acces_compteur& compteur_tour::acces() {
  static acces_compteur compteur;
  return compteur;
}

}  // namespace tolvek
