/*
 * Checks how colours are handed out: construit_couleurs_equipes gives each team a colour from a
 * repeating list, then construit_couleurs_robots looks up each robot's team through a callback and
 * copies that team's colour. A team number outside the first table must raise erreur_intervalle.
 */
#include "tasks/couleurs_equipes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tolvek {
namespace {

using adagraph::color_type;

TEST(couleurs_equipes, teams_take_the_colours_in_declared_order_with_period_13) {
  using c = color_type;
  // Black, dark gray and white are absent; the cell drawing uses them for wrecks, walls and free
  // ground.
  const std::vector<c> treize = {c::blue,        c::green,      c::cyan,       c::red,
                                 c::magenta,     c::brown,      c::light_gray, c::light_blue,
                                 c::light_green, c::light_cyan, c::light_red,  c::light_magenta,
                                 c::yellow};
  struct cas {
    std::int32_t equipes;
    std::vector<c> attendu;
  };
  std::vector<c> quatorze = treize;
  // Team 14 starts the list again: (14 - 1) % 13 = 0, the first colour.
  quatorze.push_back(c::blue);
  const cas table[] = {
      {1, {c::blue}},
      {7, std::vector<c>(treize.begin(), treize.begin() + 7)},
      {13, treize},
      {14, quatorze},
  };
  for (const cas& k : table) {
    SCOPED_TRACE(k.equipes);
    const t_couleurs_equipes couleurs = construit_couleurs_equipes(k.equipes);
    EXPECT_EQ(std::vector<c>(couleurs.begin(), couleurs.end()), k.attendu);
  }
}

// Robot n takes the colour of the team it belongs to, whatever the order of the teams.
TEST(couleurs_equipes, each_robot_takes_its_teams_colour) {
  using c = color_type;
  const t_couleurs_equipes equipes = construit_couleurs_equipes(3);
  const std::vector<std::int32_t> equipe_de = {3, 1, 3, 2};  // robot n at n - 1
  // The callback receives robot numbers counted from 1, hence the n - 1; robots 1 and 3 are both
  // in team 3 and get cyan.
  const t_couleurs_robots robots = construit_couleurs_robots(
      equipes, 4, [&](std::int32_t n) { return equipe_de[static_cast<std::size_t>(n - 1)]; });
  EXPECT_EQ(std::vector<c>(robots.begin(), robots.end()),
            (std::vector<c>{c::cyan, c::blue, c::cyan, c::green}));
}

TEST(couleurs_equipes, a_team_without_a_colour_is_a_range_failure) {
  const t_couleurs_equipes equipes = construit_couleurs_equipes(2);
  // Just below and just above the valid teams 1 and 2.
  for (const std::int32_t equipe : {0, 3}) {
    SCOPED_TRACE(equipe);
    EXPECT_THROW(construit_couleurs_robots(equipes, 1, [=](std::int32_t) { return equipe; }),
                 erreur_intervalle);
  }
}

}  // namespace
}  // namespace tolvek
