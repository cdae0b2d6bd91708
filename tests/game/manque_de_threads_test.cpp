#include "game/manque_de_threads.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvek {
namespace {

// Far from every limit: room for many more threads, no address-space limit.
releve_limites loin_de_tout() {
  return {.pids_cgroup = std::nullopt,
          .nproc_ignore = false,
          .taches_utilisateur = {50, 1000},
          .threads_systeme = {400, 100000},
          .numeros_processus = {400, 32768},
          .zones_memoire = {300, 65530},
          .espace_adresses = RLIM_INFINITY};
}

struct cas_limite {
  const char* nom;
  void (*change)(releve_limites&);
  const char* ligne;
};

void PrintTo(const cas_limite& c, std::ostream* os) { *os << c.nom; }

class limite_nommee : public testing::TestWithParam<cas_limite> {};

TEST_P(limite_nommee, est_celle_qui_est_atteinte) {
  releve_limites r = loin_de_tout();
  GetParam().change(r);
  EXPECT_EQ(limite_atteinte(r), std::string(11, ' ') + GetParam().ligne);
}

INSTANTIATE_TEST_SUITE_P(
    tableau, limite_nommee,
    testing::Values(
        cas_limite{"aucune", [](releve_limites&) {}, "(limite atteinte : la memoire du systeme)"},
        cas_limite{"cgroup",
                   [](releve_limites& r) {
                     r.pids_cgroup = releve_limites::compte{512, 512};
                     r.taches_utilisateur = {1000, 1000};
                   },
                   "(limite atteinte : pids.max du cgroup, 512 taches)"},
        cas_limite{"nproc",
                   [](releve_limites& r) {
                     r.taches_utilisateur = {20, 20};
                   },
                   "(limite atteinte : RLIMIT_NPROC, 20 taches par utilisateur, ulimit -u)"},
        // Root is never held by RLIMIT_NPROC: the next limit is the one.
        cas_limite{"nproc_pour_root",
                   [](releve_limites& r) {
                     r.nproc_ignore = true;
                     r.taches_utilisateur = {20, 20};
                     r.espace_adresses = 30 << 20;
                   },
                   "(limite atteinte : RLIMIT_AS, 30720 Ko d'espace d'adresses, ulimit -v)"},
        cas_limite{
            "threads_max",
            [](releve_limites& r) {
              r.threads_systeme = {100000, 100000};
            },
            "(limite atteinte : 100000 threads dans le systeme, /proc/sys/kernel/threads-max)"},
        // The lowest numbers are not given again: the numbers run out a little before pid_max.
        cas_limite{"pid_max",
                   [](releve_limites& r) {
                     r.numeros_processus = {32468, 32768};
                   },
                   "(limite atteinte : 32768 numeros de processus, /proc/sys/kernel/pid_max)"},
        cas_limite{"pid_max_loin",
                   [](releve_limites& r) {
                     r.numeros_processus = {32467, 32768};
                   },
                   "(limite atteinte : la memoire du systeme)"},
        // A thread needs two mappings: its stack and the guard page below it.
        cas_limite{"max_map_count",
                   [](releve_limites& r) {
                     r.zones_memoire = {65529, 65530};
                   },
                   "(limite atteinte : 65530 zones de memoire, /proc/sys/vm/max_map_count)"},
        cas_limite{"espace_adresses", [](releve_limites& r) { r.espace_adresses = 30000 * 1024; },
                   "(limite atteinte : RLIMIT_AS, 30000 Ko d'espace d'adresses, ulimit -v)"}),
    [](const auto& info) { return std::string(info.param.nom); });

// Before any thread is made: the limit that counts tasks and that this many more would fill
// first, or none when they all fit (memory is only known by trying).
struct cas_taches {
  const char* nom;
  void (*change)(releve_limites&);
  long long taches;
  const char* ligne;  // nullptr: they fit
};

void PrintTo(const cas_taches& c, std::ostream* os) { *os << c.nom; }

class limite_de_taches : public testing::TestWithParam<cas_taches> {};

TEST_P(limite_de_taches, est_celle_que_les_nouvelles_rempliraient_d_abord) {
  releve_limites r = loin_de_tout();
  GetParam().change(r);
  const std::optional<std::string> limite = limite_de_taches_pour(r, GetParam().taches);
  if (GetParam().ligne == nullptr) {
    EXPECT_EQ(limite, std::nullopt);
  } else {
    EXPECT_EQ(limite, std::string(11, ' ') + GetParam().ligne);
  }
}

const char* const ligne_nproc =
    "(limite atteinte : RLIMIT_NPROC, 1000 taches par utilisateur, ulimit -u)";
const char* const ligne_pid_max =
    "(limite atteinte : 32768 numeros de processus, /proc/sys/kernel/pid_max)";

INSTANTIATE_TEST_SUITE_P(
    tableau, limite_de_taches,
    testing::Values(
        // 950 tasks left to the user, 99 600 to the system, 32 068 numbers.
        cas_taches{"toutes_y_tiennent", [](releve_limites&) {}, 950, nullptr},
        cas_taches{"une_de_trop_pour_l_utilisateur", [](releve_limites&) {}, 951, ligne_nproc},
        // A million: the numbers run out long before the system's threads.
        cas_taches{"un_million", [](releve_limites& r) { r.taches_utilisateur.maximum = 1 << 30; },
                   1000000, ligne_pid_max},
        cas_taches{"threads_max_avant_pid_max",
                   [](releve_limites& r) {
                     r.taches_utilisateur.maximum = 1 << 30;
                     r.threads_systeme = {400, 20000};
                   },
                   25000,
                   "(limite atteinte : 20000 threads dans le systeme, "
                   "/proc/sys/kernel/threads-max)"},
        // Root is never held by RLIMIT_NPROC.
        cas_taches{"root", [](releve_limites& r) { r.nproc_ignore = true; }, 5000, nullptr},
        cas_taches{"cgroup",
                   [](releve_limites& r) {
                     r.pids_cgroup = releve_limites::compte{400, 512};
                   },
                   200, "(limite atteinte : pids.max du cgroup, 512 taches)"},
        // The same room in both: the one the kernel checks first.
        cas_taches{"egalite",
                   [](releve_limites& r) {
                     r.taches_utilisateur = {50, 32118};
                   },
                   40000,
                   "(limite atteinte : RLIMIT_NPROC, 32118 taches par utilisateur, ulimit -u)"},
        // Neither the mappings nor the address space are counted before trying.
        cas_taches{"zones_et_espace",
                   [](releve_limites& r) {
                     r.zones_memoire = {65529, 65530};
                     r.espace_adresses = 30 << 20;
                   },
                   10, nullptr},
        cas_taches{"aucune", [](releve_limites&) {}, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.nom); });

// The reading of this very process: it runs, so no count is at its limit.
TEST(releve_limites, du_systeme_voit_ce_processus_loin_de_ses_limites) {
  const releve_limites r = releve_limites_systeme();
  EXPECT_GE(r.threads_systeme.en_usage, 1);
  EXPECT_LT(r.threads_systeme.en_usage, r.threads_systeme.maximum);
  EXPECT_GE(r.taches_utilisateur.en_usage, 1);
  EXPECT_GT(r.zones_memoire.en_usage, 0);
  EXPECT_FALSE(r.pids_cgroup.has_value());
}

}  // namespace
}  // namespace tolvek
