// The supervisor: the clock of the game. In every turn it takes at most one control call, answers
// every robot's turn call exactly once, lets the display draw, waits for the turn's minimum
// length, and either goes on or, once the game has been ended, passes the stop on and ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/moteur.hpp"
#include "engine/t_tache_robot.hpp"
#include "game/durees.hpp"
#include "game/tache.hpp"
#include "sync/entree.hpp"
#include "sync/entree_par_tour.hpp"

namespace tolvek {

class tache_superviseur {
 public:
  // The robot tasks are given later (definir_robots) because they need this task's turn entry.
  tache_superviseur(moteur& jeu, const durees& temps = {});

  void definir_robots(std::vector<t_tache_robot*> robots);  // robot n at index n - 1
  void lancer();
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }

  // Entries of the user interface; each blocks until the next control poll takes it.
  void demarrer_arreter(bool arret) { demarrer_arreter_.appeler(arret); }
  void pause(bool etat) { pause_.appeler(etat); }
  void change_duree_tour(std::chrono::nanoseconds duree) { change_duree_tour_.appeler(duree); }

  // The robots' turn entry and the display's entry, for the tasks that call them.
  sync::entree_par_tour& entree_demande_tour() { return demande_tour_; }
  sync::entree<bool()>& entree_synchronise_affichage() { return synchronise_affichage_; }

 private:
  void corps();

  moteur& jeu_;
  const durees temps_;
  std::vector<t_tache_robot*> robots_;
  sync::entree_par_tour demande_tour_;
  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_arreter_{entrees_};
  sync::entree<void(bool)> pause_{entrees_};
  sync::entree<void(std::chrono::nanoseconds)> change_duree_tour_{entrees_};
  sync::entree<bool()> synchronise_affichage_{entrees_};
  tache tache_;
};

}  // namespace tolvek
