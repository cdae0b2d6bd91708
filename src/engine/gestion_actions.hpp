// The action store: per robot, whether it was hit since its last turn and from which side, and
// how many advance decisions it made in a row. Every operation touches one robot's slots under
// that robot's lock, so it is atomic as a whole.
#pragma once

#include "game/jeu.hpp"
#include "sync/mutex.hpp"
#include "sync/verrous_repartis.hpp"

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
  // The lock of one robot's slots. The tables range-check the number; under the lock is fine.
  sync::mutex& verrou_de(std::int32_t numero_robot) {
    return m_.de(static_cast<std::uint32_t>(numero_robot));
  }
  sync::verrous_repartis<> m_;
  t_tableau<std::uint8_t> tab_etat_attaque_;
  t_tableau<t_direction> tab_direction_attaque_;
  t_tableau<naturel> tab_compteurs_avance_;
};

}  // namespace tolvek
