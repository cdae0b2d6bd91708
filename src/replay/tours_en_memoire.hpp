// The turns of a trace held whole in memory (trace_partie), reached by playing them: forwards
// turn after turn, backwards by playing again from the start on a fresh copy of the maze, then
// keeping only the cells that differ.
#pragma once

#include <memory>
#include <vector>

#include "game/jeu.hpp"
#include "replay/tours_rejeu.hpp"
#include "replay/trace_partie.hpp"

namespace tolvek::rejeu {

class tours_en_memoire final : public tours_rejeu {
 public:
  // `labyrinthe` is the maze as loaded, copied; the trace and the robots must outlive this.
  tours_en_memoire(const trace_partie& trace, const t_labyrinthe& labyrinthe,
                   const t_tab_donnees_robots& robots);

  std::int64_t dernier_tour() const override;
  std::int64_t tour_courant() const override { return courant_; }
  pas_rejeu suivant() override;
  void va_au_tour(std::int64_t n, std::vector<t_coordonnees>& changees) override;
  const etat_rejeu& etat() const override { return *etat_; }

 private:
  void repart_du_debut();

  const trace_partie& trace_;
  std::vector<t_case> depart_;  // the loaded maze's cells, line after line
  const t_tab_donnees_robots& robots_;
  std::unique_ptr<t_labyrinthe> labyrinthe_;
  std::unique_ptr<etat_rejeu> etat_;
  std::int64_t courant_ = 0;
};

}  // namespace tolvek::rejeu
