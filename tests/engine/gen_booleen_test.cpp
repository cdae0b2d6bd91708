#include "engine/gen_booleen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <thread>
#include <vector>

namespace tolvek {
namespace {

std::vector<bool> tirages(gen_booleen& g, int nombre) {
  std::vector<bool> resultat;
  for (int i = 0; i < nombre; ++i) resultat.push_back(g.rand_booleen());
  return resultat;
}

TEST(gen_booleen, une_graine_fixe_redonne_la_meme_suite) {
  for (std::uint64_t graine : {0ull, 1ull, 17ull, 0xdeadbeefull}) {
    SCOPED_TRACE(graine);
    gen_booleen a(graine);
    gen_booleen b(graine);
    EXPECT_EQ(tirages(a, 200), tirages(b, 200));
  }
  gen_booleen a(1);
  gen_booleen b(2);
  EXPECT_NE(tirages(a, 200), tirages(b, 200));
}

TEST(gen_booleen, vrai_et_faux_a_peu_pres_autant) {
  // 10000 fair draws stay within 500 of 5000 with a probability far above 1 - 1e-20.
  gen_booleen g(42);
  int vrais = 0;
  for (int i = 0; i < 10000; ++i) vrais += g.rand_booleen() ? 1 : 0;
  EXPECT_GT(vrais, 4500);
  EXPECT_LT(vrais, 5500);
}

TEST(gen_booleen, tirages_concurrents_sans_perte_ni_doublon) {
  // Serialised draws from several threads consume the one sequence exactly: together they hold
  // as many trues as the same number of draws made in a row.
  constexpr int fils = 4;
  constexpr int par_fil = 5000;
  gen_booleen partage(7);
  gen_booleen reference(7);
  const std::vector<bool> suite = tirages(reference, fils * par_fil);
  const long attendus = std::count(suite.begin(), suite.end(), true);
  std::vector<long> vrais(fils, 0);
  std::latch depart(fils);
  {
    std::vector<std::jthread> tireurs;
    for (int f = 0; f < fils; ++f)
      tireurs.emplace_back([&, f] {
        depart.arrive_and_wait();
        for (int i = 0; i < par_fil; ++i) vrais[f] += partage.rand_booleen() ? 1 : 0;
      });
  }
  long total = 0;
  for (long v : vrais) total += v;
  EXPECT_EQ(total, attendus);
  // The shared generator is now exactly where the reference is.
  EXPECT_EQ(tirages(partage, 100), tirages(reference, 100));
}

}  // namespace
}  // namespace tolvek
