/*
 * Keeps destruction turns, team head counts and kill scores under a single lock, since one event
 * changes several tables together. A destroying hit first calls nouveau_robot_detruis, then
 * augmente_scores. Both look up teams in the robot store while holding this lock; that store never
 * calls back, so the lock order stays one-way.
 */
#include "engine/gestion_scores.hpp"

namespace tolvek {

acces_scores::acces_scores(const dimensions& dims, acces_donnees_robots& robots,
                           const t_tab_nombre_robots_equipe& nombre_robots_initial)
    : robots_(robots),
      tab_durees_existence_(dims.nombre_robots(), 0),
      tab_nombre_robots_(nombre_robots_initial),
      tab_scores_equipes_(dims.nombre_equipes(), 0),
      tab_nombre_tues_(dims.nombre_robots(), 0) {
  if (nombre_robots_initial.taille() != dims.nombre_equipes())
    throw erreur_intervalle("nombre_robots_initial: une valeur par equipe");
}

bool acces_scores::nouveau_robot_detruis(std::int32_t mort, std::int64_t nombre_tours) {
  // Turn 0 is refused because a stored lifetime of 0 means the robot is not yet destroyed.
  if (nombre_tours < 1 || nombre_tours > naturel_max)
    throw erreur_intervalle("nombre_tours " + std::to_string(nombre_tours));
  sync::verrou v(m_);
  naturel& duree = tab_durees_existence_[mort];
  naturel& restants = tab_nombre_robots_[robots_.numero_equipe(mort)];
  if (duree != 0) return false;
  // The reduced count is checked before either table is written, so a failure leaves lifetime and
  // count in agreement.
  const naturel nouveau_restants = verifie_naturel(static_cast<std::int64_t>(restants) - 1);
  duree = static_cast<naturel>(nombre_tours);
  restants = nouveau_restants;
  return true;
}

void acces_scores::augmente_scores(std::int32_t mort, std::int32_t tueur) {
  sync::verrou v(m_);
  const std::int32_t equipe_tueur = robots_.numero_equipe(tueur);
  // Destroying a teammate, or oneself, earns neither a kill nor a team point.
  if (robots_.numero_equipe(mort) == equipe_tueur) return;
  naturel& tues = tab_nombre_tues_[tueur];
  naturel& score = tab_scores_equipes_[equipe_tueur];
  ++tues;
  ++score;
}

naturel acces_scores::duree_existence(std::int32_t n) {
  sync::verrou v(m_);
  return tab_durees_existence_[n];
}
naturel acces_scores::nombre_robots(std::int32_t e) {
  sync::verrou v(m_);
  return tab_nombre_robots_[e];
}
naturel acces_scores::score_robot(std::int32_t n) {
  sync::verrou v(m_);
  return tab_nombre_tues_[n];
}
naturel acces_scores::score_equipe(std::int32_t e) {
  sync::verrou v(m_);
  return tab_scores_equipes_[e];
}

}  // namespace tolvek
