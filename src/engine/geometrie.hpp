// Steps on the maze's grid, shared by the engine's actions and by whoever checks them afterwards.
#pragma once

#include <cstdint>

#include "game/jeu.hpp"

namespace tolvek {

struct pas {
  std::int32_t dx;
  std::int32_t dy;
};

constexpr pas pas_vers(t_direction direction) {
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

// True when one step in `direction` would leave a maze of `largeur` x `hauteur` cells.
constexpr bool au_bord(std::int64_t largeur, std::int64_t hauteur, const t_coordonnees& c,
                       t_direction direction) {
  const pas p = pas_vers(direction);
  const std::int64_t x = static_cast<std::int64_t>(c.x) + p.dx;
  const std::int64_t y = static_cast<std::int64_t>(c.y) + p.dy;
  return x < 1 || x > largeur || y < 1 || y > hauteur;
}

// Callers test au_bord first, so the result is always inside the maze.
constexpr t_coordonnees voisine(const t_coordonnees& c, t_direction direction) {
  const pas p = pas_vers(direction);
  return {c.x + p.dx, c.y + p.dy};
}

constexpr t_direction opposee(t_direction direction) {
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

constexpr t_direction apres_virage(t_direction direction, t_sens_rotation sens) {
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
constexpr std::int64_t distance_devant(const t_coordonnees& depuis, const t_coordonnees& vers,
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

}  // namespace tolvek
