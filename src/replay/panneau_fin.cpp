/*
 * Lays out a few lines of text in a box centred on the maze, draws it, and tells which cells it
 * hides. The constructor does all the fitting once; the other methods only read the result. An
 * empty lignes_ means that there is no panel, and both methods then do nothing.
 */
#include "replay/panneau_fin.hpp"

#include <algorithm>

#include "tasks/geometrie_affichage.hpp"

namespace tolvek::rejeu {

namespace {

constexpr int marge = 4;           // between the maze's edge and the box, and inside the box
constexpr int hauteur_ligne = 10;  // the 8-pixel font and two of spacing
constexpr int largeur_caractere = 8;

}  // namespace

// Keeps a reference to dims, which must outlive the panel.
panneau_fin::panneau_fin(const dimensions& dims, const std::vector<std::string>& lignes)
    : dims_(dims) {
  const int largeur_zone = taille_case * dims.largeur_labyrinthe();
  const int hauteur_zone = taille_case * dims.hauteur_labyrinthe();
  // Four margins: outside and inside the box, on both sides. A zone 200 pixels wide gives (200 -
  // 16) / 8 = 23 columns.
  const int colonnes = (largeur_zone - 4 * marge) / largeur_caractere;
  // The last line needs no spacing below it, hence the + 2: 100 pixels give 86 / 10 = 8 lines, in
  // a box 8 * 10 - 2 + 8 = 86 high.
  const int rangees = (hauteur_zone - 4 * marge + 2) / hauteur_ligne;
  if (colonnes < 1 || rangees < 1) return;
  std::size_t plus_longue = 0;
  for (const std::string& l : lignes) {
    if (lignes_.size() >= static_cast<std::size_t>(rangees)) break;
    lignes_.push_back(l.substr(0, static_cast<std::size_t>(colonnes)));
    plus_longue = std::max(plus_longue, lignes_.back().size());
  }
  if (lignes_.empty()) return;
  const int largeur = static_cast<int>(plus_longue) * largeur_caractere + 2 * marge;
  const int hauteur = static_cast<int>(lignes_.size()) * hauteur_ligne - 2 + 2 * marge;
  x1_ = coord_pixel_xmin + (largeur_zone - largeur) / 2;
  y1_ = coord_pixel_ymin + (hauteur_zone - hauteur) / 2;
  // Corners are included, hence the - 1: a width of 20 from x 10 ends at 29.
  x2_ = x1_ + largeur - 1;
  y2_ = y1_ + hauteur - 1;
}

void panneau_fin::dessine(adagraph::kit& graphique) const {
  if (lignes_.empty()) return;
  graphique.draw_box(x1_, y1_, x2_, y2_, adagraph::color_type::black, adagraph::fill_type::fill);
  // The frame has the same corners as the fill, so it must be drawn after it.
  graphique.draw_box(x1_, y1_, x2_, y2_, adagraph::color_type::white, adagraph::fill_type::no_fill);
  for (std::size_t i = 0; i < lignes_.size(); ++i)
    if (!lignes_[i].empty())
      graphique.display_text(x1_ + marge, y1_ + marge + static_cast<int>(i) * hauteur_ligne,
                             lignes_[i],
                             i == 0 ? adagraph::color_type::yellow : adagraph::color_type::white);
}

std::vector<t_coordonnees> panneau_fin::cases_couvertes() const {
  std::vector<t_coordonnees> cases;
  if (lignes_.empty()) return cases;
  // Cells are numbered from 1, and the division rounds down to the cell holding the pixel, so
  // cells covered only in part are listed too.
  const auto colonne = [](int pixel) { return (pixel - coord_pixel_xmin) / taille_case + 1; };
  const auto ligne = [](int pixel) { return (pixel - coord_pixel_ymin) / taille_case + 1; };
  for (std::int32_t y = ligne(y1_); y <= std::min(ligne(y2_), dims_.hauteur_labyrinthe()); ++y)
    for (std::int32_t x = colonne(x1_); x <= std::min(colonne(x2_), dims_.largeur_labyrinthe());
         ++x)
      cases.push_back({x, y});
  return cases;
}

}  // namespace tolvek::rejeu
