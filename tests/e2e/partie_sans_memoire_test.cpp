// Games without questions short of address space for their threads: the interactive game's
// words, "Erreur :  Memoire insuffisante!", with the limit reached named below them, and
// status 1, for one game and for a series.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using essai::sans_cr;

// Every thread's stack takes a gigabyte of the two the process may have: the program itself and
// one thread fit (a series' player), a game's four named threads and its robots do not.
constexpr rlim_t pile = rlim_t{1} << 30;
constexpr rlim_t espace = rlim_t{2} << 30;

class partie_sans_memoire : public testing::TestWithParam<int>, protected essai::conversation {};

TEST_P(partie_sans_memoire, le_manque_et_la_limite_atteinte) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve far more than 2 GB of address space before main";
#endif
  const int parties = GetParam();
  dossier.ecrit("lab.txt", essai::lab_couloir);
  dossier.ecrit("robots.txt", essai::robots_duel);
  terminal = std::make_unique<pty>(pty::programme{
      TOLVEK_BINAIRE,
      dossier.chemin(),
      {"SDL_VIDEODRIVER=dummy"},
      {"--partie", "lab.txt", "robots.txt", "--sans-fenetre", "--parties", std::to_string(parties)},
      {{RLIMIT_STACK, pile}, {RLIMIT_AS, espace}}});
  const auto fin = terminal->attendre_fin(60s);
  ASSERT_TRUE(fin) << terminal->ecran();
  const std::string ecran = sans_cr(terminal->ecran());
  EXPECT_TRUE(fin->sorti() && fin->code() == 1) << *fin << "\n" << ecran;
  const std::string message =
      "Erreur :  Memoire insuffisante!\n"
      "           (limite atteinte : RLIMIT_AS, 2097152 Ko d'espace d'adresses, ulimit -v)\n";
  // Alone on its lines; a series still ends with its summary.
  EXPECT_TRUE(ecran.starts_with(message)) << ecran;
  EXPECT_EQ(ecran.find("CLASSEMENT"), std::string::npos) << ecran;
  EXPECT_EQ(ecran.find("Exception"), std::string::npos) << ecran;
}

INSTANTIATE_TEST_SUITE_P(parties, partie_sans_memoire, testing::Values(1, 3), [](const auto& info) {
  return info.param == 1 ? std::string("une_partie") : std::string("une_serie");
});

}  // namespace
}  // namespace tolvek
