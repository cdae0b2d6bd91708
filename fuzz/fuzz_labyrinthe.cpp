// Fuzzes the maze loader: size, cells and the closed-border check, as the main program calls them.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "entree_memoire.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/fin_programme.hpp"

namespace {
// Declared sizes beyond this many cells are refused before allocation, to stay within the
// fuzzer's memory limit; the loader itself takes any size memory allows.
constexpr std::int64_t cases_max = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  tolvek::fuzz::tampon_memoire tampon(donnees, taille);
  std::istream fichier(&tampon);
  std::ostringstream sortie;
  bool rejete = false;
  try {
    const auto t = tolvek::lit_taille_labyrinthe(fichier, sortie);
    if (static_cast<std::int64_t>(t.hauteur) * t.largeur > cases_max) return -1;
    const tolvek::dimensions dims(t.hauteur, t.largeur, 1, 1);
    const auto labyrinthe = tolvek::cree_lab(fichier, dims, sortie);
    tolvek::est_entoure_de_mur(*labyrinthe);
  } catch (const tolvek::FIN_PROGRAMME&) {
    rejete = true;
  }
  tolvek::fuzz::verifie_un_seul_message(sortie.str(), rejete);
  return 0;
}
