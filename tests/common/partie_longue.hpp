// A long game on a generated open maze: the real supervisor, robot threads and display thread
// (drawing on the off-screen picture), turn duration 0, messages off. The display's turn calls
// go through a relay played by the calling thread, which, at the display's second call of a turn
// and once every robot of the turn is back at its turn call, checks the game's invariants and
// that every robot was answered exactly once.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/fixture_jeu.hpp"
#include "common/invariants_jeu.hpp"
#include "engine/t_tache_robot.hpp"
#include "sync/entree.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_superviseur.hpp"

namespace tolvek::essai {

struct bilan_partie_longue {
  int tours_joues = 0;
  double secondes = 0;
  naturel robots_vivants = 0;
  long pic_memoire_kio = 0;
  std::optional<std::string> erreur;  // the first broken invariant
};

// Plays `nombre_tours` turns of the game on `jeu`, whose robots have not taken their cells yet
// or hold them already.
inline bilan_partie_longue joue_tours(moteur& jeu, const t_tab_nombre_robots_equipe& initial,
                                      int nombre_tours) {
  const std::int32_t nombre_robots = jeu.dims.nombre_robots();
  const std::int32_t nombre_equipes = jeu.dims.nombre_equipes();
  tache_superviseur superviseur(jeu, durees{.tour = std::chrono::nanoseconds(0)});
  std::vector<std::unique_ptr<t_tache_robot>> robots;
  std::vector<t_tache_robot*> pointeurs;
  for (std::int32_t n = 1; n <= nombre_robots; ++n) {
    robots.push_back(std::make_unique<t_tache_robot>(jeu, n, superviseur.entree_demande_tour()));
    pointeurs.push_back(robots.back().get());
  }
  superviseur.definir_robots(std::move(pointeurs));
  sync::ensemble_entrees entrees_relais;
  sync::entree<bool()> relais{entrees_relais};
  tache_affichage_graphique affichage(jeu, relais, adagraph::mode::off_screen,
                                      [&] { superviseur.display_termine(); });

  superviseur.lancer();
  for (auto& r : robots) r->lancer();
  affichage.lancer();
  for (auto& r : robots) r->demarrer(false);
  affichage.demarrer(false);
  superviseur.demarrer_arreter(false);

  auto& synchronise = superviseur.entree_synchronise_affichage();
  auto& tours = superviseur.entree_demande_tour();
  bilan_partie_longue bilan;
  const auto debut = std::chrono::steady_clock::now();
  for (int tour = 1; tour <= nombre_tours && !bilan.erreur; ++tour) {
    relais.accepter([&] { return synchronise.appeler(); });
    // The check is made in the display's second call: the display has drawn while the robots
    // played, as in the game, and until this call is passed on the supervisor cannot open the
    // next turn, so once every robot is back at its turn call nothing moves.
    relais.accepter([&] {
      tours.attendre_en_attente(static_cast<std::size_t>(nombre_robots));
      for (std::int32_t n = 1; n <= nombre_robots && !bilan.erreur; ++n)
        if (tours.nombre_reponses(n) != static_cast<std::uint32_t>(tour))
          bilan.erreur = "robot " + std::to_string(n) + " servi " +
                         std::to_string(tours.nombre_reponses(n)) + " fois en " +
                         std::to_string(tour) + " tours";
      if (!bilan.erreur)
        bilan.erreur = invariant_rompu(jeu, initial, static_cast<t_compteur_tour>(tour));
      return synchronise.appeler();
    });
    bilan.tours_joues = tour;
  }
  bilan.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  {
    // The stop waits for a control poll, which comes once the display has ended its turn.
    std::jthread interface_utilisateur([&] { superviseur.demarrer_arreter(true); });
    for (bool fin = false; !fin;) {
      relais.accepter([&] { return synchronise.appeler(); });
      relais.accepter([&] { return fin = synchronise.appeler(); });
    }
  }
  affichage.attendre_fin();
  superviseur.attendre_fin();
  for (auto& r : robots) r->attendre_fin();
  for (std::int32_t e = 1; e <= nombre_equipes; ++e)
    bilan.robots_vivants += jeu.scores.nombre_robots(e);
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  bilan.pic_memoire_kio = usage.ru_maxrss;
  return bilan;
}

// A generated open maze of `cote` x `cote` with generators, and `joue_tours` on it.
inline bilan_partie_longue joue_partie_longue(std::int32_t cote, std::int32_t nombre_robots,
                                              std::int32_t nombre_equipes, int nombre_tours,
                                              std::uint64_t graine = 7) {
  // Generous energy, weak shots, generators about: fights, deaths and pick-ups all along.
  auto m = monde_ouvert(cote, cote, nombre_robots, nombre_equipes, graine,
                        {.energie = 60, .force = 4, .vision = 5, .vitesse = 2});
  int libres = 0;
  for (std::int32_t y = 2; y < cote; ++y)
    for (std::int32_t x = 2; x < cote; ++x)
      if (m->case_en(x, y).no_robot == 0 && ++libres % 9 == 0)
        m->poser(x, y, t_objet_statique::generateur);

  return joue_tours(m->jeu, m->nombre_robots_initial, nombre_tours);
}

}  // namespace tolvek::essai
