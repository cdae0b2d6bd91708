// The maze file: its 8-line header, its size, its cells, and the check that it is closed.
// Errors are printed on `sortie` and end in FIN_PROGRAMME.
// A file that cannot be read, or that reads on without end, is not a format error: it raises
// erreur_fichier_entree (formats/fichier_entree.hpp), which the caller reports.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "formats/lecteur.hpp"
#include "game/jeu.hpp"

namespace tolvek {

// Skips the 8 header lines of a maze or robots file. Raises fin_fichier when they are missing.
void saute_entete(lecteur& fichier);

struct taille_labyrinthe {
  std::int32_t hauteur;
  std::int32_t largeur;
};

// Skips the header and reads the height, then the width, both at least 1. The stream is left
// on the character right after the width: the first cell.
taille_labyrinthe lit_taille_labyrinthe(std::istream& fichier_labyrinthe, std::ostream& sortie);

// Creates the maze of `dims` and fills it, in one pass, from the cells that follow the size.
// An allocation failure is std::bad_alloc.
std::unique_ptr<t_labyrinthe> cree_lab(std::istream& fichier_labyrinthe, const dimensions& dims,
                                       std::ostream& sortie);

// True when every cell of the border is a wall.
bool est_entoure_de_mur(const t_labyrinthe& labyrinthe);

}  // namespace tolvek
