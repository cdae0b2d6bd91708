/*
 * Moves partie_ to the turn asked for, then hands back what that move printed and changed; both
 * methods refuse turns outside the trace before partie_ is touched.
 */
#include "replay/tours_partie.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tolvek::rejeu {

pas_rejeu tours_partie::suivant() {
  if (tour_courant() >= dernier_tour())
    throw std::out_of_range("pas de tour apres le tour " + std::to_string(tour_courant()));
  partie_.va_au_tour(partie_.tour() + 1);
  pas_rejeu pas{partie_.lignes_console(), partie_.cases_changees(), partie_.modifications()};
  // With 3 lines and a ranking of 5, min gives 3 and the resize leaves none, where the bare
  // subtraction would wrap.
  if (tour_courant() == dernier_tour())
    pas.lignes_console.resize(pas.lignes_console.size() -
                              std::min(pas.lignes_console.size(), lignes_classement_));
  return pas;
}

void tours_partie::va_au_tour(std::int64_t n, std::vector<t_coordonnees>& changees) {
  if (n < 0 || n > dernier_tour())
    throw std::out_of_range("tour " + std::to_string(n) + " hors de la trace");
  partie_.va_au_tour(static_cast<naturel>(n));
  const std::vector<t_coordonnees>& c = partie_.cases_changees();
  changees.insert(changees.end(), c.begin(), c.end());
}

}  // namespace tolvek::rejeu
