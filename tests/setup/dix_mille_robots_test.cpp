// 10 000 robots in one file: the loaders take them (every start cell checked against all the
// earlier ones) and the real engine plays with them, display included, invariants checked, where
// the machine lets a process have that many threads.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/fichiers_generes.hpp"
#include "fixtures/partie_longue.hpp"
#include "formats/chargement.hpp"
#include "game/manque_de_threads.hpp"

namespace tolvek {
namespace {

constexpr int cote = 120;
constexpr int nombre_robots = 10000;
constexpr int nombre_equipes = 5;

TEST(dix_mille_robots, se_chargent_et_jouent) {
  essai::chargement c =
      essai::charge(essai::labyrinthe_ouvert(essai::entete, cote, 11),
                    essai::robots_en_rangs(essai::entete, cote, nombre_robots, nombre_equipes));
  ASSERT_FALSE(c.fin_programme) << c.sortie;
  EXPECT_EQ(c.sortie, "");
  ASSERT_EQ(c.robots->taille(), nombre_robots);
  EXPECT_EQ(
      (*c.robots)[nombre_robots].coordonnees,
      (t_coordonnees{2 + (nombre_robots - 1) % (cote - 2), 2 + (nombre_robots - 1) / (cote - 2)}));
  EXPECT_EQ((*c.robots)[nombre_robots].equipe, nombre_equipes);

#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer follows far fewer live threads than 10 000";
#endif
  // A machine whose limits on tasks leave no room for the robots' threads (and the game's own
  // few) cannot play it: said with the limit, as the game would say it.
  if (const std::optional<std::string> limite = limite_de_taches_pour(nombre_robots + 4))
    GTEST_SKIP() << "pas de place pour " << nombre_robots + 4 << " threads :\n" << *limite;
  acces_compteur compteur;
  moteur jeu(*c.dims, *c.labyrinthe, *c.robots, c.nombre_robots_initial, false, t_nom_fichier{}, 1,
             compteur);
  const auto bilan = essai::joue_tours(jeu, c.nombre_robots_initial, 5);
  EXPECT_FALSE(bilan.erreur.has_value()) << *bilan.erreur;
  EXPECT_EQ(bilan.tours_joues, 5);
}

}  // namespace
}  // namespace tolvek
