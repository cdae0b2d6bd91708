// What each cell of the window's maze area shows, as last drawn. A cell's pixels depend only on
// its own last drawing, and that only on whether the cell is a wall, the colour of the robot on
// it, or else the object lying on it; so a drawing that would show what the cell shows already
// can be left out and the picture stays the same. When few robots move, most of a turn's
// drawings are such. Cells outside the area are never recorded, so they are always drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "game/jeu.hpp"
#include "tasks/couleurs_equipes.hpp"

namespace tolvek {

class cases_dessinees {
 public:
  cases_dessinees() = default;
  // The area of columns 1 .. largeur and lines 1 .. hauteur, nothing drawn yet; robot n is
  // drawn in couleur_robot[n].
  cases_dessinees(std::int32_t largeur, std::int32_t hauteur, t_couleurs_robots couleur_robot);

  // Whether drawing `contenu` at `c` would change what the window shows there. If so, records
  // it as what the cell shows. A robot number outside the table raises erreur_intervalle.
  bool change(const t_coordonnees& c, const t_case& contenu);

 private:
  static constexpr std::uint8_t jamais_dessinee = 0xFF;
  std::uint8_t apparence(const t_case& contenu) const;

  std::int32_t largeur_ = 0;
  std::int32_t hauteur_ = 0;
  t_couleurs_robots couleur_robot_;
  std::vector<std::uint8_t> vues_;  // cell (x, y) at (y - 1) * largeur + x - 1
};

}  // namespace tolvek
