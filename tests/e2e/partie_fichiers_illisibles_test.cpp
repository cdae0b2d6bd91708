// Games without questions on input files that cannot be read to their end: an endless device, a
// line of 3 MiB without its end, in the maze or in the robots file, for one game and for a
// series. Each is told as the interactive game tells it, with status 1, and nothing is played.
#include <gtest/gtest.h>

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

struct cas_illisible {
  const char* nom;
  std::string labyrinthe;  // names given to --partie
  std::string robots;
  std::string designation;  // "du labyrinthe", "des robots"
  std::string fichier;      // the name the message gives
  bool serie;
};

void PrintTo(const cas_illisible& c, std::ostream* os) { *os << c.nom; }

class partie_fichier_illisible : public testing::TestWithParam<cas_illisible>,
                                 protected essai::conversation {};

TEST_P(partie_fichier_illisible, le_message_du_jeu_et_le_statut_1) {
  const cas_illisible& c = GetParam();
  dossier.ecrit("lab.txt", essai::lab_couloir);
  dossier.ecrit("robots.txt", essai::robots_duel);
  dossier.ecrit("longue.txt", std::string(std::size_t{3} << 20, 'x'));
  std::vector<std::string> a{"--partie",       c.labyrinthe,  c.robots,
                             "--sans-fenetre", "--resultats", "r.csv"};
  if (c.serie) a.insert(a.end(), {"--parties", "3", "--parallele", "2"});
  terminal = std::make_unique<pty>(
      pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, a});
  const auto fin = terminal->attendre_fin(60s);
  ASSERT_TRUE(fin) << terminal->ecran();
  const std::string ecran = sans_cr(terminal->ecran());
  EXPECT_TRUE(fin->sorti() && fin->code() == 1) << *fin << "\n" << ecran;
  EXPECT_EQ(ecran, " Erreur :  Lecture du fichier " + c.designation + " abandonnee :\n           " +
                       c.fichier + "\n           1048576 caracteres lus sans la donnee attendue\n");
  EXPECT_FALSE(dossier.existe("r.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    cas, partie_fichier_illisible,
    testing::Values(cas_illisible{"labyrinthe_sans_fin", "/dev/zero", "robots.txt", "du labyrinthe",
                                  "/dev/zero", false},
                    cas_illisible{"robots_sans_fin", "lab.txt", "/dev/zero", "des robots",
                                  "/dev/zero", false},
                    cas_illisible{"labyrinthe_d_une_ligne_sans_fin", "longue.txt", "robots.txt",
                                  "du labyrinthe", "longue.txt", false},
                    cas_illisible{"robots_d_une_ligne_sans_fin", "lab.txt", "longue.txt",
                                  "des robots", "longue.txt", false},
                    cas_illisible{"serie_labyrinthe_sans_fin", "/dev/zero", "robots.txt",
                                  "du labyrinthe", "/dev/zero", true},
                    cas_illisible{"serie_robots_d_une_ligne_sans_fin", "lab.txt", "longue.txt",
                                  "des robots", "longue.txt", true}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
