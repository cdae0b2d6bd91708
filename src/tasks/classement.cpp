/*
 * Builds the final rankings in two steps. init_classements replaces both tables with entries in
 * number order that have no place yet; tri_classement then sorts one table and writes its places,
 * so it has to be called for each of them.
 */
#include "tasks/classement.hpp"

namespace tolvek {

void init_classements(const dimensions& dims, acces_scores& scores,
                      t_tab_classement& classement_robots, t_tab_classement& classement_equipes) {
  classement_robots = t_tab_classement(dims.nombre_robots());
  for (std::int32_t i = 1; i <= dims.nombre_robots(); ++i) {
    t_rand& r = classement_robots[i];
    r.no_obj = i;
    r.score_prioritaire = scores.score_robot(i);
    const naturel duree = scores.duree_existence(i);
    // A stored 0 means not destroyed; left as it is, it would rank survivors behind the robots
    // destroyed first.
    r.score_secondaire = duree == 0 ? duree_en_vie : duree;
  }
  classement_equipes = t_tab_classement(dims.nombre_equipes());
  for (std::int32_t e = 1; e <= dims.nombre_equipes(); ++e) {
    t_rand& r = classement_equipes[e];
    r.no_obj = e;
    r.score_prioritaire = scores.score_equipe(e);
    r.score_secondaire = scores.nombre_robots(e);
  }
}

void tri_classement(t_tab_classement& classement) {
  naturel no_podium = 0;
  // The first entry gets place 1 because its keys differ from this starting pair, which holds
  // unless both are naturel_max.
  naturel score_prio_pred = naturel_max;
  naturel score_sec_pred = naturel_max;
  const std::int32_t dernier = classement.taille();
  for (std::int32_t i = 1; i <= dernier; ++i) {
    for (std::int32_t j = i; j <= dernier; ++j) {
      const t_rand& a = classement[i];
      const t_rand& b = classement[j];
      if (b.score_prioritaire > a.score_prioritaire ||
          (b.score_prioritaire == a.score_prioritaire && b.score_secondaire > a.score_secondaire)) {
        // Scores 1, 1, 2 for robots 1, 2, 3 with equal second keys: robot 3 changes places with
        // robot 1, giving 3, 2, 1, so the tied robots end up reversed.
        const t_rand echange = classement[i];
        classement[i] = classement[j];
        classement[j] = echange;
      }
    }
    t_rand& r = classement[i];
    if (r.score_prioritaire != score_prio_pred || r.score_secondaire != score_sec_pred) ++no_podium;
    r.no_podium = no_podium;
    score_prio_pred = r.score_prioritaire;
    score_sec_pred = r.score_secondaire;
  }
}

}  // namespace tolvek
