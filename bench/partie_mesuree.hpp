// The game the turn benchmarks measure, started at turn duration 0, the benchmark thread playing
// the display's part unless the real display draws off-screen.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "fixtures/fixture_jeu.hpp"
#include "sync/entree.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/tache_affichage_graphique.hpp"

namespace tolvek::mesure {

// A game on an open maze about four times as large as the robots need. Energy is high enough
// that nobody dies during a measurement, so every turn has the same work. With several teams
// the robots keep shooting, and every hit goes through the one hit reservation, in arrival
// order; with one team nobody shoots and a turn costs the moves and the turn machinery only.
struct partie_mesuree {
  // `prepare` sees the game before any thread starts (a team's brain, for one).
  partie_mesuree(std::int32_t nombre_robots, std::int32_t nombre_equipes, bool dessine = false,
                 const std::function<void(moteur&)>& prepare = {})
      : monde(essai::monde_ouvert(cote(nombre_robots), cote(nombre_robots), nombre_robots,
                                  nombre_equipes, 7,
                                  essai::fiche_robot{.energie = 2000000000, .force = 1})),
        assemblage(monde->jeu, durees{.tour = std::chrono::nanoseconds(0)}),
        superviseur(assemblage.superviseur()) {
    if (prepare) prepare(monde->jeu);
    if (dessine)
      affichage = std::make_unique<tache_affichage_graphique>(monde->jeu, superviseur,
                                                              adagraph::mode::off_screen);
    assemblage.lancer({.affichage = affichage.get()});
    assemblage.demarrer_robots();
    if (affichage) affichage->demarrer(false);
    superviseur.demarrer_arreter(false);
  }

  // One turn: the benchmark thread's own two calls.
  bool tour() {
    auto& synchronise = superviseur.entree_synchronise_affichage();
    synchronise.appeler();
    return synchronise.appeler();
  }

  ~partie_mesuree() {
    // The stop is taken at a control poll, which needs the display's turn to end first.
    std::jthread interface_utilisateur([this] { superviseur.demarrer_arreter(true); });
    if (!affichage)
      while (!tour()) {
      }
    interface_utilisateur.join();
    assemblage.attendre_fin();
  }

  static std::int32_t cote(std::int32_t nombre_robots) {
    return static_cast<std::int32_t>(std::ceil(std::sqrt(4.0 * nombre_robots))) + 2;
  }

  std::unique_ptr<essai::monde> monde;
  assemblage_partie assemblage;
  tache_superviseur& superviseur;
  std::unique_ptr<tache_affichage_graphique> affichage;
};

}  // namespace tolvek::mesure
