// The robots' decisions checked against the fixed rule, from the trace and the two files alone.
//
// What each robot's lines let one know is followed apart, as far as the kinds traced tell (an
// option block that leaves a kind out breaks what hangs on it, for every robot): its facing,
// from north or from an advance that showed it, while both turns are traced; its advances in a
// row, from its last action that was no advance, and which of its lines is its action before,
// while all five actions are; whether it was just hit, while hits are; its cell at a decision,
// that of the line for any action but an advance, its cell before for an advance while advances
// are; a generator under it, while every pick-up has been. What the lines leave unknown is taken
// as any value, a hit untraced as none or from any side, and the dead untraced as alive; what
// it saw ahead is never known, the other robots' cells at that moment hanging on turns that
// overlap. So a decision is accepted when the rule allows it for some placing of other robots
// in its view, friend or foe, of those still alive, and some value of what is unknown: a
// generator under the robot must be taken, a robot just hit never advances, nor does a robot
// that sees its own cell (vision 0), whatever else is traced, and no robot advances a fifth time
// in a row. A decision counts as checked when the rule left out an action whose line the trace
// would hold.
//
// A hit needs a shot that could have made it, while its victim's last action and every shot of
// the turns around are in the trace: a robot that fired, facing (any way, its facing unknown)
// the victim's cell at some point of the victim's last move, across no wall, in a turn from two
// before the hit's to the one after, and with no robot in between that held its cell all the
// while the shot may have been fired: from before the print of the shooter's line before the
// shot to after that of the shot's line, by the order of the lines, with its advances traced.
// The side of the hit is then that shooter's back, and the action after the hit follows the
// rule's table for it, exactly when all such shots agree. Rules 2 and 6 and the draws between
// left and right are never decided here: they hang on robots' cells no line fixes. The teams
// given as following another rule are left out of the decisions, not of the facing and shots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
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

  // A line, before the state takes it; `depart` is the robot's cell before it, `depart_sur`
  // whether the lines fix that cell (every advance of the robot traced since a line of it).
  // Raises contradiction_trace.
  void ligne(const ligne_jouee& j, const t_coordonnees& depart, bool depart_sur = true);
  // Turn `tour` has been played: the hits of the turn before have all their possible shots.
  void fin_de_tour(naturel tour);
  // No turn follows. `coupee`: the turns stopped at an error, and shots may be missing.
  void fin_des_tours(bool coupee);

  std::uint64_t decisions() const { return decisions_; }

 private:
  // A count of blocks that left some kind out, at the robot's last line; `rompue` when a kind
  // of the group was not traced there.
  static constexpr std::uint32_t rompue = contexte_ligne::rompue;
  struct suivi {
    t_direction face = t_direction::nord;
    bool face_connue = true;     // every turn of the robot since a point where it was known
    bool compteur_connu = true;  // every action since its last one that was not an advance
    bool suite_connue = true;    // every action since its last action line, which was the last
    naturel compteur_avance = 0;
    std::uint32_t epoque_virages = 0;   // coupures of both turns, at its last line
    std::uint32_t epoque_actions = 0;   // of the five actions
    std::uint32_t epoque_coups = 0;     // of the hits
    t_coordonnees depart_action{0, 0};  // its cell before its last action
    bool depart_action_sur = true;
    bool attaque = false;
    std::size_t ligne_coup = 0;  // of its hit, while `attaque`
    t_coordonnees case_coup{0, 0};
    bool vivant = true;
    std::size_t ligne_avant = 0;     // of its line before the last one
    std::size_t derniere_ligne = 0;  // of its last line
  };
  // A robot's lines in a row on one cell, no advance of it untraced between them: it held the
  // cell from the first one's print to the last one's.
  struct occupation {
    t_coordonnees case_{0, 0};
    std::size_t debut = 0, fin = 0;
    bool valide = false;
  };
  struct occupations {
    occupation derniere, avant;
  };
  // What the lines tell of a robot at one of its decisions.
  struct savoir {
    std::optional<t_coordonnees> position;
    std::optional<t_direction> face;
    std::optional<naturel> compteur;
    enum class generateur : std::uint8_t {
      absent,
      present,
      incertain
    } sous_lui = generateur::incertain;
    // Its line before and this one: the visions it may have decided with are those in force
    // between them.
    std::size_t depuis = 0, ligne = 0;
  };
  enum class coup : std::uint8_t { non, oui, incertain };
  struct tir {
    naturel tour_min = 0, tour_max = 0;  // its turn, or the two its header allows
    std::int32_t numero = 0;
    t_coordonnees depuis{0, 0};
    std::optional<t_direction> face;  // unknown: any way
    // By way: the cells it crosses to a wall or the border, a robot in none of them.
    std::int32_t longueur[4] = {0, 0, 0, 0};
    // Its line, and the shooter's line before: the shot was fired between their prints.
    std::size_t ligne = 0, ligne_avant = 0;
  };
  // A decision after a hit, waiting for the shots that may have made the hit.
  struct apres_coup {
    naturel tour_min = 0, tour_max = 0;
    std::int32_t numero = 0;
    std::size_t ligne_coup = 0;
    std::size_t ligne = 0;
    t_action action = t_action::avancer;
    t_coordonnees de{0, 0}, vers{0, 0};       // the victim's last move, where the shot found it
    std::uint8_t permises[4] = {0, 0, 0, 0};  // the actions allowed, by side of the hit
    bool sur_generateur = false;
    bool regle = true;         // its team follows the fixed rule
    bool exige_tir = true;     // every shot that could have made it is in the trace
    std::uint8_t tracees = 0;  // the actions whose lines the trace held then
  };

  // The actions the rule allows the robot, for each placing of other robots in its view and
  // each value of what the lines leave unknown.
  std::uint8_t permises(std::int32_t numero, const savoir& k, bool attaque, t_direction cote) const;
  std::uint8_t permises_vision(std::int32_t numero, const savoir& k, bool attaque, t_direction cote,
                               naturel vision) const;
  std::uint8_t permises_vues(std::int32_t numero, const t_coordonnees& position, t_direction face,
                             bool generateur, naturel compteur, bool attaque, t_direction cote,
                             naturel vision) const;
  void juge(std::int32_t numero, std::size_t ligne, t_action action, std::uint8_t permises,
            bool attaque, const savoir& k) const;
  // Whether the decision was checked: some action it might have written was refused.
  bool resout(const apres_coup& a, bool tirs_complets = true);
  void indexe_tirs();
  // `ligne_avant`: the shooter's line before, printed before the shot.
  void ajoute_tir(const ligne_jouee& j, const suivi& s, std::size_t ligne_avant);
  // Whether no robot surely stood, all the while the shot may have been fired, on a cell of its
  // path the way `face` before `cible`.
  bool libre_jusqu_a(const tir& t, t_direction face, const t_coordonnees& cible,
                     std::int32_t victime) const;

  const t_labyrinthe& labyrinthe_;
  const t_tab_donnees_robots& robots_;
  const caracteristiques_rejeu& caracteristiques_;
  t_tableau<suivi> suivis_;
  t_tableau<occupations> occupations_;        // apart, for the shots' paths
  std::vector<bool> sans_regle_;              // by team
  std::vector<std::int32_t> vivants_equipe_;  // by team
  std::int32_t vivants_ = 0;
  bool actif_ = true;
  bool incertaines_ = false;  // a line's turn was a guess: shots may come one turn later
  std::deque<tir> tirs_;      // of the last turns, in order
  // The shots of tirs_ by line (those east or west) and by column (north or south), while the
  // hits are judged: a shot can only reach cells of its own line or column.
  // Each with what sorts most shots out without reading them: its turns, its robot, the span of
  // its line or column its paths may reach.
  struct entree_tir {
    naturel tour_min = 0, tour_max = 0;
    std::int32_t numero = 0;
    std::int32_t de = 0, a = 0;
    const tir* t = nullptr;
  };
  std::unordered_map<std::int32_t, std::vector<entree_tir>> par_ligne_, par_colonne_;
  // Robots dead in a turn, by team: until every robot has ended that turn, one may still have
  // seen them standing.
  std::vector<std::pair<naturel, std::size_t>> morts_recents_;
  std::vector<apres_coup> en_attente_;
  std::uint64_t decisions_ = 0;
};

}  // namespace tolvek::rejeu
