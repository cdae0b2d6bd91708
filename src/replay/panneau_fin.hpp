// The panel the window shows at the end of the replay: the summary's short lines in a framed
// black box over the middle of the maze, cut to what the maze's area holds. The cells under it
// are drawn again when it goes.
#pragma once

#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "game/jeu.hpp"

namespace tolvek::rejeu {

class panneau_fin {
 public:
  panneau_fin(const dimensions& dims, const std::vector<std::string>& lignes);

  // Nothing when the maze's area cannot hold a single line.
  void dessine(adagraph::kit& graphique) const;
  // The cells the panel covers, every one of them.
  std::vector<t_coordonnees> cases_couvertes() const;

 private:
  const dimensions& dims_;
  std::vector<std::string> lignes_;          // as cut to fit
  int x1_ = 0, y1_ = 0, x2_ = -1, y2_ = -1;  // the box, both corners included
};

}  // namespace tolvek::rejeu
