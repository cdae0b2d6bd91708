// The replayed game's state: the maze with its robots, generators and wrecks, and every robot's
// cell, as the trace's lines tell them. Each line is checked against the maze and robots files
// the trace names: a robot they do not have, or a cell where the robot cannot be, raises
// erreur_trace with the line's number.
//
// What a line proves depends on what the trace holds. While advances are traced, a robot's line
// is at the cell of its previous one, or, for an advance, at most `vitesse` cells from it in a
// straight line over free cells; while they are not, a robot may be anywhere free. Only a trace
// that held every message kind from its first option block on lets the end check that no two
// robots share a cell, and a pick-up that there was a generator to take.
#pragma once

#include <cstdint>
#include <vector>

#include "game/jeu.hpp"
#include "replay/trace_partie.hpp"

namespace tolvek::rejeu {

class etat_rejeu {
 public:
  // Every robot stands on its start cell. Both must outlive the state; the maze is changed.
  etat_rejeu(t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots);
  etat_rejeu(const etat_rejeu&) = delete;
  etat_rejeu& operator=(const etat_rejeu&) = delete;

  // Applies one event; each cell whose drawing may change is added to `changees`.
  void applique(const evenement& e, std::vector<t_coordonnees>& changees);
  // The destructions the final ranking tells and no " est mort" line did: the game's display
  // shows them from the robots' energy, whatever the trace holds.
  void applique(const classement_final& classement, std::vector<t_coordonnees>& changees);
  // At the end of the trace: no two robots on one cell, when the trace held every kind.
  void verifie_fin() const;

  const t_case& case_en(const t_coordonnees& c) const { return labyrinthe_[c]; }
  t_coordonnees position(std::int32_t numero) const { return robots_[numero].position; }
  bool est_detruit(std::int32_t numero) const { return robots_[numero].detruit; }
  // True while every message kind has been traced since the first option block.
  bool tout_est_trace() const { return tout_trace_; }

 private:
  struct robot_rejoue {
    t_coordonnees position{0, 0};
    bool detruit = false;
    bool position_sure = true;  // its last line, or its start, was seen with advances traced
    std::size_t derniere_ligne = 0;
  };

  void applique(const ligne_robot& l, std::vector<t_coordonnees>& changees);
  void applique(const bloc_options& b);
  void verifie_robot(std::size_t ligne, std::int32_t numero, std::int32_t equipe,
                     const t_nom_robot& nom) const;
  void verifie_deplacement(const ligne_robot& l, const robot_rejoue& r) const;
  void detruit(std::int32_t numero, std::vector<t_coordonnees>& changees);

  t_labyrinthe& labyrinthe_;
  const t_tab_donnees_robots& donnees_;
  t_tableau<robot_rejoue> robots_;
  bool options_connues_ = false;
  bool avances_tracees_ = true;
  bool tout_trace_ = false;
  bool prises_tracees_ = false;  // every pick-up so far was traced
};

// The kinds switched off in some option block of the trace, in kind order: all of them when the
// trace has no option block.
std::vector<t_message_robot> genres_absents(const trace_partie& trace);

}  // namespace tolvek::rejeu
