// The user-interface task: takes the run options, releases the robots and the display, then
// shows the main menu until a game is started; during the game it polls single keys, acts on
// them by mode (normal or debug) and tests every 10 s whether fewer than two teams are left
// (with the engine's fixed order the supervisor ends the game by itself instead, and the key poll
// sees it end). It alone ends the rest of the game: it stops the supervisor and the statistics
// thread, writes the end block of the trace file and closes it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/moteur.hpp"
#include "game/durees.hpp"
#include "game/jeu.hpp"
#include "game/tache.hpp"
#include "game/vitesses.hpp"
#include "sync/entree.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek {

// The user interface's state that its menus read and change.
struct etat_interface {
  bool etat_pause = false;  // the pause last asked of the supervisor
  bool etat_mode_debug = false;
  bool etat_statistiques = false;  // the periodic summary is allowed during the game
  std::int32_t indice_vitesse = vitesse_defaut;
  std::int32_t indice_vitesse_copie = vitesse_defaut;  // level saved while debug mode is on
  bool jeu_demarre = false;
};

// The key help blocks, one text per line.
extern const std::array<std::string_view, 7> aide_mode_normal;  // ends with an empty line
extern const std::array<std::string_view, 6> aide_mode_debug;

class tache_interface_utilisateur {
 public:
  // Both references must outlive the task.
  tache_interface_utilisateur(moteur& jeu, taches_pilotees& taches, const durees& temps = {});

  // With a `depart`, the thread waits for its group's decision first (see tache).
  void lancer(depart_commun* depart = nullptr);
  void attendre_fin() { tache_.attendre_fin(); }
  bool terminee() const { return tache_.terminee(); }

  // Entry, called once by the game run: copies the two flags and sets the message filters.
  void initialise_options(bool active_statistique, bool active_mode_debug,
                          const t_tab_activation_message& tab_filtres_messages) {
    initialise_options_.appeler(active_statistique, active_mode_debug, tab_filtres_messages);
  }

 private:
  void corps();
  void demarre_taches();
  void boucle_principale();
  bool attend_touche(char& choix);  // false when the end test says the game is over
  bool fin_partie();
  void touche_debug(char choix);
  void touche_normale(char choix);
  void plus_vite();
  void moins_vite();
  void sequence_fin();
  void apres_fin();

  moteur& jeu_;
  taches_pilotees& taches_;
  const durees temps_;

  // The thread's own state.
  etat_interface etat_;
  std::chrono::steady_clock::time_point date_fin_attente_;
  std::int32_t robots_demarres_ = 0;
  bool affichage_demarre_ = false;
  bool fin_commencee_ = false;

  sync::ensemble_entrees entrees_;
  sync::entree<void(bool, bool, t_tab_activation_message)> initialise_options_{entrees_};
  tache tache_;
};

}  // namespace tolvek
