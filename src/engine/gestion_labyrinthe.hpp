// The maze cell store: the only way into the maze once the engine exists. Its essential job is
// the atomic test-and-claim of cells, so that two robots never hold one cell. Every operation
// reads or writes one cell under that cell's lock, so it is atomic as a whole (a claim stays one
// test-and-claim), and robots looking at different cells do not queue behind each other.
#pragma once

#include "game/jeu.hpp"
#include "sync/mutex.hpp"
#include "sync/verrous_repartis.hpp"

namespace tolvek {

class acces_labyrinthe {
 public:
  // The maze must outlive the store; the store does not own it.
  explicit acces_labyrinthe(t_labyrinthe& labyrinthe) : labyrinthe_(labyrinthe) {}

  // Claims the cell for the robot when it is open and held by nobody (the caller included).
  bool alloue_case(std::int32_t numero_robot, const t_coordonnees& coordonnees) EXCLUDES(m_);
  void liberer_case(const t_coordonnees& coordonnees) EXCLUDES(m_);
  t_case retourne_case(const t_coordonnees& coordonnees) EXCLUDES(m_);
  void modifie_case(const t_coordonnees& coordonnees, const t_case& la_case) EXCLUDES(m_);
  // A robot's destruction as one update: the occupant is cleared and a wreck is left unless the
  // cell already holds an object. Returns the cell as it is afterwards.
  t_case detruit_robot(const t_coordonnees& coordonnees) EXCLUDES(m_);

 private:
  // The lock of one cell; coordinates outside the maze map to some lock and fail under it.
  sync::mutex& verrou_de(const t_coordonnees& c) {
    return m_.de(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.y)) * 131u +
                 static_cast<std::uint32_t>(c.x));
  }
  sync::verrous_repartis<> m_;
  t_labyrinthe& labyrinthe_;
};

}  // namespace tolvek
