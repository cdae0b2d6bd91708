// The game's speed levels: 1 (slowest) .. 20 (no minimum turn length), each with its turn
// duration; level 10, the default, is 0.5 s. The game's + and - keys and the replay's move one
// level at a time and say so in the same words.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tolvek {

constexpr std::int32_t vitesse_min = 1;
constexpr std::int32_t vitesse_max = 20;
constexpr std::int32_t vitesse_defaut = 10;

// The turn duration of a level; a level outside 1 .. 20 raises erreur_intervalle.
std::chrono::nanoseconds tab_vitesses(std::int32_t indice_vitesse);

// The level as the console prints it: "10/20".
std::string niveau_vitesse(std::int32_t indice_vitesse);

// One + or - key: the level moves one step unless it is at its end already, and `ligne` is the
// console line that says which.
struct changement_vitesse {
  bool change;
  std::string ligne;
};
changement_vitesse augmente_vitesse(std::int32_t& indice_vitesse);
changement_vitesse diminue_vitesse(std::int32_t& indice_vitesse);

}  // namespace tolvek
