#include "game/compteur_tour.hpp"

#include <cstdint>

namespace tolvek {

void acces_compteur::incremente() {
  bool reveil = false;
  {
    sync::verrou v(m_);
    ++compteur_;
    if (attendue_ && atteinte(cible_)) {
      // Every observer wakes; those waiting further on set the next nearest value.
      attendue_ = false;
      ++reveils_;
      reveil = true;
    }
  }
  if (reveil) cv_change_.notify_all();
}

void acces_compteur::attendre_valeur(t_compteur_tour cible) {
  sync::verrou v(m_);
  while (!atteinte(cible)) {
    if (!attendue_ || avant(cible, cible_)) cible_ = cible;
    attendue_ = true;
    const std::uint64_t reveils = reveils_;
    v.attendre_que(cv_change_, [&]() REQUIRES(m_) { return reveils_ != reveils; });
  }
}

// Modulo 2**64, as the counter runs: a comes before b when b is at most 2**63 increments on.
bool acces_compteur::avant(t_compteur_tour a, t_compteur_tour b) {
  return static_cast<std::int64_t>(a - b) < 0;
}

bool acces_compteur::atteinte(t_compteur_tour cible) const { return !avant(compteur_, cible); }

t_compteur_tour acces_compteur::valeur() {
  sync::verrou v(m_);
  return compteur_;
}

acces_compteur& compteur_tour::acces() {
  static acces_compteur compteur;
  return compteur;
}

}  // namespace tolvek
