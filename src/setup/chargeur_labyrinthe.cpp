/*
 * Reads a maze from a text stream in two steps. lit_taille_labyrinthe skips the header and reads
 * the size, then cree_lab fills the cells from where the stream stands, so it must be called
 * second on the same stream. Format errors are printed to sortie and end in FIN_PROGRAMME, while a
 * maze too large to allocate raises std::bad_alloc without a message. est_entoure_de_mur is a
 * separate check that cree_lab does not make.
 */
#include "setup/chargeur_labyrinthe.hpp"

#include <new>
#include <stdexcept>

#include "setup/fin_programme.hpp"

namespace tolvek {

namespace {

constexpr int lignes_entete = 8;

[[noreturn]] void erreur_taille(std::ostream& sortie) {
  sortie << " Erreur :  La taille du labyrinthe est incorrecte\n"
            "           (dans le fichier du labyrinthe)\n";
  throw FIN_PROGRAMME();
}

// A missing number, an unreadable one and a value below 1 give the same message. There is no upper
// limit here: an excessive size shows up only when cree_lab allocates.
std::int32_t lit_dimension(lecteur& fichier, std::ostream& sortie) {
  try {
    const std::int32_t valeur = fichier.lit_entier();
    if (valeur < 1) erreur_taille(sortie);
    return valeur;
  } catch (const fin_fichier&) {
    erreur_taille(sortie);
  } catch (const erreur_donnees&) {
    erreur_taille(sortie);
  }
}

}  // namespace

void saute_entete(lecteur& fichier) {
  for (int i = 0; i < lignes_entete; ++i) fichier.saute_ligne();
}

taille_labyrinthe lit_taille_labyrinthe(std::istream& fichier_labyrinthe, std::ostream& sortie) {
  lecteur fichier(fichier_labyrinthe);
  try {
    saute_entete(fichier);
  } catch (const fin_fichier&) {
    // A file that ends inside the header has no size to offer, so it is reported as a size error.
    erreur_taille(sortie);
  }
  // The height comes first in the file: 10 then 20 means 10 lines of 20 cells.
  const std::int32_t hauteur = lit_dimension(fichier, sortie);
  const std::int32_t largeur = lit_dimension(fichier, sortie);
  return {hauteur, largeur};
}

std::unique_ptr<t_labyrinthe> cree_lab(std::istream& fichier_labyrinthe, const dimensions& dims,
                                       std::ostream& sortie) {
  // The maze is owned from here on, so an exception thrown halfway through the cells frees it.
  std::unique_ptr<t_labyrinthe> labyrinthe;
  try {
    labyrinthe = std::make_unique<t_labyrinthe>(dims);
  } catch (const std::length_error&) {
    // More cells than an address space can hold: the same failure as a refused allocation.
    throw std::bad_alloc();
  }
  lecteur fichier(fichier_labyrinthe);
  t_case* cellule = labyrinthe->donnees();
  // One character is read per cell, up to this end pointer; whatever follows the last cell in the
  // file is left unread and raises no error.
  t_case* const fin = cellule + labyrinthe->nombre_cases();
  try {
    // Cells go in file order, line after line, which is the maze's own storage order.
    for (; cellule != fin; ++cellule) {
      switch (fichier.lit_caractere()) {
        case '#':
          *cellule = {t_aspect_physique::mur, t_objet_statique::rien, 0};
          break;
        case ' ':
          *cellule = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
          break;
        // Generators and the T object stand on free space; a wall cell always holds rien.
        case 'G':
          *cellule = {t_aspect_physique::espace_libre, t_objet_statique::generateur, 0};
          break;
        case 'T':
          *cellule = {t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0};
          break;
        default:
          sortie << " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe\n"
                    "           comporte des caracteres inconnus!\n";
          throw FIN_PROGRAMME();
      }
    }
  } catch (const fin_fichier&) {
    sortie << " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe ne\n"
              "           comporte pas suffisament de caracteres par rapport\n"
              "           a la taille specifiee en debut de fichier.\n";
    throw FIN_PROGRAMME();
  }
  return labyrinthe;
}

bool est_entoure_de_mur(const t_labyrinthe& labyrinthe) {
  const std::int32_t hauteur = labyrinthe.dims().hauteur_labyrinthe();
  const std::int32_t largeur = labyrinthe.dims().largeur_labyrinthe();
  const auto mur = [&](std::int32_t x, std::int32_t y) {
    return labyrinthe(x, y).aspect_physique == t_aspect_physique::mur;
  };
  // Coordinates start at 1, with x along the width. The four loops cover top, bottom, left and
  // right; corners are tested twice, and the first gap found ends the check.
  for (std::int32_t x = 1; x <= largeur; ++x)
    if (!mur(x, 1)) return false;
  for (std::int32_t x = 1; x <= largeur; ++x)
    if (!mur(x, hauteur)) return false;
  for (std::int32_t y = 1; y <= hauteur; ++y)
    if (!mur(1, y)) return false;
  for (std::int32_t y = 1; y <= hauteur; ++y)
    if (!mur(largeur, y)) return false;
  return true;
}

}  // namespace tolvek
