// The test driver itself: every wait ends, and a program gets its directory and environment.
#include "common/pty.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace tolvek::essai {
namespace {

using namespace std::chrono_literals;

TEST(pty, un_programme_recoit_dossier_et_environnement) {
  const std::string dossier = std::filesystem::temp_directory_path().string();
  pty p(pty::programme{"/bin/sh",
                       dossier,
                       {"TOLVEK_ESSAI=valeur 1"},
                       {"-c", "echo \"[$TOLVEK_ESSAI]\"; pwd; exit 3"}});
  EXPECT_TRUE(p.attendre("[valeur 1]\r\n" + dossier + "\r\n")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_TRUE(fin->sorti());
  EXPECT_EQ(fin->code(), 3);
}

TEST(pty, les_attentes_finissent_a_leur_delai) {
  pty p([] {
    char c;
    return static_cast<int>(::read(STDIN_FILENO, &c, 1));  // waits for a key that never comes
  });
  EXPECT_FALSE(p.attendre("jamais", 100ms));
  EXPECT_FALSE(p.attendre_fin(100ms));
  // The destructor kills the child.
}

TEST(pty, attendre_avance_apres_le_texte_trouve) {
  pty p([] {
    std::puts("a b a");
    return 0;
  });
  EXPECT_TRUE(p.attendre("a"));
  EXPECT_TRUE(p.attendre("a"));
  EXPECT_EQ(p.suite().substr(0, 2), "\r\n");
  EXPECT_FALSE(p.attendre("a", 200ms));
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0);
}

TEST(pty, un_programme_absent_finit_en_127) {
  pty p(pty::programme{"/nexiste/pas"});
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 127);
  EXPECT_NE(p.ecran().find("execve"), std::string::npos) << p.ecran();
}

// The limits reach the program, and its end tells the memory it used at its peak.
TEST(pty, un_programme_recoit_ses_limites_et_rend_sa_memoire_de_pointe) {
  pty p(pty::programme{"/bin/sh", {}, {}, {"-c", "ulimit -n"}, {{RLIMIT_NOFILE, 77}}});
  EXPECT_TRUE(p.attendre("77\r\n")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << p.ecran();
  EXPECT_GT(fin->memoire_max_ko, 0);

  // A child that holds 64 MiB at once.
  pty gros([] {
    std::vector<char> bloc(std::size_t{64} << 20, 'x');
    // Seen from outside, so the compiler keeps every page written.
    static char* volatile vu;
    vu = bloc.data();
    return vu[bloc.size() - 1] == 'x' ? 0 : 1;
  });
  const auto fin_gros = gros.attendre_fin();
  ASSERT_TRUE(fin_gros);
  EXPECT_EQ(fin_gros->code(), 0);
  EXPECT_GE(fin_gros->memoire_max_ko, 64 * 1024);
}

}  // namespace
}  // namespace tolvek::essai
