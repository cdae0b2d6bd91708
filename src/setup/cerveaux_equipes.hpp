// The teams' brains as the command line names them, checked before anything is played: every
// script read and run once (a file that cannot be a brain ends the program with status 1), and
// every team number checked against the robots file (status 2, a fault of the command line).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/cerveau_lua.hpp"
#include "engine/cerveaux_partie.hpp"
#include "formats/format_trace.hpp"

namespace tolvek {

struct choix_cerveau {
  std::int64_t equipe = 0;
  std::string fichier;
};

struct cerveaux_charges {
  struct cerveau {
    std::int64_t equipe = 0;
    std::shared_ptr<const programme_cerveau> programme;
  };
  std::vector<cerveau> equipes;  // in the order given

  // The line that refuses a team the robots file does not have, if any.
  std::optional<std::string> equipe_inconnue(std::int32_t nombre_equipes) const;
  // The game's brains, for a robots file of `nombre_equipes` teams, all of them known.
  cerveaux_partie pour_la_partie(std::int32_t nombre_equipes, bool echecs_sur_erreur) const;
  // The trace's block: the scripted teams in team order.
  std::vector<format_trace::cerveau_equipe> pour_la_trace() const;
  // What the results name for team `equipe`: its script, or the fixed rule.
  std::string nom_cerveau(std::int32_t equipe) const;
};

// Each script read and tried; raises erreur_cerveau, whose text names the file and Lua's
// message, for the first one that cannot be a brain.
cerveaux_charges charge_cerveaux(const std::vector<choix_cerveau>& choix, std::int64_t budget);

// The first line of a refused script's message; the second is the erreur_cerveau's text.
constexpr const char* titre_cerveau_refuse = "Le cerveau d'une equipe est refuse :";

// What the results name a team without a script by.
constexpr const char* nom_regle_fixe = "regle fixe";

}  // namespace tolvek
