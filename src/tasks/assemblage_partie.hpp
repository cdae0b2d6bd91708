// One game's engine threads put together on one engine: the robots' turn entry, the robot tasks
// (robot thread k drives row k of the robot table) and the supervisor that paces them. No thread
// exists until lancer, which creates them together with the game's other tasks it is given (user
// interface, statistics, display), all behind one common start: none runs before every one
// exists. attendre_fin joins them all. When one cannot be created (no memory for its stack, or no
// thread left in the system), lancer raises std::bad_alloc, the threads already created having
// ended without running anything.
//
// With the engine's ordre_fixe, the turn entry is a relay: the robots of a turn act one after
// another in number order (each in its own thread).
//
// Everything it uses comes from its inputs: games each on their own engine can be put together
// and played side by side, one object per game.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/moteur.hpp"
#include "engine/reserve_arenes.hpp"
#include "engine/t_tache_robot.hpp"
#include "game/depart_commun.hpp"
#include "game/durees.hpp"
#include "sync/entree_par_tour.hpp"
#include "tasks/tache_superviseur.hpp"

namespace tolvek {

class tache_interface_utilisateur;
class tache_statistiques;
class tache_affichage_graphique;

// The game's tasks beside the supervisor and the robots, each left out when null.
struct autres_taches {
  tache_interface_utilisateur* interface_utilisateur = nullptr;
  tache_statistiques* statistiques = nullptr;
  tache_affichage_graphique* affichage = nullptr;
};

class assemblage_partie {
 public:
  // `jeu` must outlive the assembly; so must every task given to lancer, created after it.
  // Raises manque_de_threads, before making anything, when a limit that counts tasks leaves no
  // room for the robots' and the supervisor's threads (a few hundred at least: fewer are made
  // and their shortage found by lancer).
  explicit assemblage_partie(moteur& jeu, const durees& temps = {});
  assemblage_partie(const assemblage_partie&) = delete;
  assemblage_partie& operator=(const assemblage_partie&) = delete;

  // Creates the threads in this order: the user interface, the supervisor, the statistics, the
  // display, the robots in number order; then lets them all run. Once only.
  void lancer(const autres_taches& autres = {});

  // The first start of every robot, in number order, as the user interface gives it: each robot
  // claims its start cell. A robot that is gone is left out.
  void demarrer_robots();

  // Returns once every thread lancer created has ended, joined in this order: the user interface
  // (until it ends it may still start robots), the supervisor, the robots, the display, the
  // statistics. A supervisor that failed before its start calls leaves robots waiting for their
  // second start: once it has ended, every robot still running gets it, with the stop.
  void attendre_fin();

  moteur& jeu() { return jeu_; }
  tache_superviseur& superviseur() { return superviseur_; }
  std::int32_t nombre_robots() const { return static_cast<std::int32_t>(robots_.size()); }
  // Robot 1 .. nombre_robots(); raises std::out_of_range otherwise.
  t_tache_robot& robot(std::int32_t numero);
  // The robots' turn entry, for observers.
  sync::entree_par_tour& tours() { return tours_; }

 private:
  moteur& jeu_;
  // Outlives every thread of the game: they all wait on it before their first step.
  depart_commun depart_;
  bool lance_ = false;
  autres_taches autres_;
  sync::entree_par_tour tours_;
  // The scripted robots' Lua states, made by lancer; outlives the robots' threads.
  std::unique_ptr<reserve_arenes> arenes_;
  std::vector<std::unique_ptr<t_tache_robot>> robots_;
  tache_superviseur superviseur_;
};

}  // namespace tolvek
