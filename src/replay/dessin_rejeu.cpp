/*
 * Draws a replayed state through the display's own routines: the whole picture once, then single
 * cells on top of it. Robot colours are worked out at construction, and cells are read through
 * etat.case_en, so a destroyed robot comes out as a wreck. dessine_depart has to run first,
 * because it opens the window that dessine_cases draws in.
 */
#include "replay/dessin_rejeu.hpp"

#include "tasks/affiche_case.hpp"
#include "tasks/affiche_regles.hpp"
#include "tasks/geometrie_affichage.hpp"

namespace tolvek::rejeu {

dessin_rejeu::dessin_rejeu(adagraph::kit& graphique, const dimensions& dims,
                           const t_tab_donnees_robots& robots)
    : graphique_(graphique),
      dims_(dims),
      couleur_robot_(construit_couleurs_robots(
          construit_couleurs_equipes(dims.nombre_equipes()), dims.nombre_robots(),
          [&robots](std::int32_t n) { return robots[n].equipe; })) {}

void dessin_rejeu::dessine_depart(const etat_rejeu& etat) {
  int x_max = 0, y_max = 0, x_char = 0, y_char = 0;
  // Has to come before the rulers and the origin label: it opens the window and fills x_char and
  // y_char.
  graphique_.create_sized_graph_window(taille_case * dims_.largeur_labyrinthe() + marge_fenetre,
                                       taille_case * dims_.hauteur_labyrinthe() + marge_fenetre,
                                       x_max, y_max, x_char, y_char);
  graphique_.set_window_title("tolveK");
  affiche_regles(graphique_, dims_.largeur_labyrinthe(), dims_.hauteur_labyrinthe());
  affiche_origine(graphique_, x_char, y_char);
  for (std::int32_t y = 1; y <= dims_.hauteur_labyrinthe(); ++y)
    for (std::int32_t x = 1; x <= dims_.largeur_labyrinthe(); ++x)
      affiche_case(graphique_, couleur_robot_, pixel_x(x), pixel_y(y), etat.case_en({x, y}));
}

void dessin_rejeu::dessine_cases(const etat_rejeu& etat, const std::vector<t_coordonnees>& cases) {
  for (const t_coordonnees& c : cases)
    affiche_case(graphique_, couleur_robot_, pixel_x(c.x), pixel_y(c.y), etat.case_en(c));
}

}  // namespace tolvek::rejeu
