#include "sync/mot_attente.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <thread>

namespace tolvek::sync {
namespace {

// The kernel's table of sleepers must hold as many slots as the threads that will sleep at once,
// and never shrink for a smaller request; a kernel without a per-process table refuses the
// question and the request is a no-op.
TEST(mot_attente, prevoir_dormeurs_agrandit_la_table_du_noyau) {
  constexpr int table_dormeurs = 78;
  constexpr int lire_taille = 2;
  std::jthread autre([] {});  // a second thread: the process has its own table from now on
  autre.join();
  if (prctl(table_dormeurs, lire_taille, 0, 0, 0) < 0) GTEST_SKIP() << "noyau sans table propre";
  prevoir_dormeurs(5000);
  EXPECT_GE(prctl(table_dormeurs, lire_taille, 0, 0, 0), 8192);
  prevoir_dormeurs(10);
  EXPECT_GE(prctl(table_dormeurs, lire_taille, 0, 0, 0), 8192);
  // Threads made later keep the table as it was asked for.
  std::jthread([] {}).join();
  EXPECT_GE(prctl(table_dormeurs, lire_taille, 0, 0, 0), 8192);
}

}  // namespace
}  // namespace tolvek::sync
