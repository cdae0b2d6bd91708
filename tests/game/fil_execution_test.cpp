// A thread of a chosen stack size: it gets that stack whatever the process's default is, without
// a size it gets what std::thread would give, and one that cannot be created is refused before
// its body ever runs.
#include "game/fil_execution.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace tolvek {
namespace {

std::size_t pile_d_un_fil(std::size_t pile) {
  std::size_t vue = 0;
  fil_execution f;
  f.lancer([&] { vue = taille_pile_courante(); }, pile);
  f.joindre();
  return vue;
}

TEST(fil_execution, le_fil_a_la_pile_demandee_ou_celle_de_std_thread) {
  std::size_t defaut = 0;
  std::thread([&] { defaut = taille_pile_courante(); }).join();
  ASSERT_GT(defaut, 0u);
  EXPECT_EQ(pile_d_un_fil(0), defaut);
  // Sizes on either side of the default (8 MiB unless RLIMIT_STACK says otherwise); glibc may
  // hand over a larger stack it keeps from an ended thread, never a smaller one.
  for (const std::size_t pile : {std::size_t{64} << 10, defaut / 2, defaut * 4})
    EXPECT_GE(pile_d_un_fil(pile), pile);
}

TEST(fil_execution, un_fil_impossible_est_refuse_sans_que_son_corps_tourne) {
  std::atomic<bool> parti{false};
  fil_execution f;
  // A stack larger than the address space.
  EXPECT_THROW(f.lancer([&] { parti = true; }, std::size_t{1} << 52), std::system_error);
  EXPECT_FALSE(f.joignable());
  f.joindre();  // nothing to wait for
  EXPECT_FALSE(parti);
  // The same object starts a thread afterwards.
  f.lancer([&] { parti = true; }, std::size_t{256} << 10);
  f.joindre();
  EXPECT_TRUE(parti);
}

}  // namespace
}  // namespace tolvek
