// Fuzzes the robots loader against a fixed 12 x 10 maze with walls, generators and wrecks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>

#include "entree_memoire.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fin_programme.hpp"

namespace {

constexpr const char* labyrinthe_fixe =
    "1\n2\n3\n4\n5\n6\n7\n8\n10 12\n"
    "############"
    "#   G      #"
    "# ##   T## #"
    "#          #"
    "#  #  G #  #"
    "#  #    #  #"
    "# T        #"
    "# ##  ## G #"
    "#          #"
    "############";

// Counts beyond these are refused before allocation, to stay within the fuzzer's memory limit.
constexpr std::int32_t robots_max = 10000;
constexpr std::int32_t equipes_max = 10000;

struct labyrinthe_charge {
  tolvek::dimensions dims{10, 12, 1, 1};
  std::unique_ptr<tolvek::t_labyrinthe> labyrinthe;
  labyrinthe_charge() {
    std::istringstream fichier(labyrinthe_fixe);
    std::ostringstream sortie;
    tolvek::lit_taille_labyrinthe(fichier, sortie);
    labyrinthe = tolvek::cree_lab(fichier, dims, sortie);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  static const labyrinthe_charge fixe;
  tolvek::fuzz::tampon_memoire tampon(donnees, taille);
  std::istream fichier(&tampon);
  std::ostringstream sortie;
  bool rejete = false;
  try {
    const auto n = tolvek::lit_nb_robots_et_equipes(fichier, sortie);
    if (n.nombre_robots > robots_max || n.nombre_equipes > equipes_max) return -1;
    const tolvek::dimensions dims(10, 12, n.nombre_robots, n.nombre_equipes);
    // The loader checks cells against a maze of the game's own dimensions.
    tolvek::t_labyrinthe labyrinthe(dims);
    for (std::int32_t y = 1; y <= 10; ++y)
      for (std::int32_t x = 1; x <= 12; ++x) labyrinthe(x, y) = (*fixe.labyrinthe)(x, y);
    const auto par_equipe = tolvek::lit_nb_robots_par_equipes(fichier, dims, sortie);
    tolvek::cree_tab_donnees_robots(fichier, par_equipe, labyrinthe, sortie);
  } catch (const tolvek::FIN_PROGRAMME&) {
    rejete = true;
  }
  tolvek::fuzz::verifie_un_seul_message(sortie.str(), rejete);
  return 0;
}
