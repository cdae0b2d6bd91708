/*
 * Paints one cell in layers, grid lines first, then the floor, then at most one figure, leaving
 * early for a wall or a robot.
 */
#include "tasks/affiche_case.hpp"

#include "tasks/geometrie_affichage.hpp"

namespace tolvek {

using adagraph::color_type;
using adagraph::fill_type;

void affiche_case(adagraph::kit& graphique, const t_couleurs_robots& couleur_robot, int x, int y,
                  t_case case_affiche) {
  constexpr int t = taille_case;
  const int cx = x + t / 2;
  const int cy = y + t / 2;

  graphique.draw_line(x, y, x + t - 1, y, color_type::light_gray);
  graphique.draw_line(x, y + 1, x, y + t - 1, color_type::light_gray);
  const bool mur = case_affiche.aspect_physique == t_aspect_physique::mur;
  // Starts one pixel in to spare the grid lines; the fill also covers what an earlier drawing of
  // the cell left inside them.
  graphique.draw_box(x + 1, y + 1, x + t - 1, y + t - 1,
                     mur ? color_type::dark_gray : color_type::white, fill_type::fill);
  if (mur) return;

  // 0 means no robot; any other value picks the colour.
  if (case_affiche.no_robot != 0) {
    // The object under the robot and the robot's facing are not shown.
    graphique.draw_circle(cx, cy, 4, couleur_robot[case_affiche.no_robot], fill_type::fill);
    return;
  }
  switch (case_affiche.objet_statique) {
    case t_objet_statique::generateur:
      // Drawn as rings because a robot is a filled disc of the same radius 4.
      graphique.draw_circle(cx, cy, 4, color_type::green, fill_type::no_fill);
      graphique.draw_circle(cx, cy, 2, color_type::green, fill_type::no_fill);
      break;
    case t_objet_statique::robot_detruis:
      graphique.draw_box(x + 3, y + 3, x + t - 3, y + t - 3, color_type::black, fill_type::fill);
      break;
    case t_objet_statique::rien:
      break;
  }
}

}  // namespace tolvek
