// The robots' decisions checked against the fixed rule, from the trace and the two files alone.
//
// While every kind is traced from the first option block on, each robot's facing is known from
// north and its turns, its advances in a row are counted, and its own cell is known at each
// decision. What it saw ahead is not: the other robots' cells at that moment depend on turns
// that overlap. So a decision is accepted when the rule allows it for some placing of other
// robots in its view, friend or foe, of those still alive: a generator under the robot must be
// taken, a robot just hit never advances, nor does a robot that sees its own cell (vision 0), and
// no robot advances a fifth time in a row. A hit needs a shot that could have made it: a robot
// that fired, facing the victim's cell at some point of the victim's last move, across no wall,
// in a turn from two before the hit's to the one after. The side of the hit is then that
// shooter's back, and the action after the hit follows the rule's table for it, exactly when all
// such shots agree. Rules 2 and 6 and the draws between left and right are never decided here:
// they hang on robots' cells no line fixes. The teams given as following another rule are left
// out of the decisions, not of the facing and shots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

#include "game/jeu.hpp"
#include "replay/attribution_tours.hpp"
#include "replay/caracteristiques_rejeu.hpp"

namespace tolvek::rejeu {

class verification_decisions {
 public:
  // All must outlive this. The robots' visions are those of `caracteristiques`.
  verification_decisions(const t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
                         const caracteristiques_rejeu& caracteristiques);

  // The teams whose robots do not follow the fixed rule: their decisions are not checked.
  void equipes_sans_regle(const std::vector<std::int32_t>& equipes);
  // Once the trace has been checked: the turns played again are not.
  void arrete() { actif_ = false; }

  // A line, before the state takes it; `depart` is the robot's cell before it. Raises
  // contradiction_trace.
  void ligne(const ligne_jouee& j, const t_coordonnees& depart);
  // Turn `tour` has been played: the hits of the turn before have all their possible shots.
  void fin_de_tour(naturel tour);
  // No turn follows. `coupee`: the turns stopped at an error, and shots may be missing.
  void fin_des_tours(bool coupee);

  std::uint64_t decisions() const { return decisions_; }

 private:
  struct suivi {
    bool connu = true;  // every line of the robot so far, in its own turn
    t_direction face = t_direction::nord;
    naturel compteur_avance = 0;
    t_coordonnees depart_action{0, 0};  // its cell before its last action
    bool attaque = false;
    std::size_t ligne_coup = 0;  // of its hit, while `attaque`
    bool vivant = true;
    std::size_t ligne_avant = 0;     // of its line before the last one
    std::size_t derniere_ligne = 0;  // of its last line
  };
  struct tir {
    naturel tour = 0;
    std::int32_t numero = 0;
    t_coordonnees depuis{0, 0};
    t_direction face = t_direction::nord;
    t_coordonnees fin{0, 0};  // the last cell it crosses, a robot in none of them
  };
  // A decision after a hit, waiting for the shots that may have made the hit.
  struct apres_coup {
    naturel tour = 0;
    std::int32_t numero = 0;
    std::size_t ligne_coup = 0;
    std::size_t ligne = 0;
    t_action action = t_action::avancer;
    t_coordonnees de{0, 0}, vers{0, 0};       // the victim's last move, where the shot found it
    std::uint8_t permises[4] = {0, 0, 0, 0};  // the actions allowed, by side of the hit
    bool sur_generateur = false;
    bool regle = true;  // its team follows the fixed rule
  };

  // The actions the rule allows the robot, for each placing of other robots in its view.
  std::uint8_t permises(std::int32_t numero, const t_coordonnees& position, const suivi& s,
                        bool attaque, t_direction cote) const;
  std::uint8_t permises(std::int32_t numero, const t_coordonnees& position, const suivi& s,
                        bool attaque, t_direction cote, naturel vision) const;
  void juge(std::int32_t numero, std::size_t ligne, t_action action, std::uint8_t permises,
            bool attaque, bool sur_generateur, const suivi& s) const;
  void resout(const apres_coup& a, bool tirs_complets = true);
  void indexe_tirs();

  const t_labyrinthe& labyrinthe_;
  const t_tab_donnees_robots& robots_;
  const caracteristiques_rejeu& caracteristiques_;
  t_tableau<suivi> suivis_;
  std::vector<bool> sans_regle_;              // by team
  std::vector<std::int32_t> vivants_equipe_;  // by team
  std::int32_t vivants_ = 0;
  bool tous_connus_ = true;
  bool actif_ = true;
  std::deque<tir> tirs_;  // of the last turns, in order
  // The shots of tirs_ by line (those east or west) and by column (north or south), while the
  // hits are judged: a shot can only reach cells of its own line or column.
  std::unordered_map<std::int32_t, std::vector<const tir*>> par_ligne_, par_colonne_;
  // Robots dead in a turn, by team: until every robot has ended that turn, one may still have
  // seen them standing.
  std::vector<std::pair<naturel, std::size_t>> morts_recents_;
  std::vector<apres_coup> en_attente_;
  std::uint64_t decisions_ = 0;
};

}  // namespace tolvek::rejeu
