/*
 * Checks how the permitted CPUs are shared among players that run at the same time, and that a
 * thread once restricted passes its restriction on to the threads it starts. tranche computes a
 * share from the CPU list, the number of players and a player's index from 0; restreint_le_fil is
 * what applies such a list to the calling thread.
 */
#include "serie/repartition_processeurs.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tolvek::serie {
namespace {

std::vector<int> de_0_a(int n) {
  std::vector<int> p(static_cast<std::size_t>(n));
  std::iota(p.begin(), p.end(), 0);
  return p;
}

struct cas {
  const char* nom;
  std::vector<int> processeurs;
  std::int64_t joueurs;
  std::vector<std::vector<int>> tranches;
};

class tranches : public testing::TestWithParam<cas> {};

TEST_P(tranches, une_part_des_processeurs_par_joueur) {
  const cas c = GetParam();
  for (std::int64_t j = 0; j < c.joueurs; ++j)
    EXPECT_EQ(tranche(c.processeurs, c.joueurs, j), c.tranches[static_cast<std::size_t>(j)])
        << "joueur " << j;
}

// With enough CPUs, each player gets a run of neighbours in the list: 15 for 4 players gives 3
// each, and 12 to 14 stay unused. With fewer than two each, player j takes positions 2j and 2j+1,
// modulo the size: of 5 CPUs, player 2 gets positions 4 and 0, listed in order as {0, 4}.
INSTANTIATE_TEST_SUITE_P(
    repartitions, tranches,
    testing::Values(
        cas{"un_joueur_les_garde_tous", de_0_a(15), 1, {de_0_a(15)}},
        cas{"moins_de_quatre_processeurs_pas_de_part", {0, 1}, 3, {{0, 1}, {0, 1}, {0, 1}}},
        // Three CPUs at most: from four on, the turn entry spreads its wake-ups.
        cas{"quatre_joueurs_sur_quinze",
            de_0_a(15),
            4,
            {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}},
        // The mask's own CPUs, whatever their numbers.
        cas{"deux_joueurs_sur_un_masque", {2, 3, 8, 9, 11}, 2, {{2, 3}, {8, 9}}},
        // More players than pairs: pairs in turn, shared.
        cas{"cinq_joueurs_sur_six", de_0_a(6), 5, {{0, 1}, {2, 3}, {4, 5}, {0, 1}, {2, 3}}},
        cas{"paire_qui_fait_le_tour", de_0_a(5), 3, {{0, 1}, {2, 3}, {0, 4}}}),
    [](const testing::TestParamInfo<cas>& info) { return std::string(info.param.nom); });

TEST(repartition_processeurs, un_fil_restreint_le_reste_et_ses_fils_aussi) {
  const std::vector<int> permis = processeurs_permis();
  ASSERT_FALSE(permis.empty());
  std::vector<int> vus;
  // A thread of its own takes the restriction, so that the test's thread keeps its CPUs for the
  // tests that follow. vus is read after both joins, so no lock is needed.
  std::thread fil([&] {
    ASSERT_TRUE(restreint_le_fil({permis.front()}));
    std::thread petit_fils([&] { vus = processeurs_permis(); });
    petit_fils.join();
  });
  fil.join();
  EXPECT_EQ(vus, std::vector<int>{permis.front()});
  // The test's own thread kept its CPUs.
  EXPECT_EQ(processeurs_permis(), permis);
}

}  // namespace
}  // namespace tolvek::serie
