// The other threads of the game replaced by a recording, for tests of the user interface and its
// menus: every call is printed as one line "[<call> <argument>]" on the console, in the order the
// user interface makes them, so a test reads calls and menu texts on one screen. A task can be
// made to be gone: its calls then raise sync::tache_terminee as a real ended task's would.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "game/p_afficher.hpp"
#include "sync/entree.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek::essai {

class taches_enregistrees : public taches_pilotees {
 public:
  explicit taches_enregistrees(std::int32_t robots = 2) : robots_(robots) {}

  std::atomic<bool> superviseur_parti{false};     // its calls raise tache_terminee
  std::atomic<bool> superviseur_fini{false};      // superviseur_termine() answers true
  std::atomic<bool> statistiques_parties{false};  // its calls raise tache_terminee

  std::int32_t nombre_robots() const override { return robots_; }
  bool superviseur_termine() const override { return superviseur_fini.load(); }
  void attendre_fin_superviseur() override { note("attendre_fin_superviseur"); }

 private:
  static void note(const std::string& appel) { p_afficher::put_line("[" + appel + "]"); }
  static std::string oui_non(bool b) { return b ? "true" : "false"; }
  void superviseur(const std::string& appel) {
    if (superviseur_parti) throw sync::tache_terminee();
    note(appel);
  }
  void statistiques(const std::string& appel) {
    if (statistiques_parties) throw sync::tache_terminee();
    note(appel);
  }

  void appel_demarrer_robot(std::int32_t numero) override {
    note("robot " + std::to_string(numero));
  }
  void appel_demarrer_affichage() override { note("affichage"); }
  void appel_demarrer_arreter(bool arret) override {
    superviseur("demarrer_arreter " + oui_non(arret));
  }
  void appel_pause(bool etat) override { superviseur("pause " + oui_non(etat)); }
  void appel_change_duree_tour(std::chrono::nanoseconds duree) override {
    superviseur("duree " + std::to_string(duree.count() / 1'000'000) + "ms");
  }
  void appel_demarrer_statistiques(bool arret) override {
    statistiques("statistiques " + oui_non(arret));
  }
  void appel_active_affichage(bool etat) override {
    statistiques("active_affichage " + oui_non(etat));
  }
  // The menu runs on the user interface's thread and leaves out the calls to a statistics
  // thread that is gone, so it is recorded in either case.
  void appel_menu_debug_caracteristiques(bool etat_statistiques) override {
    note("menu_debug " + oui_non(etat_statistiques));
  }

  const std::int32_t robots_;
};

}  // namespace tolvek::essai
