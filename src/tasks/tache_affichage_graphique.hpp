// The display task: shows the battle in the graphics window. Once started it opens the window
// sized to the maze, draws the rulers, the origin label and every cell, and then in every turn,
// between its two synchronise_affichage calls, redraws the cells that robots left, entered or
// died on, leaving out a drawing that would show what the cell shows already. It only reads the
// maze and robot stores.
//
// After a drawing failure it prints "Exception : affichage" and goes on making its two calls per
// turn without drawing, so the supervisor is never left waiting and the game goes on in the
// console; it ends with the game. If its thread ends on any other way, it tells the supervisor.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "adagraph/kit.hpp"
#include "engine/moteur.hpp"
#include "game/tache.hpp"
#include "sync/entree.hpp"
#include "tasks/affiche_case.hpp"
#include "tasks/cases_dessinees.hpp"
#include "tasks/couleurs_equipes.hpp"
#include "tasks/tache_superviseur.hpp"

namespace tolvek {

class tache_affichage_graphique {
 public:
  // The game's display, in step with `superviseur`. Both references must outlive the task.
  // `sortie` off_screen draws into the picture only (no display needed), for benchmarks.
  tache_affichage_graphique(moteur& jeu, tache_superviseur& superviseur,
                            adagraph::mode sortie = adagraph::mode::window);
  // The same, with the supervisor's entry only; `fin_affichage`, when given, runs once the
  // thread has ended. For tests that play the supervisor's side.
  tache_affichage_graphique(moteur& jeu, sync::entree<bool()>& synchronise_affichage,
                            adagraph::mode sortie = adagraph::mode::window,
                            std::function<void()> fin_affichage = {});

  // With a `depart`, the thread waits for its group's decision first (see tache).
  void lancer(depart_commun* depart = nullptr);
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }

  // Entry of the user interface, taken once with no body: the caller is released before the
  // window opens. The value is not used.
  void demarrer(bool arret) { demarrer_.appeler(arret); }

  // The kit the thread draws with, for reading the picture back while the thread waits for the
  // supervisor.
  adagraph::kit& graphique() { return graphique_; }

 private:
  void corps();
  // From the window's opening to the end of the game; raises on any failure.
  void dessine();
  void affiche_labyrinthe();
  void redessine_robots();
  void dessine_case(const t_coordonnees& coordonnees, const t_case& case_affiche);
  // One synchronise_affichage call; returns the supervisor's end flag.
  bool synchronise();
  // After a failure: the rest of the turn protocol, without drawing, until the end flag.
  void repond_sans_dessiner();

  moteur& jeu_;
  sync::entree<bool()>& synchronise_affichage_;
  std::function<void()> fin_affichage_;
  adagraph::kit graphique_;

  // The thread's own state.
  t_couleurs_robots couleur_robot_;
  t_tableau<t_coordonnees> anciennes_coord_robots_;
  // What each cell shows: a drawing that would change nothing there is left out.
  cases_dessinees cases_dessinees_;
  std::vector<bool> est_mort_;  // robot n at n - 1: drawn as destroyed, never drawn again
  int pixel_xmax_ = 0;
  int pixel_ymax_ = 0;
  int x_char_ = 0;
  int y_char_ = 0;
  int nb_cases_max_x_ = 0;
  int nb_cases_max_y_ = 0;
  int appels_du_tour_ = 0;  // synchronise_affichage calls made in the current turn, 0 or 1

  sync::ensemble_entrees entrees_;
  sync::entree<void(bool)> demarrer_{entrees_};
  tache tache_;
};

}  // namespace tolvek
