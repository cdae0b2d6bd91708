// The supervisor: the clock of the game. In every turn it takes at most one control call, answers
// every robot's turn call exactly once, lets the display draw, waits for the turn's minimum
// length, and either goes on or, once the game has been ended, passes the stop on and ends.
//
// When it ends, normally or on a failure, its entries are closed: a robot, the display or the
// user interface still calling it gets sync::tache_terminee instead of waiting for ever. A robot
// whose thread has ended is withdrawn from the turn entry by its own task, so turns go on
// without it. The display keeps answering the protocol after a drawing failure; if its thread
// ends altogether it calls display_termine, after which no synchronise_affichage is awaited.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
  // `robots` holds robot n at index n - 1, one per robot of `jeu`, all calling `demande_tour`;
  // the engine, the entry and the robot tasks must outlive this task (see assemblage_partie).
  tache_superviseur(moteur& jeu, sync::entree_par_tour& demande_tour,
                    std::vector<t_tache_robot*> robots, const durees& temps = {});
  // For games played without a user: asked on the supervisor's thread at every control poll,
  // once the poll's call (if any) is taken, whether the turn about to be played is the stop turn,
  // as if demarrer_arreter (true) had just been taken. Deciding there, rather than by a call from
  // another thread, fixes the last turn exactly. Set before lancer.
  void definir_arret_automatique(std::function<bool()> arret);
  // With a `depart`, the thread waits for its group's decision first (see tache).
  void lancer(depart_commun* depart = nullptr);
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }
  bool a_echoue() const { return tache_.a_echoue(); }

  // Entries of the user interface; each blocks until the next control poll takes it.
  void demarrer_arreter(bool arret) { demarrer_arreter_.appeler(arret); }
  void pause(bool etat) { pause_.appeler(etat); }
  void change_duree_tour(std::chrono::nanoseconds duree) { change_duree_tour_.appeler(duree); }

  // The pause's entry, for observers: a test waits on it until a call is pending.
  sync::entree_base& entree_pause() { return pause_; }

  // The display's entry, for the task that calls it.
  sync::entree<bool()>& entree_synchronise_affichage() { return synchronise_affichage_; }

  // Called from the display's a_la_fin: its thread is gone, so the supervisor must not wait for
  // its synchronise_affichage calls any more. Returns once the supervisor, at its next point
  // where it would take one, has noted it; at once when the supervisor has ended.
  void display_termine() {
    try {
      display_termine_.appeler();
    } catch (const sync::tache_terminee&) {
    }
  }

 private:
  void corps();
  // Takes one synchronise_affichage call and answers it `arret`, unless the display has ended.
  void synchronise_affichage(bool arret);
  void ecrit_entete_tour();

  moteur& jeu_;
  const durees temps_;
  sync::entree_par_tour& demande_tour_;
  const std::vector<t_tache_robot*> robots_;
  std::function<bool()> arret_automatique_;
  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_arreter_{entrees_};
  sync::entree<void(bool)> pause_{entrees_};
  sync::entree<void(std::chrono::nanoseconds)> change_duree_tour_{entrees_};
  sync::entree<bool()> synchronise_affichage_{entrees_};
  sync::entree<void()> display_termine_{entrees_};
  bool display_fini_ = false;  // the supervisor's own state
  tache tache_;
};

}  // namespace tolvek
