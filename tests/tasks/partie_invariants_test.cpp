// A long game with many robots, checked after every turn. The test thread plays the display
// and the user interface. Between its two calls of a turn it waits until every robot is back at
// its turn call: the supervisor then waits for the display and the robots for the supervisor,
// so nothing moves while the whole game state is read.
#include <gtest/gtest.h>

#include <thread>

#include "fixtures/fixture_jeu.hpp"
#include "fixtures/invariants_jeu.hpp"
#include "tasks/assemblage_partie.hpp"

namespace tolvek {
namespace {

constexpr std::int32_t nombre_robots = 200;
constexpr std::int32_t nombre_equipes = 4;
constexpr int nombre_tours = 1000;

TEST(partie_invariants, deux_cents_robots_mille_tours) {
  // Generous energy, weak shots, generators about: fights, deaths and pick-ups all along.
  auto m = essai::monde_ouvert(32, 32, nombre_robots, nombre_equipes, 11,
                               {.energie = 60, .force = 4, .vision = 5, .vitesse = 2});
  int libres = 0;
  for (std::int32_t y = 2; y < 32; ++y)
    for (std::int32_t x = 2; x < 32; ++x)
      if (m->case_en(x, y).no_robot == 0 && ++libres % 9 == 0)
        m->poser(x, y, t_objet_statique::generateur);

  assemblage_partie partie(m->jeu, durees{.tour = std::chrono::nanoseconds(0)});
  tache_superviseur& superviseur = partie.superviseur();
  partie.lancer();
  partie.demarrer_robots();
  superviseur.demarrer_arreter(false);

  auto& affichage = superviseur.entree_synchronise_affichage();
  auto& tours = partie.tours();
  // A failure ends the loop between turns, so the game is still stopped the usual way.
  for (int tour = 1; tour <= nombre_tours && !HasFailure(); ++tour) {
    EXPECT_FALSE(affichage.appeler());
    // Every robot answered exactly once in this turn, none yet for the next.
    for (std::int32_t n = 1; n <= nombre_robots; ++n)
      if (tours.nombre_reponses(n) != static_cast<std::uint32_t>(tour)) {
        ADD_FAILURE() << "robot " << n << " answered " << tours.nombre_reponses(n)
                      << " times by turn " << tour;
        break;
      }
    tours.attendre_en_attente(nombre_robots);
    EXPECT_EQ(m->jeu.compteur.valeur(), static_cast<t_compteur_tour>(tour));
    if (!HasFailure())
      if (const auto rompu = essai::invariant_rompu(m->jeu, m->nombre_robots_initial,
                                                    static_cast<t_compteur_tour>(tour)))
        ADD_FAILURE() << *rompu;
    EXPECT_FALSE(affichage.appeler());
  }
  {
    // The user interface's stop waits for a control poll, which comes only once the display has
    // ended its turn: it is sent from a thread of its own.
    std::jthread interface_utilisateur([&] { superviseur.demarrer_arreter(true); });
    while (true) {
      affichage.appeler();
      if (affichage.appeler()) break;
    }
  }
  partie.attendre_fin();

  // The game was a real one: robots died, and some are still fighting.
  naturel vivants = 0;
  for (std::int32_t e = 1; e <= nombre_equipes; ++e) vivants += m->jeu.scores.nombre_robots(e);
  EXPECT_LT(vivants, nombre_robots);
  EXPECT_GT(vivants, 0);
}

}  // namespace
}  // namespace tolvek
