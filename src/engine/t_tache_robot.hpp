// The robot task: one thread per robot. It claims its start cell, then plays one turn each time
// the supervisor answers its turn call, and prints one line per event; once its robot is
// destroyed it leaves a wreck and only keeps pace with the turns until the stop.
//
// Once its thread has ended, normally or on a failure ("Exception : robot"), the robot is
// withdrawn from the turn entry, so turns no longer wait for it, and its entries are closed: a
// later demarrer raises sync::tache_terminee. A closed turn entry (the supervisor is gone) ends
// the thread quietly.
#pragma once

#include <cstdint>

#include "engine/moteur.hpp"
#include "game/tache.hpp"
#include "sync/entree.hpp"
#include "sync/entree_par_tour.hpp"

namespace tolvek {

class t_tache_robot {
 public:
  // `demande_tour` is the supervisor's turn entry; both references must outlive the task.
  t_tache_robot(moteur& jeu, std::int32_t numero_robot, sync::entree_par_tour& demande_tour);

  // With a `depart`, the thread waits for its group's decision first (see tache).
  void lancer(depart_commun* depart = nullptr);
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

  moteur& jeu_;
  const std::int32_t numero_robot_;
  sync::entree_par_tour& demande_tour_;
  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_{entrees_};
  tache tache_;
};

}  // namespace tolvek
