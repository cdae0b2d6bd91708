// The other threads of the game as the user interface sees them: the calls it makes to the
// robots, the display, the supervisor and the statistics thread, and the debug menu that works
// on the statistics thread. The game run gives the real tasks; tests give a recording.
//
// A task that has ended no longer answers (its calls raise sync::tache_terminee). The public
// calls turn that into the one consequence the user interface acts on: robots, display and
// statistics that are gone are left out and the game goes on without them; a supervisor that is
// gone raises superviseur_absent, since no turn can be played without it.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>

namespace tolvek {

class superviseur_absent : public std::runtime_error {
 public:
  superviseur_absent() : std::runtime_error("le superviseur est termine") {}
};

class taches_pilotees {
 public:
  taches_pilotees() = default;
  taches_pilotees(const taches_pilotees&) = delete;
  taches_pilotees& operator=(const taches_pilotees&) = delete;
  virtual ~taches_pilotees() = default;

  // Set-up: the first start call of robot thread `numero` (1 .. nombre_robots) and of the
  // display thread.
  virtual std::int32_t nombre_robots() const = 0;
  void demarrer_robot(std::int32_t numero);
  void demarrer_affichage();

  // The supervisor's control calls; each blocks until its next control poll.
  void demarrer_arreter(bool arret);
  void pause(bool etat);
  void change_duree_tour(std::chrono::nanoseconds duree);
  // True once the supervisor's thread has ended; it never does before the stop while it works.
  virtual bool superviseur_termine() const = 0;
  // Returns once the supervisor's thread has ended: after the stop, at the end of its last turn.
  virtual void attendre_fin_superviseur() = 0;

  // The statistics thread's calls, and the debug menu that switches its summary.
  void demarrer_statistiques(bool arret);
  void active_affichage(bool etat);
  void menu_debug_caracteristiques(bool etat_statistiques);

 private:
  virtual void appel_demarrer_robot(std::int32_t numero) = 0;
  virtual void appel_demarrer_affichage() = 0;
  virtual void appel_demarrer_arreter(bool arret) = 0;
  virtual void appel_pause(bool etat) = 0;
  virtual void appel_change_duree_tour(std::chrono::nanoseconds duree) = 0;
  virtual void appel_demarrer_statistiques(bool arret) = 0;
  virtual void appel_active_affichage(bool etat) = 0;
  virtual void appel_menu_debug_caracteristiques(bool etat_statistiques) = 0;
};

}  // namespace tolvek
