// The rankings of the end of the game: one entry per robot or team with two keys, sorted in
// decreasing order of the keys and given place numbers (equal keys share a place: 1, 1, 2).
#pragma once

#include <cstdint>

#include "engine/gestion_scores.hpp"
#include "game/jeu.hpp"

namespace tolvek {

struct t_rand {
  naturel no_podium = 0;  // set by tri_classement
  std::int32_t no_obj = 1;
  naturel score_prioritaire = 0;
  naturel score_secondaire = 0;

  friend bool operator==(const t_rand&, const t_rand&) = default;
};

using t_tab_classement = t_tableau<t_rand>;

// The second key of a robot that was never destroyed: it ranks ahead of every destroyed one.
constexpr naturel duree_en_vie = naturel_max;

// Fills the robot ranking (entry i: robot i, its kills, the turn it was destroyed in or
// duree_en_vie) and the team ranking (entry e: team e, its kills, its robots left), one store
// call per value, robots first.
void init_classements(const dimensions& dims, acces_scores& scores,
                      t_tab_classement& classement_robots, t_tab_classement& classement_equipes);

// Sorts by an exchange pass per position (not a stable sort: among equal keys the order is the
// one the exchanges leave, and the printed rankings depend on it) and numbers the places.
void tri_classement(t_tab_classement& classement);

}  // namespace tolvek
