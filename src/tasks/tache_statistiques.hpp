// The statistics task: a per-team summary every 10 s while switched on, and at the end of the
// game the rankings of robots and teams, printed with pauses for the user and into the trace.
// With the engine's fixed order (ordre_fixe) the summaries go to the console only.
#pragma once

#include <string>

#include "engine/moteur.hpp"
#include "formats/format_trace.hpp"
#include "game/durees.hpp"
#include "game/tache.hpp"
#include "sync/entree.hpp"
#include "tasks/classement.hpp"

namespace tolvek {

// How the final rankings reach the console. A user reads them page by page and leaves with
// ENTER; a game played without a user prints them straight through, under a title when it is one
// game of a series. The trace copy is the same either way.
struct presentation_classements {
  bool pauses = true;  // "TAPEZ LA TOUCHE ENTER" every 20 lines, after the robots and at the end
  std::string titre;   // when not empty, a line of its own before the rankings
};

class tache_statistiques {
 public:
  explicit tache_statistiques(moteur& jeu, const durees& temps = {},
                              presentation_classements presentation = {});

  // With a `depart`, the thread waits for its group's decision first (see tache).
  void lancer(depart_commun* depart = nullptr);
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }

  // Entries of the user interface. demarrer: false once when the game starts; true twice at the
  // end (the second returns once the rankings are printed and the user pressed ENTER).
  void demarrer(bool arret) { demarrer_.appeler(arret); }
  void active_affichage(bool etat) { active_affichage_.appeler(etat); }

 private:
  void corps();
  void boucle_periodique();
  void affiche_resume();
  void affiche_classements();
  // The sorted rankings with each robot's name and team, as they are printed.
  format_trace::classement classement_a_imprimer();

  moteur& jeu_;
  const durees temps_;
  const presentation_classements presentation_;
  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_{entrees_};
  sync::entree<void(bool)> active_affichage_{entrees_};

  // Used by the task's own thread only.
  bool etat_active_affichage_ = false;
  t_tab_classement classement_robots_;
  t_tab_classement classement_equipes_;

  // Last, so that it is destroyed first: its destructor waits for the thread, which uses all the
  // members above.
  tache tache_;
};

}  // namespace tolvek
