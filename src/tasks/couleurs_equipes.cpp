/*
 * Gives each team a colour by walking round the kit's cycle of colours, then gives each robot the
 * colour found in that table under its team's number.
 */
#include "tasks/couleurs_equipes.hpp"

namespace tolvek {

using adagraph::color_type;

t_couleurs_equipes construit_couleurs_equipes(std::int32_t nombre_equipes) {
  t_couleurs_equipes couleurs(nombre_equipes);
  color_type couleur_temp = color_type::black;
  // The team number advances when a colour is accepted, so a skipped colour costs a turn of the
  // loop but leaves no team without one.
  for (std::int32_t equipe_courante = 1; equipe_courante <= nombre_equipes;) {
    if (couleur_temp != color_type::black && couleur_temp != color_type::white &&
        couleur_temp != color_type::dark_gray)
      couleurs[equipe_courante++] = couleur_temp;
    couleur_temp = adagraph::next_color(couleur_temp);
  }
  return couleurs;
}

t_couleurs_robots construit_couleurs_robots(
    const t_couleurs_equipes& couleur_equipe, std::int32_t nombre_robots,
    const std::function<std::int32_t(std::int32_t)>& equipe_de) {
  t_couleurs_robots couleurs(nombre_robots);
  for (std::int32_t n = 1; n <= nombre_robots; ++n) couleurs[n] = couleur_equipe[equipe_de(n)];
  return couleurs;
}

}  // namespace tolvek
