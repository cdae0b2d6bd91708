// Fuzzes the trace reader, the turns' attribution and the replay state on what they accept: a
// fixed 7 x 6 maze with two generators and four robots of two teams, the files of the seed
// traces. Reading either gives turns numbered 1, 2, ... in line order, or one erreur_trace
// naming a line of the input; a trace accepted is then gone through forwards, backwards and by
// jumps, and every turn reached the same way twice must give the same picture. Any other
// outcome aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "replay/deroulement.hpp"

namespace {

constexpr const char* labyrinthe_fixe =
    "1\n2\n3\n4\n5\n6\n7\n8\n6 7\n"
    "#######\n"
    "#  G  #\n"
    "#     #\n"
    "#   G #\n"
    "#     #\n"
    "#######\n";
constexpr const char* robots_fixes =
    "1\n2\n3\n4\n5\n6\n7\n8\n4 2\n2 2\n"
    "2 4 100 30 5 1 Tireur\n"
    "4 4 100 30 5 2 Tireuse\n"
    "2 2 40 10 3 1 Cible\n"
    "4 2 40 10 3 1 Gener\n";

struct partie_fixe {
  std::unique_ptr<tolvek::dimensions> dims;
  std::unique_ptr<tolvek::t_labyrinthe> labyrinthe;
  std::unique_ptr<tolvek::t_tab_donnees_robots> robots;

  partie_fixe() {
    std::istringstream lab(labyrinthe_fixe), rob(robots_fixes);
    std::ostringstream sortie;
    const auto taille = tolvek::lit_taille_labyrinthe(lab, sortie);
    const auto nombres = tolvek::lit_nb_robots_et_equipes(rob, sortie);
    dims = std::make_unique<tolvek::dimensions>(taille.hauteur, taille.largeur,
                                                nombres.nombre_robots, nombres.nombre_equipes);
    labyrinthe = tolvek::cree_lab(lab, *dims, sortie);
    const auto par_equipe = tolvek::lit_nb_robots_par_equipes(rob, *dims, sortie);
    robots = tolvek::cree_tab_donnees_robots(rob, par_equipe, *labyrinthe, sortie);
  }
};

void verifie(bool condition) {
  if (!condition) std::abort();
}

std::size_t nombre_lignes(const std::string& texte) {
  std::size_t n = 0;
  for (const char c : texte) n += c == '\n';
  return n;
}

// The picture of the state reached, one value per cell.
std::vector<tolvek::t_case> image(const tolvek::rejeu::etat_rejeu& etat,
                                  const tolvek::dimensions& dims) {
  std::vector<tolvek::t_case> cases;
  for (std::int32_t y = 1; y <= dims.hauteur_labyrinthe(); ++y)
    for (std::int32_t x = 1; x <= dims.largeur_labyrinthe(); ++x)
      cases.push_back(etat.case_en({x, y}));
  return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace tolvek::rejeu;
  const std::string texte(reinterpret_cast<const char*>(donnees), taille);
  std::istringstream fichier(texte);
  const std::size_t lignes = nombre_lignes(texte);
  apercu_trace apercu;
  try {
    apercu = lit_apercu(fichier);
  } catch (const erreur_trace& e) {
    verifie(e.ligne() >= 1 && e.ligne() <= lignes + 1);
    return 0;
  }
  if (apercu.erreur_format)
    verifie(apercu.erreur_format->ligne() >= 1 && apercu.erreur_format->ligne() <= lignes + 1);
  partie_fixe p;
  std::unique_ptr<partie_rejouee> partie;
  try {
    partie = std::make_unique<partie_rejouee>(fichier, apercu, *p.labyrinthe, *p.robots);
  } catch (const erreur_trace& e) {
    verifie(e.ligne() >= 1 && e.ligne() <= lignes + 1);
    // The first faulty line: never after the format's own first error.
    if (apercu.erreur_format) verifie(e.ligne() <= apercu.erreur_format->ligne());
    return 0;
  }
  verifie(!apercu.erreur_format);
  const tolvek::naturel tours = partie->nombre_tours();
  std::vector<std::vector<tolvek::t_case>> images;
  for (tolvek::naturel n = 0; n <= tours; ++n) {
    partie->va_au_tour(n);
    verifie(partie->tour() == n);
    images.push_back(image(partie->etat(), *p.dims));
  }
  // Back and by jumps, each turn the same as on the way forward.
  for (tolvek::naturel n = tours; n >= 0; n -= 1 + n / 3) {
    partie->va_au_tour(n);
    verifie(image(partie->etat(), *p.dims) == images[static_cast<std::size_t>(n)]);
    if (n == 0) break;
  }
  return 0;
}
