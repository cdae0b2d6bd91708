// The game run put together short of threads: whichever thread cannot be created (the first,
// one of the named ones, or a robot once others wait), the threads already created are sent back
// and joined, nothing is printed, and the run raises the memory shortage the main program
// reports. Each case runs in a child limited to room for a given number of threads.
#include "setup/partie.hpp"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "common/fichiers_generes.hpp"
#include "common/place_pour_threads.hpp"
#include "common/pty.hpp"
#include "formats/chargement.hpp"

namespace tolvek {
namespace {

constexpr int cote = 10;
constexpr int nombre_robots = 12;

constexpr int manque_signale = 0;
constexpr int partie_jouee = 10;

// Room for this many threads: the user interface, the supervisor, the statistics, the display,
// then the robots, are created in that order.
class partie_sans_assez_de_threads : public testing::TestWithParam<int> {};

TEST_P(partie_sans_assez_de_threads, renvoie_ceux_qui_attendent_et_signale_le_manque) {
  const int place = GetParam();
  const std::string lab = essai::labyrinthe_ouvert(essai::entete, cote);
  const std::string rob = essai::robots_en_rangs(essai::entete, cote, nombre_robots, 2);
  essai::pty enfant([&] {
    essai::chargement c = essai::charge(lab, rob);
    if (c.fin_programme) return 20;
    essai::place_pour_threads_ici(static_cast<std::size_t>(place));
    try {
      (void)partie(*c.dims, *c.labyrinthe, *c.robots, c.nombre_robots_initial, options_partie{});
    } catch (const std::bad_alloc&) {
      return manque_signale;
    }
    return partie_jouee;
  });
  const auto fin = enfant.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << enfant.ecran();
  ASSERT_TRUE(fin->sorti()) << *fin << "\n" << enfant.ecran();
  EXPECT_EQ(fin->code(), manque_signale);
  // No thread has run: no failure line, no menu.
  EXPECT_EQ(enfant.ecran(), "");
}

INSTANTIATE_TEST_SUITE_P(tableau, partie_sans_assez_de_threads, testing::Values(0, 2, 4, 7),
                         [](const auto& info) {
                           return "place_pour_" + std::to_string(info.param) + "_threads";
                         });

}  // namespace
}  // namespace tolvek
