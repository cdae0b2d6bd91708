// The layers of src/ read downwards: a folder includes only the folders listed before it, so no
// two folders depend on each other; main.cpp alone sees them all. Neither src/ nor bench/ nor
// the shared fixtures include anything of tests/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Must hold src, bench, fixtures and fuzz: the directory iterator throws on a folder that does not
// exist.
const fs::path racine = TOLVEK_SOURCES;

// The position is the rank, so a new folder goes after those it includes, and the array size grows
// with it.
constexpr std::array<const char*, 10> couches = {"sync",  "game",  "adagraph", "formats", "engine",
                                                 "tasks", "setup", "replay",   "cli",     "serie"};

struct inclusion {
  fs::path fichier;
  int ligne;
  std::string cible;  // as written between the quotes
};

// Reads line by line without preprocessing, so an include inside an inactive #if counts too.
// Angle-bracket includes do not match.
std::vector<inclusion> inclusions(const fs::path& dossier) {
  std::vector<inclusion> trouvees;
  const std::regex forme(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    const std::string ext = entree.path().extension().string();
    if (!entree.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    std::ifstream f(entree.path());
    std::string texte;
    for (int n = 1; std::getline(f, texte); ++n) {
      std::smatch m;
      if (std::regex_search(texte, m, forme)) trouvees.push_back({entree.path(), n, m[1]});
    }
  }
  return trouvees;
}

// Gives -1 for a folder not in the list; "sync" gives 0 and "engine" 4.
int rang(const std::string& dossier) {
  const auto p = std::find(couches.begin(), couches.end(), dossier);
  return p == couches.end() ? -1 : static_cast<int>(p - couches.begin());
}

// Without a slash, find returns npos and the whole text comes back: "main.cpp" stays "main.cpp".
std::string premier_dossier(const std::string& chemin) {
  return chemin.substr(0, chemin.find('/'));
}

TEST(couches, chaque_dossier_n_inclut_que_les_dossiers_d_avant) {
  std::vector<std::string> fautes;
  for (const inclusion& i : inclusions(racine / "src")) {
    const fs::path relatif = fs::relative(i.fichier, racine / "src");
    if (relatif == "main.cpp") continue;
    const std::string de = premier_dossier(relatif.string());
    const std::string vers = premier_dossier(i.cible);
    const int r_de = rang(de), r_vers = rang(vers);
    const std::string ou = relatif.string() + ":" + std::to_string(i.ligne) + " " + i.cible;
    // Unknown folders are tested first, since a target ranked -1 would pass the comparison below.
    // Equal ranks are allowed: engine (4) may include itself or formats (3), but formats may not
    // include engine.
    if (r_de < 0 || r_vers < 0)
      fautes.push_back(ou + " (dossier hors des couches)");
    else if (r_vers > r_de)
      fautes.push_back(ou + " (" + de + " ne peut inclure " + vers + ")");
  }
  EXPECT_TRUE(fautes.empty()) << [&] {
    std::string s;
    for (const std::string& f : fautes) s += f + "\n";
    return s;
  }();
}

TEST(couches, rien_des_essais_hors_des_essais) {
  std::vector<std::string> fautes;
  // Tests name their shared helpers "common/...", hence the prefix; the search for "tests/" also
  // catches a path such as "../tests/x.hpp".
  for (const char* dossier : {"src", "bench", "fixtures", "fuzz"})
    for (const inclusion& i : inclusions(racine / dossier))
      if (i.cible.starts_with("common/") || i.cible.find("tests/") != std::string::npos)
        fautes.push_back(i.fichier.string() + ":" + std::to_string(i.ligne) + " " + i.cible);
  EXPECT_TRUE(fautes.empty()) << fautes.size() << " inclusion(s), la premiere : "
                              << (fautes.empty() ? "" : fautes.front());
}

// Rank alone would let cli (8) and serie (9) include replay (7); this case forbids it.
TEST(couches, seul_main_voit_le_jeu_et_le_rejeu) {
  for (const inclusion& i : inclusions(racine / "src")) {
    if (premier_dossier(i.cible) != "replay") continue;
    const std::string de = premier_dossier(fs::relative(i.fichier, racine / "src").string());
    EXPECT_TRUE(de == "replay" || de == "main.cpp") << i.fichier << ":" << i.ligne;
  }
}

}  // namespace
