// The game run: creates the engine and all its threads, hands the run options to the
// user-interface thread, and returns once every engine thread has ended. When the memory or a
// thread runs out while the engine is put together, it raises std::bad_alloc (for a thread,
// manque_de_threads, which names the limit reached) before any engine thread has done anything,
// the threads already created having ended.
//
// Returns false when a trace was asked for and is incomplete: a write, flush or close of it
// failed (each in the thread that made it, which printed its failure line), or it could not be
// reopened or ended.
#pragma once

#include "engine/cerveaux_partie.hpp"
#include "game/jeu.hpp"
#include "game/reproduction.hpp"

namespace tolvek {

struct options_partie {
  bool active_tracage = false;
  t_nom_fichier nom_fichier_tracage;
  bool active_statistique = false;
  bool active_debug = false;
  t_tab_activation_message filtre_messages;
  cerveaux_partie cerveaux;
  // A seed given is the game's; without one it is drawn from the clock. With either option the
  // seed is printed before the game starts.
  reproduction reproduire;
};

[[nodiscard]] bool partie(const dimensions& dims, t_labyrinthe& labyrinthe,
                          t_tab_donnees_robots& robots,
                          const t_tab_nombre_robots_equipe& nombre_robots_initial,
                          const options_partie& options);

}  // namespace tolvek
