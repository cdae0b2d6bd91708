// The end of a game played without a user, decided on the supervisor's thread at each control
// poll (tache_superviseur::definir_arret_automatique), so the stop turn is the one decided,
// whatever the turn duration. The game ends:
// - once fewer than two teams have a robot left. The robots of a turn may still be playing when
//   the next turn's poll looks, so a destruction is seen at the poll after its turn or at the one
//   after that; the turn after the poll that saw it is still played, so the robots destroyed
//   leave their wrecks and say so, as in the interactive game, whose end test comes later still;
// - after exactly `limite_tours` turns;
// - at the first poll after `interruption` is raised, after abandonner(), or once a write to the
//   console has failed (sortie_console), unless the game ends there by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/moteur.hpp"
#include "serie/resultat_partie.hpp"

namespace tolvek::serie {

class arbitre_fin {
 public:
  // `jeu` and `interruption` must outlive the game.
  arbitre_fin(moteur& jeu, std::optional<std::int64_t> limite_tours,
              const std::atomic<bool>& interruption);
  arbitre_fin(const arbitre_fin&) = delete;
  arbitre_fin& operator=(const arbitre_fin&) = delete;

  // At the poll of the turn about to be played: true when that turn is the stop turn.
  bool dernier_tour();
  // From any thread: the game is to end at the next poll, counted as interrupted.
  void abandonner() { abandon_.store(true); }
  // Once the supervisor has ended: why the game ended; an interruption when it ended otherwise
  // (before its start, or on a failure).
  cause_fin cause() const { return cause_.value_or(cause_fin::interruption); }

 private:
  std::int32_t equipes_en_jeu();

  moteur& jeu_;
  const std::optional<std::int64_t> limite_tours_;
  const std::atomic<bool>& interruption_;
  std::atomic<bool> abandon_{false};
  // The supervisor's thread only, then read once it has ended.
  bool une_equipe_vue_ = false;
  std::optional<cause_fin> cause_;
};

}  // namespace tolvek::serie
