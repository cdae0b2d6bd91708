// Fuzzes the trace reader, and the replay state on what it accepts: a fixed 7 x 6 maze with two
// generators and four robots of two teams, the files of the seed traces. The reader either gives
// a trace whose turns are numbered 1, 2, ... in line order, or one erreur_trace naming a line of
// the input; the state either takes every turn or one erreur_trace. Any other outcome aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "entree_memoire.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "replay/deroulement.hpp"
#include "replay/etat_rejeu.hpp"
#include "replay/lecteur_trace.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace tolvek::rejeu;
  tolvek::fuzz::tampon_memoire tampon(donnees, taille);
  std::istream fichier(&tampon);
  trace_partie trace;
  try {
    trace = lit_trace(fichier);
  } catch (const erreur_trace& e) {
    verifie(e.ligne() >= 1);
    return 0;
  }
  std::size_t ligne = 0;
  for (std::size_t i = 0; i < trace.tours.size(); ++i) {
    verifie(trace.tours[i].numero == static_cast<std::int64_t>(i) + 1);
    verifie(trace.tours[i].ligne > ligne && trace.tours[i].ligne <= trace.nombre_lignes);
    ligne = trace.tours[i].ligne;
  }
  partie_fixe p;
  etat_rejeu etat(*p.labyrinthe, *p.robots);
  try {
    const std::size_t pas = trace.tours.empty() ? 1 : trace.tours.size();
    for (std::size_t i = 0; i < pas; ++i) joue_tour(trace, i, etat);
  } catch (const erreur_trace& e) {
    verifie(e.ligne() >= 1 && e.ligne() <= trace.nombre_lignes);
  }
  return 0;
}
