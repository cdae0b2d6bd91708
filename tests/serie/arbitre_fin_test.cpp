/*
 * Plays the end-of-game decision poll by poll on a small board of two teams of two robots, and
 * checks at which poll the game stops and for what cause. Each row of the table says what happens
 * just before a given poll: robots destroyed, the interruption flag raised or the game abandoned.
 * The turn counter moves on only after a poll that answers false, so poll n is always made with
 * the counter at n.
 */
#include "serie/arbitre_fin.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/fixture_jeu.hpp"

namespace tolvek::serie {
namespace {

using essai::fiche_robot;
using essai::plan;

// Polls played one after the other as the supervisor makes them, the counter moved between two:
// robots destroyed, the interruption raised or the game abandoned just before a given poll.
struct cas {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* nom;
  std::optional<std::int64_t> limite{};
  std::vector<std::pair<int, std::int32_t>> morts{};  // (poll, robot) destroyed before it
  int interruption_au = 0;
  int abandon_au = 0;
  int arret_attendu = 0;  // the poll that answers true; 0: none of the first 20
  // Also the cause expected when no poll stops the game, and after an abandon, which has no cause
  // of its own here.
  cause_fin cause_attendue = cause_fin::interruption;
};

class arbitre : public testing::TestWithParam<cas> {};

TEST_P(arbitre, le_tour_d_arret_et_sa_cause) {
  const cas c = GetParam();
  // Robots 1 and 2 in team 1, 3 and 4 in team 2.
  essai::monde m(
      plan{"######", "#1234#", "######"},
      std::vector<fiche_robot>{{.equipe = 1}, {.equipe = 1}, {.equipe = 2}, {.equipe = 2}});
  // Declared before the arbiter so that it outlives it; the loop raises it after the arbiter is
  // built, and the next poll has to see it.
  std::atomic<bool> interruption{false};
  arbitre_fin a(m.jeu, c.limite, interruption);
  int arret = 0;
  for (int poll = 1; poll <= 20 && arret == 0; ++poll) {
    // Events come before the poll of the same number, so a death listed for poll 3 is already in
    // the scores when poll 3 is made.
    for (const auto& [quand, robot] : c.morts)
      if (quand == poll) m.jeu.scores.nouveau_robot_detruis(robot, poll);
    if (poll == c.interruption_au) interruption.store(true);
    if (poll == c.abandon_au) a.abandonner();
    ASSERT_EQ(m.jeu.compteur.valeur(), static_cast<t_compteur_tour>(poll));
    if (a.dernier_tour())
      arret = poll;
    else
      m.jeu.compteur.incremente();
  }
  // When 0 is expected, the loop has run through all 20 polls without a stop.
  EXPECT_EQ(arret, c.arret_attendu);
  EXPECT_EQ(a.cause(), c.cause_attendue);
}

// A limit of 3 stops at poll 4, once three turns have been played. A team left alone gets one more
// turn: robots 3 and 4 dead before poll 1 stop the game at poll 2, and with the second death at
// poll 3 it stops at 4. The same holds when nobody is left. When causes meet, a lone team wins
// over the limit, even if first seen at that poll, and both the end of the extra turn and the
// limit win over an interruption.
INSTANTIATE_TEST_SUITE_P(
    fins, arbitre,
    testing::Values(cas{.nom = "deux_equipes_sans_limite_jamais"},
                    cas{.nom = "limite_de_trois_tours",
                        .limite = 3,
                        .arret_attendu = 4,
                        .cause_attendue = cause_fin::limite_tours},
                    cas{.nom = "une_equipe_des_le_depart_un_tour_de_grace",
                        .morts = {{1, 3}, {1, 4}},
                        .arret_attendu = 2,
                        .cause_attendue = cause_fin::equipe_seule},
                    cas{.nom = "derniere_mort_vue_au_poll_3",
                        .morts = {{2, 3}, {3, 4}},
                        .arret_attendu = 4,
                        .cause_attendue = cause_fin::equipe_seule},
                    cas{.nom = "un_robot_de_chaque_equipe_ne_finit_rien",
                        .morts = {{2, 1}, {3, 3}},
                        .arret_attendu = 0},
                    cas{.nom = "toutes_les_equipes_detruites",
                        .morts = {{2, 1}, {2, 2}, {2, 3}, {2, 4}},
                        .arret_attendu = 3,
                        .cause_attendue = cause_fin::equipe_seule},
                    cas{.nom = "la_limite_coupe_le_tour_de_grace",
                        .limite = 3,
                        .morts = {{4, 1}, {4, 2}},
                        .arret_attendu = 4,
                        .cause_attendue = cause_fin::equipe_seule},
                    cas{.nom = "interruption_avant_tout",
                        .morts = {{2, 3}, {2, 4}},
                        .interruption_au = 1,
                        .arret_attendu = 1},
                    cas{.nom = "la_fin_du_tour_de_grace_l_emporte_sur_l_interruption",
                        .morts = {{2, 3}, {2, 4}},
                        .interruption_au = 3,
                        .arret_attendu = 3,
                        .cause_attendue = cause_fin::equipe_seule},
                    cas{.nom = "la_limite_l_emporte_sur_l_interruption",
                        .limite = 2,
                        .interruption_au = 3,
                        .arret_attendu = 3,
                        .cause_attendue = cause_fin::limite_tours},
                    cas{.nom = "abandon", .abandon_au = 5, .arret_attendu = 5}),
    [](const testing::TestParamInfo<cas>& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek::serie
