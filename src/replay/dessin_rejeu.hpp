// The replay's picture, drawn as the game's display draws it: a window of the same size and
// title, the rulers, the origin label and every cell at the start, then the cells a turn changed,
// each with the display's own cell drawing.
#pragma once

#include <vector>

#include "adagraph/kit.hpp"
#include "game/jeu.hpp"
#include "replay/etat_rejeu.hpp"
#include "tasks/couleurs_equipes.hpp"

namespace tolvek::rejeu {

class dessin_rejeu {
 public:
  // `robots` gives the teams, hence the colours, once: only the kit and `dims` must outlive the
  // drawing.
  dessin_rejeu(adagraph::kit& graphique, const dimensions& dims,
               const t_tab_donnees_robots& robots);

  // Opens the window (or the off-screen picture) and draws the start. Kit failures reach the
  // caller (a maze too large for the screen, no display).
  void dessine_depart(const etat_rejeu& etat);
  void dessine_cases(const etat_rejeu& etat, const std::vector<t_coordonnees>& cases);

 private:
  adagraph::kit& graphique_;
  const dimensions& dims_;
  t_couleurs_robots couleur_robot_;
};

}  // namespace tolvek::rejeu
