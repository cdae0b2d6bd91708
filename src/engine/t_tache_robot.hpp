// The robot task: one thread per robot. It claims its start cell, then plays one turn each time
// the supervisor answers its turn call, and prints one line per event; once its robot is
// destroyed it leaves a wreck and only keeps pace with the turns until the stop.
//
// Once its thread has ended, normally or on a failure ("Exception : robot"), the robot is
// withdrawn from the turn entry, so turns no longer wait for it, and its entries are closed: a
// later demarrer raises sync::tache_terminee. A closed turn entry (the supervisor is gone) ends
// the thread quietly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/cerveau_lua.hpp"
#include "engine/moteur.hpp"
#include "game/tache.hpp"
#include "sync/entree.hpp"
#include "sync/entree_par_tour.hpp"

namespace tolvek {

// The line that tells a brain's failure: its file, the robot, the turn, and why (the failing
// line's "fichier:ligne" leads it), then what the robot does instead.
std::string ligne_echec_cerveau(const std::string& fichier, std::int32_t numero, std::int64_t tour,
                                const std::string& raison);

class t_tache_robot {
 public:
  // `demande_tour` is the supervisor's turn entry; both references must outlive the task.
  t_tache_robot(moteur& jeu, std::int32_t numero_robot, sync::entree_par_tour& demande_tour);

  // With a `depart`, the thread waits for its group's decision first (see tache). A scripted
  // robot's Lua state lives in `arene` when given (see reserve_arenes).
  void lancer(depart_commun* depart = nullptr, std::byte* arene = nullptr);
  // Entry, accepted twice: the first call releases the robot to claim its start cell (its value
  // is ignored); the second delivers the stop flag (true: end without playing).
  void demarrer(bool arret) { demarrer_.appeler(arret); }
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }
  bool a_echoue() const { return tache_.a_echoue(); }
  std::int32_t numero_robot() const { return numero_robot_; }

  // Prints this robot's message line of the given kind (console, and trace when tracing).
  void affiche_message(t_message_robot sorte_message);

 private:
  void corps();
  // The script's choice for this turn, or the fallback on a failure; keeps the advance counter.
  t_action decision_cerveau(const t_case& la_case, const t_coordonnees& coord_case,
                            bool est_attaque, t_direction direction_attaque);
  // Counted at every failure, printed once per kind.
  void signale_echec(const t_decision_cerveau& d, std::int64_t tour);

  moteur& jeu_;
  const std::int32_t numero_robot_;
  sync::entree_par_tour& demande_tour_;
  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_{entrees_};
  tache tache_;
  // Used by the robot's thread only.
  std::unique_ptr<cerveau_lua> cerveau_;
  std::byte* arene_ = nullptr;
  std::string echec_creation_;
  std::array<bool, nombre_echecs_cerveau> echecs_dits_{};
};

}  // namespace tolvek
