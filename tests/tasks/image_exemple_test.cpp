// The picture of the example files that the README shows, kept true: the display task draws
// examples/lab.txt with the robots of examples/robots.txt, and the picture must be
// docs/labyrinthe.png pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "adagraph/png.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "fixtures/lit_png.hpp"
#include "sync/entree.hpp"
#include "tasks/tache_affichage_graphique.hpp"

namespace tolvek {
namespace {

const std::filesystem::path sources = TOLVEK_SOURCES;

std::vector<std::string> lignes(const std::filesystem::path& chemin) {
  std::ifstream f(chemin);
  std::vector<std::string> resultat;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    resultat.push_back(l);
  }
  return resultat;
}

// Both files: 8 header lines, then the sizes; the maze's lines are its cells, each robot line
// "x y energie force vision vitesse nom", team after team.
std::unique_ptr<essai::monde> monde_exemple() {
  const std::vector<std::string> lab = lignes(sources / "examples" / "lab.txt");
  std::istringstream taille(lab.at(8));
  std::size_t hauteur = 0;
  taille >> hauteur;
  const essai::plan art(lab.begin() + 9, lab.begin() + 9 + static_cast<std::ptrdiff_t>(hauteur));

  const std::vector<std::string> rob = lignes(sources / "examples" / "robots.txt");
  std::istringstream nombres(rob.at(8) + " " + rob.at(9));
  int nombre_robots = 0, nombre_equipes = 0;
  nombres >> nombre_robots >> nombre_equipes;
  std::vector<essai::fiche_robot> fiches;
  for (int e = 1; e <= nombre_equipes; ++e) {
    int dans_equipe = 0;
    nombres >> dans_equipe;
    for (int i = 0; i < dans_equipe; ++i) {
      std::istringstream l(rob.at(10 + fiches.size()));
      essai::fiche_robot f;
      f.equipe = e;
      l >> f.position.x >> f.position.y >> f.energie >> f.force >> f.vision >> f.vitesse >> f.nom;
      fiches.push_back(f);
    }
  }
  return std::make_unique<essai::monde>(art, fiches);
}

TEST(image_exemple, the_readme_picture_is_the_drawing_of_the_example_files) {
  std::unique_ptr<essai::monde> m = monde_exemple();
  ASSERT_EQ(m->dims.largeur_labyrinthe(), 30);
  ASSERT_EQ(m->dims.nombre_robots(), 9);
  sync::ensemble_entrees entrees;
  sync::entree<bool()> synchronise{entrees};
  tache_affichage_graphique affichage(m->jeu, synchronise, adagraph::mode::off_screen);
  affichage.lancer();
  affichage.demarrer(false);
  synchronise.attendre_en_attente(1);  // the full drawing is done
  adagraph::kit& g = affichage.graphique();
  const essai::image dessin{g.width(), g.height(), g.picture()};
  synchronise.accepter([] { return true; });
  synchronise.accepter([] { return true; });
  affichage.attendre_fin();

  if (essai::lit_png(sources / "docs" / "labyrinthe.png") != dessin) {
    const std::filesystem::path nouvelle =
        std::filesystem::temp_directory_path() / "labyrinthe.png";
    adagraph::write_png(nouvelle.string(), dessin.largeur, dessin.hauteur, dessin.pixels);
    FAIL() << "the drawing differs from docs/labyrinthe.png; it is in " << nouvelle
           << ": look at it, and copy it there if the change is meant";
  }
}

}  // namespace
}  // namespace tolvek
