// What one game without questions leaves: how it ended, after how many turns, and each team's
// figures, read from the score store once every thread of the game has ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek::serie {

enum class cause_fin {
  equipe_seule,  // fewer than two teams had a robot left
  limite_tours,  // --tours reached with two teams or more still playing
  interruption   // SIGINT, SIGTERM or a failed console: ended at the end of a turn, like the stop
                 // key
};

// Its word in the results file.
std::string_view image(cause_fin cause);

struct resultat_equipe {
  std::int32_t numero = 0;
  std::string nom{};
  std::int32_t robots_depart = 0;
  std::int32_t survivants = 0;
  std::int32_t destructions = 0;  // enemy robots destroyed by the team
  // The turn in which the team's last destroyed robot was destroyed; none when it lost none.
  std::optional<std::int64_t> tour_dernier_mort{};
  std::string cerveau = "regle fixe";  // the team's script, or the fixed rule
  std::int64_t echecs_cerveau = 0;     // the script's failed decisions
};

struct resultat_partie {
  std::int64_t numero = 0;
  std::uint64_t graine = 0;  // the game's own seed: given back to a single game, it replays it
  std::int64_t tours = 0;    // turns played, the stop turn left out
  cause_fin cause = cause_fin::limite_tours;
  std::vector<resultat_equipe> equipes;  // team 1 first
  bool trace_complete = true;            // false when a write to the game's trace failed
  // From the engine's creation to the release of its threads, and from there to their end.
  std::chrono::nanoseconds mise_en_place{0};
  std::chrono::nanoseconds jeu{0};

  // The team the game was won by: the only team left with robots at the end of a game ended that
  // way. None after a turn limit or an interruption, or when no team is left.
  std::optional<std::int32_t> vainqueur() const;
};

// What the program shows for team `numero`: the robots file names no team.
std::string nom_equipe(std::int32_t numero);

}  // namespace tolvek::serie
