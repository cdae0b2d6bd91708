// The robots' characteristics along a trace: those of the robots file, as the debug menu's
// blocks changed them during the game.
//
// The game writes a block at the moment it stores the value, under the reservation every robot
// line takes, and a robot prints its line after its action. An action reads a characteristic
// somewhere between the robot's line before it and its own line: a line has the value in force
// at the robot's line before it, or one set by a block between the two. Lines are known by their
// numbers in the file, so the answer does not hang on the order turns are played in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/format_trace.hpp"
#include "game/jeu.hpp"

namespace tolvek::rejeu {

using format_trace::caracteristique;

class caracteristiques_rejeu {
 public:
  // `robots` must outlive this. The blocks are the trace's, in file order; one for a robot the
  // file does not have is left out (the reading refuses it at its line).
  caracteristiques_rejeu(const t_tab_donnees_robots& robots,
                         const std::vector<format_trace::modification_caracteristique>& blocs);

  // The value in force at line `ligne`: set by the last block before it, or the file's.
  naturel valeur(std::int32_t numero, caracteristique genre, std::size_t ligne) const;
  // Calls f with each value a robot's line at `ligne` may have been played with, its line before
  // being at `depuis` (0: none). The value in force at `depuis` comes first.
  template <class F>
  void pour_chaque(std::int32_t numero, caracteristique genre, std::size_t depuis,
                   std::size_t ligne, F f) const {
    f(valeur(numero, genre, depuis));
    for (const changement& c : changements_[numero])
      if (c.genre == genre && c.ligne > depuis && c.ligne < ligne) f(c.valeur);
  }
  naturel plus_grande(std::int32_t numero, caracteristique genre, std::size_t depuis,
                      std::size_t ligne) const;
  // No energy at the start, and none given by a block: destroyed at its first turn.
  bool sans_energie(std::int32_t numero) const;
  // A block before line `ligne` gives it energy.
  bool energie_donnee_avant(std::int32_t numero, std::size_t ligne) const;

 private:
  struct changement {
    std::size_t ligne = 0;
    caracteristique genre = caracteristique::energie;
    naturel valeur = 0;
  };
  const t_tab_donnees_robots& robots_;
  t_tableau<std::vector<changement>> changements_;  // by robot, in file order
};

}  // namespace tolvek::rejeu
