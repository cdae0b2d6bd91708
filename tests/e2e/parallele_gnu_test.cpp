// The README's series in shards with GNU parallel, run as the README writes it, in a folder
// holding the example files: the shards' rows put end to end make one table, its header first,
// every game once and in order, and a winner exactly when one team alone is left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

const std::string marque = "<!-- exemple : tests/e2e/parallele_gnu_test.cpp -->";

// The indented lines right after the mark, without their indentation.
std::string exemple_du_readme() {
  std::ifstream readme(std::string(TOLVEK_SOURCES) + "/README.md");
  std::string ligne, commandes;
  bool dedans = false;
  while (std::getline(readme, ligne)) {
    if (ligne == marque) {
      dedans = true;
      continue;
    }
    if (!dedans) continue;
    if (!ligne.starts_with("    ")) break;
    commandes += ligne.substr(4) + "\n";
  }
  return commandes;
}

int execute(const std::string& commande) {
  const int etat = std::system(commande.c_str());
  return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

std::vector<std::string> champs(const std::string& ligne) {
  std::vector<std::string> c;
  std::istringstream flot(ligne);
  for (std::string champ; std::getline(flot, champ, ',');) c.push_back(champ);
  if (!ligne.empty() && ligne.back() == ',') c.emplace_back();
  return c;
}

TEST(parallele_gnu, l_exemple_du_readme_donne_une_seule_table) {
  if (execute("parallel --version 2>/dev/null | grep -q 'GNU parallel'") != 0)
    GTEST_SKIP() << "GNU parallel n'est pas installe (scripts/install-deps) : exemple non joue";
  const std::string commandes = exemple_du_readme();
  ASSERT_NE(commandes.find("parallel"), std::string::npos) << "pas d'exemple apres " << marque;

  essai::dossier_temporaire d;
  for (const char* f : {"lab.txt", "robots.txt"})
    fs::copy_file(std::string(TOLVEK_SOURCES) + "/examples/" + f, d.fichier(f));
  d.ecrit("exemple.sh", commandes);
  const std::string dossier_binaire = fs::path(TOLVEK_BINAIRE).parent_path().string();
  ASSERT_EQ(execute("cd '" + d.chemin() + "' && PATH='" + dossier_binaire +
                    "':\"$PATH\" bash -eo pipefail exemple.sh 2> erreurs.txt"),
            0)
      << commandes << d.lit("erreurs.txt");

  std::istringstream table(d.lit("serie.csv"));
  std::vector<std::vector<std::string>> lignes;
  for (std::string l; std::getline(table, l);) {
    ASSERT_TRUE(l.ends_with("\r")) << l;
    l.pop_back();
    lignes.push_back(champs(l));
  }
  ASSERT_FALSE(lignes.empty());
  EXPECT_EQ(lignes[0].front(), "partie");
  // The example files have three teams.
  ASSERT_EQ((lignes.size() - 1) % 3, 0u);
  const std::size_t parties = (lignes.size() - 1) / 3;
  EXPECT_GE(parties, 2u);
  for (std::size_t p = 0; p < parties; ++p) {
    int gagnants = 0, equipes_restantes = 0;
    for (std::size_t e = 0; e < 3; ++e) {
      const std::vector<std::string>& l = lignes[1 + 3 * p + e];
      ASSERT_EQ(l.size(), 13u);
      EXPECT_EQ(l[0], std::to_string(p + 1)) << "la table n'est pas dans l'ordre des parties";
      EXPECT_EQ(l[2], std::to_string(e + 1));
      gagnants += l[7] == "1";
      equipes_restantes += l[5] != "0";
    }
    const bool fin_equipe_seule = lignes[1 + 3 * p][8] == "equipe_seule";
    EXPECT_EQ(gagnants, fin_equipe_seule && equipes_restantes == 1 ? 1 : 0) << "partie " << p + 1;
  }
}

}  // namespace
}  // namespace tolvek
