#include "game/compteur_tour.hpp"

namespace tolvek {

void acces_compteur::incremente() {
  {
    sync::verrou v(m_);
    ++compteur_;
  }
  cv_change_.notify_all();  // nobody waiting costs no wake-up
}

void acces_compteur::attendre_changement(t_compteur_tour vu) {
  sync::verrou v(m_);
  v.attendre_que(cv_change_, [&]() REQUIRES(m_) { return compteur_ != vu; });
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
