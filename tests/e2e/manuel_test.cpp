// The manual page: it renders without a single warning, and it names every option of the command
// line, as the usage does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tolvek {
namespace {

// Path shared by the two checks below. One passes it to outside formatters through the shell and
// accepts no output; the other reads the page as text and looks in it for the option names taken
// from the command-line source, which the program's own --help must list too.
const std::string manuel = std::string(TOLVEK_SOURCES) + "/docs/tolvek.6";

struct sortie {
  int statut;
  std::string texte;  // standard output and error together
};

// Runs the command through the shell. A statut of -1 means the shell could not be started or did
// not exit normally, so neither case can pass for a success.
sortie execute(const std::string& commande) {
  sortie s{-1, {}};
  std::FILE* flot = ::popen((commande + " 2>&1").c_str(), "r");
  if (flot == nullptr) return s;
  char bloc[4096];
  // The block has no terminating zero, so n alone bounds what is appended.
  for (std::size_t n; (n = std::fread(bloc, 1, sizeof bloc, flot)) > 0;) s.texte.append(bloc, n);
  const int etat = ::pclose(flot);
  s.statut = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
  return s;
}

bool present(const std::string& outil) { return execute("command -v " + outil).statut == 0; }

// A file that cannot be opened gives an empty text, not an error; the searches made in it then
// fail.
std::string lit(const std::string& chemin) {
  std::ifstream f(chemin);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct verificateur {
  const char* outil;
  const char* options;
};

class manuel_sans_avertissement : public testing::TestWithParam<verificateur> {};

TEST_P(manuel_sans_avertissement, ni_erreur_ni_avertissement) {
  const verificateur v = GetParam();
  if (!present(v.outil)) GTEST_SKIP() << v.outil << " n'est pas installe (scripts/install-deps)";
  const sortie s = execute(std::string(v.outil) + " " + v.options + " '" + manuel + "'");
  EXPECT_EQ(s.statut, 0) << s.texte;
  // With -z groff formats without printing the page, and mandoc's lint mode prints diagnostics
  // only, so any text here is a complaint.
  EXPECT_EQ(s.texte, "");
}

INSTANTIATE_TEST_SUITE_P(outils, manuel_sans_avertissement,
                         testing::Values(verificateur{"groff", "-ww -man -z"},
                                         verificateur{"mandoc", "-T lint"}),
                         [](const testing::TestParamInfo<verificateur>& info) {
                           return std::string(info.param.outil);
                         });

// The options as the command line declares them: {"nom", no_argument or required_argument, ...}.
std::vector<std::string> options_declarees() {
  const std::string source = lit(std::string(TOLVEK_SOURCES) + "/src/cli/ligne_commande.cpp");
  std::vector<std::string> noms;
  for (std::size_t debut = source.find("{\""); debut != std::string::npos;
       debut = source.find("{\"", debut + 1)) {
    const std::size_t fin = source.find('"', debut + 2);
    if (fin == std::string::npos) break;
    // 20 characters are enough: the longer suffix, ", required_argument", has 19.
    const std::string apres = source.substr(fin + 1, 20);
    if (apres.starts_with(", no_argument") || apres.starts_with(", required_argument"))
      noms.push_back(source.substr(debut + 2, fin - debut - 2));
  }
  return noms;
}

TEST(manuel, chaque_option_est_dans_l_aide_et_dans_le_manuel) {
  const std::vector<std::string> noms = options_declarees();
  // Without a minimum, a scan that no longer recognises the declarations would leave the loop
  // empty and the test would pass.
  ASSERT_GE(noms.size(), 20u);
  const sortie aide = execute(std::string("'") + TOLVEK_BINAIRE + "' --help");
  ASSERT_EQ(aide.statut, 0);
  const std::string page = lit(manuel);
  for (std::string nom : noms) {
    EXPECT_NE(aide.texte.find("--" + nom), std::string::npos)
        << "--" << nom << " absente de l'aide";
    // Hyphens are written \- in the page.
    std::string echappe;
    for (char c : "--" + nom) echappe += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(echappe), std::string::npos) << "--" << nom << " absente du manuel";
  }
}

}  // namespace
}  // namespace tolvek
