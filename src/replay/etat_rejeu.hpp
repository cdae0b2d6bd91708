// The replayed game's state at the end of a turn, as the game's display shows it then: the maze
// with its robots, generators and wrecks.
//
// A turn is played whole, its lines in file order. Each line is checked against the maze and
// robots files the trace names and against the rules; a line they contradict raises
// contradiction_trace with its number. What a line proves depends on what the trace held when
// it was written (contexte_ligne). While advances are traced, a robot's line is at the cell of
// its previous one or, for an advance, at most `vitesse` cells from it (as the debug menu's
// blocks left it, see caracteristiques_rejeu) in a straight line over free cells, none of them a
// generator but the last; while they are not, a robot may turn up
// anywhere free. Only a trace that held every kind from its first option block on lets cells be
// checked for two robots, and only one that held every pick-up lets a pick-up need a generator
// and a generator stop an advance. Turns overlap: a robot may enter in its turn k the cell
// another leaves in its turn k + 1, so two robots may share a cell at the end of turn k, as
// long as the next turn takes all of them but one off it, the one left having come last. In a
// finished game no robot plays at the last header, the stop. The ranking's kills are each a
// robot destroyed by a shot, and a team's are its robots'.
//
// A wreck drawn over a robot of lower number that took the cell in the turn of the death shows
// only in the turn the ranking dates the death to: a robot seen standing is never hidden.
//
// The display draws a robot whose energy fell to 0 as a wreck from the turn it was hit in, even
// while its own thread has not left the maze yet; its cell is freed, its wreck left, when it
// prints " est mort", at latest in the next turn. So the turn each robot was destroyed in
// comes from the final ranking, read before the turns are played; a robot of energy 0 in the
// robots file is destroyed in the first turn; without a ranking, a robot is destroyed in the
// turn of its " est mort". The ranking dates a shot by the turn counter when the shot was
// processed, one turn late for a shooter still acting when its turn ended: such a wreck shows
// one turn late. A turn that the ranking contradicts is kept as the ranking's error,
// reported at the ranking's line, and the play goes on without that robot's ranking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "formats/format_trace.hpp"
#include "game/jeu.hpp"
#include "replay/attribution_tours.hpp"
#include "replay/caracteristiques_rejeu.hpp"
#include "replay/contradiction_trace.hpp"
#include "replay/verification_decisions.hpp"

namespace tolvek::rejeu {

class etat_rejeu {
 public:
  // Every robot stands on its start cell. Both must outlive the state; the maze's cells change
  // with the turns. `classement`, when there is one, gives the turns of destruction;
  // `modifications` are the trace's changes of characteristics, in file order.
  etat_rejeu(t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
             const format_trace::classement* classement = nullptr,
             const std::vector<format_trace::modification_caracteristique>& modifications = {});
  etat_rejeu(const etat_rejeu&) = delete;
  etat_rejeu& operator=(const etat_rejeu&) = delete;

  // The checks of a line that need neither its turn nor the state: the robot, its team and name,
  // its cell in the maze and not a wall, and a robot of energy 0 that can only die.
  void verifie_ligne(const format_trace::ligne_robot& l) const;
  // The same of a ranking: its robots, and their turns of destruction within `nombre_tours`.
  void verifie_classement(const format_trace::classement& c, naturel nombre_tours) const;
  // The same of a change of characteristics: its robot.
  void verifie_modification(const format_trace::modification_caracteristique& m) const;

  // Plays turn `t`, which must follow the last one played. Lines from line `limite` on are left
  // out, and so are then the checks of the turn's end.
  void joue(const tour_attribue& t, std::size_t limite = std::numeric_limits<std::size_t>::max());
  // The first line of the ranking that the turns played contradict, when there is one.
  const std::optional<erreur_differee>& erreur_classement() const { return erreur_classement_; }

  naturel tour() const { return tour_; }
  // Cells found shared at the end of a turn that the overlapping of turns explained.
  std::uint64_t cases_partagees_expliquees() const { return partagees_expliquees_; }
  // The robots' decisions the rules were checked against.
  std::uint64_t decisions_verifiees() const { return decisions_.decisions(); }
  // The teams that follow another rule than the fixed one: their decisions are not checked.
  void equipes_sans_regle(const std::vector<std::int32_t>& equipes) {
    decisions_.equipes_sans_regle(equipes);
  }
  // The turns have been played, all of them or up to an error (`coupee`): what waited for the
  // turns after is judged. The turns played again afterwards are not checked again.
  void fin_verification(bool coupee);
  // The cell as the display shows it at the end of the turn played last.
  t_case case_en(const t_coordonnees& c) const;
  t_coordonnees position(std::int32_t numero) const { return robots_[numero].position; }
  // Its " est mort" was played, or it is destroyed and the turn after has passed.
  bool est_detruit(std::int32_t numero) const { return robots_[numero].mort; }
  // The cells whose drawing may have changed since oublie_changements.
  const std::vector<t_coordonnees>& cases_changees() const { return changees_; }
  void oublie_changements() { changees_.clear(); }
  // Adds every cell that may differ from the start: the difference between two states lies in
  // the cells of one of them.
  void cases_modifiees(std::vector<t_coordonnees>& cases) const;

  struct instantane;
  instantane capture() const;
  void restaure(const instantane& i);

 private:
  struct robot_rejoue {
    t_coordonnees position{0, 0};
    std::size_t arrivee = 0;   // the line that brought it to its cell, 0 for its start
    naturel tour_arrivee = 0;  // the turn of that line
    std::size_t derniere_ligne = 0;
    std::uint32_t epoque_avances = 0;
    bool position_sure = true;
    bool mort = false;             // its cell is free, its wreck left
    bool mort_sans_ligne = false;  // from the ranking, its " est mort" not seen yet
    naturel tour_mort = 0;         // the turn of its " est mort"
  };
  struct changement_objet {
    t_coordonnees case_;
    t_objet_statique avant;
  };
  // Robots on one cell at the end of a turn: the rules allow it only while the next turn of all
  // but one of them has still to take them off it.
  struct case_partagee {
    t_coordonnees case_;
    naturel tour = 0;
    struct occupant {
      std::int32_t numero = 0;
      naturel tour_arrivee = 0;
      std::size_t arrivee = 0;
    };
    std::vector<occupant> occupants;  // by number
  };

  void verifie_destructions(const format_trace::classement& c) const;
  void verifie_robot(std::size_t ligne, std::int32_t numero, std::int32_t equipe,
                     const t_nom_robot& nom) const;
  void joue(const ligne_jouee& j);
  void verifie_deplacement(const ligne_jouee& j, const robot_rejoue& r) const;
  void change_objet(const t_coordonnees& c, t_objet_statique objet);
  void libere(std::int32_t numero);
  void fin_de_tour(bool complet);
  // The cells shared at the end of the turn before, now that this turn has been played; then
  // those shared at the end of this one.
  void verifie_cases_partagees(bool suite_complete);
  void releve_cases_partagees();
  // A turn of destruction that the lines contradict: kept, and no longer used for the robot.
  void contredit(std::int32_t numero, const std::string& raison);
  bool detruit_a_l_affichage(std::int32_t numero) const;

  t_labyrinthe& labyrinthe_;
  const t_tab_donnees_robots& donnees_;
  caracteristiques_rejeu caracteristiques_;
  t_tableau<robot_rejoue> robots_;
  t_tableau<naturel> tour_destruction_;      // as the display shows it; 0 when alive or unknown
  t_tableau<naturel> duree_classement_;      // as the ranking says it
  t_tableau<std::size_t> ligne_classement_;  // of the robot's rank, 0 when it has none
  std::vector<std::pair<naturel, std::int32_t>> par_tour_destruction_;  // sorted
  std::optional<erreur_differee> erreur_classement_;

  naturel tour_ = 0;
  verification_decisions decisions_;
  std::uint64_t partagees_expliquees_ = 0;
  bool tout_trace_ = false;  // every kind traced from the first block up to the last line
  std::vector<changement_objet> changements_;  // in order: the first of a cell has its start
  std::vector<case_partagee> partagees_;       // at the end of the turn played last
  std::vector<t_coordonnees> masquees_;        // a robot's cell the display covered with a wreck
  std::vector<std::int32_t> morts_du_tour_;
  std::vector<t_coordonnees> changees_;
};

struct etat_rejeu::instantane {
  naturel tour = 0;
  bool tout_trace = false;
  t_tableau<robot_rejoue> robots;
  std::vector<changement_objet> changements;
  std::vector<case_partagee> partagees;
  std::vector<t_objet_statique> objets;  // the cells of `changements`, at that turn
  std::vector<t_coordonnees> masquees;
  std::vector<std::pair<t_coordonnees, naturel>> occupees;
};

}  // namespace tolvek::rejeu
