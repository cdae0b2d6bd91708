// The turns of a checked trace (partie_rejouee), as the player and the picture writers ask for
// them: the trace is read as a stream and never held whole, and going back starts from the
// nearest of its bounded snapshots, not from the game's start.
#pragma once

#include <cstddef>

#include "replay/deroulement.hpp"
#include "replay/tours_rejeu.hpp"

namespace tolvek::rejeu {

class tours_partie final : public tours_rejeu {
 public:
  // `partie` must outlive this. The last turn's console lines end with the final ranking's
  // `lignes_classement` lines, which belong to the end's summary and are left out here.
  tours_partie(partie_rejouee& partie, std::size_t lignes_classement)
      : partie_(partie), lignes_classement_(lignes_classement) {}

  std::int64_t dernier_tour() const override { return partie_.nombre_tours(); }
  std::int64_t tour_courant() const override { return partie_.tour(); }
  pas_rejeu suivant() override;
  void va_au_tour(std::int64_t n, std::vector<t_coordonnees>& changees) override;
  const etat_rejeu& etat() const override { return partie_.etat(); }

 private:
  partie_rejouee& partie_;
  const std::size_t lignes_classement_;
};

}  // namespace tolvek::rejeu
