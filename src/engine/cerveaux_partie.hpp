// The brains of one game's teams: for each team its script, or none for the fixed rule; where a
// failing decision is told; and the failures counted per team for the game's results. Set before
// the game's threads start and read-only afterwards, the counters apart.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/cerveau_lua.hpp"

namespace tolvek {

struct cerveaux_partie {
  // Index team - 1; empty or shorter: the fixed rule for the teams left out.
  std::vector<std::shared_ptr<const programme_cerveau>> par_equipe;
  // True in the modes without questions: failures go to the error output. Otherwise they are
  // lines of the console, written inside its reservation like the robots' messages.
  bool echecs_sur_erreur = false;

  const programme_cerveau* de(std::int32_t equipe) const {
    const auto i = static_cast<std::size_t>(equipe - 1);
    return equipe >= 1 && i < par_equipe.size() ? par_equipe[i].get() : nullptr;
  }
  std::shared_ptr<const programme_cerveau> partage(std::int32_t equipe) const {
    const auto i = static_cast<std::size_t>(equipe - 1);
    return equipe >= 1 && i < par_equipe.size() ? par_equipe[i] : nullptr;
  }
  bool un_au_moins() const {
    for (const auto& p : par_equipe)
      if (p) return true;
    return false;
  }
};

// The failed decisions of each team in one game, counted by its robots' threads.
class echecs_cerveaux {
 public:
  explicit echecs_cerveaux(std::int32_t nombre_equipes)
      : compteurs_(static_cast<std::size_t>(nombre_equipes)) {}
  void compte(std::int32_t equipe) {
    compteurs_.at(static_cast<std::size_t>(equipe - 1)).fetch_add(1, std::memory_order_relaxed);
  }
  std::int64_t nombre(std::int32_t equipe) const {
    return compteurs_.at(static_cast<std::size_t>(equipe - 1)).load(std::memory_order_relaxed);
  }

 private:
  std::vector<std::atomic<std::int64_t>> compteurs_;
};

}  // namespace tolvek
