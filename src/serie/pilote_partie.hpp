// The user interface's part in a game without a user, played by the thread that runs the game:
// the message filters set, the trace reopened, the robots and the display released, the game
// started as the main menu's choice 1 starts it, then, once the supervisor has ended the game by
// itself (arbitre_fin), the statistics thread's rankings and the trace's end block. No key is
// read and nothing waits for ENTER.
//
// A failure of its own (the trace cannot be reopened or written) prints "Exception : utilisateur"
// as the user interface's does; the game is then ended at the next turn, or abandoned if it has
// not started, and every thread is still released and stopped.
#pragma once

#include "engine/moteur.hpp"
#include "serie/arbitre_fin.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_statistiques.hpp"
#include "tasks/tache_superviseur.hpp"

namespace tolvek::serie {

class pilote_partie {
 public:
  // The game must have been launched with `statistiques` and `affichage` (when not null).
  // Without a display, the supervisor is told at once that it has none.
  pilote_partie(assemblage_partie& partie, tache_statistiques& statistiques,
                tache_affichage_graphique* affichage, arbitre_fin& arbitre);

  // Returns once the rankings are printed and the trace is ended.
  void joue(const t_tab_activation_message& messages, bool statistiques);

 private:
  void demarre(const t_tab_activation_message& messages, bool statistiques);
  void libere_taches();
  void termine();
  void ecrit_fin_de_partie();

  assemblage_partie& partie_;
  moteur& jeu_;
  tache_superviseur& superviseur_;
  tache_statistiques& statistiques_;
  tache_affichage_graphique* affichage_;
  arbitre_fin& arbitre_;

  bool robots_demarres_ = false;
  bool affichage_demarre_ = false;
  bool superviseur_demarre_ = false;
  bool sans_affichage_dit_ = false;
};

}  // namespace tolvek::serie
