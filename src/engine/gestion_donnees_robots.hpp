// The robot data store: one getter per field and one setter per changeable field of the robot
// table. It never calls another store (the score store calls it from inside its own lock).
// Every operation reads or writes one robot's record under that robot's lock, so it is atomic
// as a whole, and robots reading their own records do not queue behind each other.
#pragma once

#include "game/jeu.hpp"
#include "sync/mutex.hpp"
#include "sync/verrous_repartis.hpp"

namespace tolvek {

class acces_donnees_robots {
 public:
  // The table must outlive the store; the store does not own it.
  acces_donnees_robots(const dimensions& dims, t_tab_donnees_robots& donnees_robots)
      : dims_(dims), donnees_robots_(donnees_robots) {}

  t_nom_robot nom(std::int32_t numero_robot) EXCLUDES(m_);
  std::int32_t numero_equipe(std::int32_t numero_robot) EXCLUDES(m_);
  t_coordonnees coordonnees(std::int32_t numero_robot) EXCLUDES(m_);
  t_direction direction(std::int32_t numero_robot) EXCLUDES(m_);
  naturel energie(std::int32_t numero_robot) EXCLUDES(m_);
  naturel force(std::int32_t numero_robot) EXCLUDES(m_);
  naturel vision(std::int32_t numero_robot) EXCLUDES(m_);
  naturel vitesse(std::int32_t numero_robot) EXCLUDES(m_);

  void coordonnees(std::int32_t numero_robot, const t_coordonnees& coordonnees) EXCLUDES(m_);
  void direction(std::int32_t numero_robot, t_direction direction) EXCLUDES(m_);
  void energie(std::int32_t numero_robot, std::int64_t energie) EXCLUDES(m_);
  void force(std::int32_t numero_robot, std::int64_t force) EXCLUDES(m_);
  void vision(std::int32_t numero_robot, std::int64_t vision) EXCLUDES(m_);
  void vitesse(std::int32_t numero_robot, std::int64_t vitesse) EXCLUDES(m_);

  // Energy changes that can never be lost to each other. A hit: when the robot's energy is above
  // 0 it loses `force` (down to 0, never below); returns the energy before and after.
  struct resultat_coup {
    naturel avant;
    naturel apres;
  };
  resultat_coup retire_energie(std::int32_t numero_robot, naturel force) EXCLUDES(m_);
  // A pick-up: the energy grows by `gain` (a natural), up to the largest natural at most. A robot
  // already at 0 stays there: a shot that destroyed it while it was picking up a generator in
  // the same turn has recorded its destruction, which a pick-up must not undo.
  void ajoute_energie(std::int32_t numero_robot, naturel gain) EXCLUDES(m_);

  // A copy of one robot's record, read under one lock hold.
  t_donnees_robot donnees(std::int32_t numero_robot) EXCLUDES(m_);

 private:
  // The lock of one robot's record; a number outside 1..N is a range failure before any lock.
  sync::mutex& verrou_de(std::int32_t numero_robot) {
    return m_.de(static_cast<std::uint64_t>(dims_.numero_robot(numero_robot)));
  }
  // Only under verrou_de(numero_robot).
  t_donnees_robot& robot(std::int32_t numero_robot) {
    return donnees_robots_[dims_.numero_robot(numero_robot)];
  }
  const dimensions& dims_;
  sync::verrous_repartis<> m_;
  t_tab_donnees_robots& donnees_robots_;
};

}  // namespace tolvek
