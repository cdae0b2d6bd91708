/*
 * Checks, over a table of end causes and survivor counts, that vainqueur names the one team left
 * when the cause is equipe_seule and gives nothing in the other cases.
 */
#include "serie/resultat_partie.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvek::serie {
namespace {

struct cas {
  const char* nom;
  cause_fin cause;
  std::vector<std::int32_t> survivants;  // team 1 first
  std::optional<std::int32_t> vainqueur;
};

class vainqueur : public testing::TestWithParam<cas> {};

TEST_P(vainqueur, la_seule_equipe_restante_d_une_partie_finie_ainsi) {
  const cas c = GetParam();
  resultat_partie r;
  r.cause = c.cause;
  // Teams are numbered from 1, so index 0 becomes team 1. The fields not named here keep their
  // defaults.
  for (std::size_t i = 0; i < c.survivants.size(); ++i)
    r.equipes.push_back({.numero = static_cast<std::int32_t>(i + 1),
                         .nom = nom_equipe(static_cast<std::int32_t>(i + 1)),
                         .survivants = c.survivants[i]});
  EXPECT_EQ(r.vainqueur(), c.vainqueur);
}

// In {0, 3, 0} index 1 alone has survivors, so the winner is team 2. The cause is not enough by
// itself: with {0, 0, 0} nobody is left and the result stays empty.
INSTANTIATE_TEST_SUITE_P(
    issues, vainqueur,
    testing::Values(cas{"equipe_2_seule", cause_fin::equipe_seule, {0, 3, 0}, 2},
                    cas{"equipe_1_seule", cause_fin::equipe_seule, {1, 0}, 1},
                    cas{"plus_personne", cause_fin::equipe_seule, {0, 0, 0}, std::nullopt},
                    cas{"limite_a_deux_equipes", cause_fin::limite_tours, {2, 1}, std::nullopt},
                    // The limit can come with one team left: the game still did not end so.
                    cas{"limite_a_une_equipe", cause_fin::limite_tours, {2, 0}, std::nullopt},
                    cas{"interrompue", cause_fin::interruption, {0, 4}, std::nullopt}),
    [](const testing::TestParamInfo<cas>& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek::serie
