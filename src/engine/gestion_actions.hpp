// The action store: per robot, whether it was hit since its last turn and from which side, and
// how many advance decisions it made in a row.
#pragma once

#include "game/jeu.hpp"
#include "sync/mutex.hpp"

namespace tolvek {

class acces_stockage_actions {
 public:
  explicit acces_stockage_actions(std::int32_t nombre_robots);

  // Records a hit from `direction` (the side of the shooter, seen from the victim).
  void attaque(std::int32_t numero_robot, t_direction direction) EXCLUDES(m_);
  // Reads and clears the hit flag in one step; the side is meaningful only with a true flag.
  void est_attaque(std::int32_t numero_robot, bool& resultat, t_direction& direction) EXCLUDES(m_);
  void incremente_compteur_avance(std::int32_t numero_robot) EXCLUDES(m_);
  naturel compteur_avance(std::int32_t numero_robot) EXCLUDES(m_);
  void raz_compteur_avance(std::int32_t numero_robot) EXCLUDES(m_);

 private:
  sync::mutex m_;
  t_tableau<std::uint8_t> tab_etat_attaque_ GUARDED_BY(m_);
  t_tableau<t_direction> tab_direction_attaque_ GUARDED_BY(m_);
  t_tableau<naturel> tab_compteurs_avance_ GUARDED_BY(m_);
};

}  // namespace tolvek
