#include "serie/arbitre_fin.hpp"

#include "game/sortie_console.hpp"

namespace tolvek::serie {

arbitre_fin::arbitre_fin(moteur& jeu, std::optional<std::int64_t> limite_tours,
                         const std::atomic<bool>& interruption)
    : jeu_(jeu), limite_tours_(limite_tours), interruption_(interruption) {}

std::int32_t arbitre_fin::equipes_en_jeu() {
  std::int32_t equipes = 0;
  for (std::int32_t e = 1; e <= jeu_.dims.nombre_equipes(); ++e)
    if (jeu_.scores.nombre_robots(e) > 0) ++equipes;
  return equipes;
}

bool arbitre_fin::dernier_tour() {
  // An end the game reaches by itself at this poll is its end, even when an interruption came.
  if (equipes_en_jeu() < 2) {
    if (une_equipe_vue_) {
      cause_ = cause_fin::equipe_seule;
      return true;
    }
    une_equipe_vue_ = true;
  }
  // The counter holds the number of the turn about to be played.
  const auto tours_joues = static_cast<std::int64_t>(jeu_.compteur.valeur() - 1);
  if (limite_tours_ && tours_joues >= *limite_tours_) {
    cause_ = une_equipe_vue_ ? cause_fin::equipe_seule : cause_fin::limite_tours;
    return true;
  }
  // A console whose output has failed ends the game as the interactive one's user interface ends
  // it at its next key poll: nobody sees it any more.
  if (interruption_.load() || abandon_.load() || sortie_console::en_echec()) {
    cause_ = cause_fin::interruption;
    return true;
  }
  return false;
}

}  // namespace tolvek::serie
