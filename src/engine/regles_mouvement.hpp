// How far a robot sees, where its shot goes and where its advance takes it, as functions of the
// cells alone. The engine calls them with the stores' cells, under their locks as before; a check
// of a finished game calls them with what the trace and the two files tell.
#pragma once

#include <cstdint>

#include "engine/geometrie.hpp"
#include "game/jeu.hpp"

namespace tolvek {

struct t_vue {
  t_case case_vue;
  t_coordonnees coordonnees;
};

// The robot's own cell first, then `vision` cells ahead; the view stops on a generator, a wall
// or another robot. At the border it stays on the last cell. `case_en(c)` gives a cell.
template <class CaseEn>
constexpr t_vue vue_robot(const t_coordonnees& depart, t_direction direction, std::int64_t vision,
                          std::int64_t largeur, std::int64_t hauteur, std::int32_t numero,
                          CaseEn&& case_en) {
  t_vue v{.case_vue = {}, .coordonnees = depart};
  for (std::int64_t i = 0; i <= vision; ++i) {
    v.case_vue = case_en(v.coordonnees);
    if (v.case_vue.objet_statique == t_objet_statique::generateur ||
        v.case_vue.aspect_physique == t_aspect_physique::mur ||
        (v.case_vue.no_robot != 0 && v.case_vue.no_robot != numero))
      return v;
    if (!au_bord(largeur, hauteur, v.coordonnees, direction))
      v.coordonnees = voisine(v.coordonnees, direction);
  }
  return v;
}

// The robot a shot from `depart` towards `direction` hits, 0 for none: unlimited range from the
// next cell on, stopped by a wall or the border; generators and wrecks do not stop it.
template <class CaseEn>
constexpr std::int32_t victime_tir(const t_coordonnees& depart, t_direction direction,
                                   std::int64_t largeur, std::int64_t hauteur, CaseEn&& case_en) {
  t_coordonnees c = depart;
  while (true) {
    if (au_bord(largeur, hauteur, c, direction)) return 0;
    c = voisine(c, direction);
    const t_case k = case_en(c);
    if (k.aspect_physique == t_aspect_physique::mur) return 0;
    if (k.no_robot != 0) return k.no_robot;
  }
}

// An advance: up to `vitesse` steps ahead, each into a cell `entre(c)` lets the robot take; it
// stops at the border, at a cell refused, and on the first generator (`generateur(c)`).
template <class Entre, class Generateur>
constexpr void avance_robot(const t_coordonnees& depart, t_direction direction,
                            std::int64_t vitesse, std::int64_t largeur, std::int64_t hauteur,
                            Entre&& entre, Generateur&& generateur) {
  t_coordonnees c = depart;
  for (std::int64_t i = 0; i < vitesse; ++i) {
    if (au_bord(largeur, hauteur, c, direction)) return;
    c = voisine(c, direction);
    if (!entre(c)) return;
    if (generateur(c)) return;
  }
}

}  // namespace tolvek
