// The game's data of the replay's web page, as the page's script reads it: a description in
// JSON (the maze's size, the robots file, the colours, the speed levels), the start picture and
// the cell drawings as palette indices, and the turns as what each one changes.
//
// The turns are a stream of unsigned LEB128 numbers, compressed with zlib (the browsers'
// DecompressionStream "deflate") and written in base64 as they are made, so neither the trace
// nor the stream is held whole. The stream starts with the code of every cell at the start, line
// after line: 0 floor, 1 generator, 2 wreck, 3 wall, 3 + n robot n. Then each turn gives the
// cells whose drawing changed, in order (how many, then for each its index less the index after
// the cell before, and its new code), and the robots whose facts changed, in order (how many,
// then for each its number less the number after the robot before, a mask of the facts that
// follow and their values: 1 facing 0-3 from north clockwise, 2 energy, 4 robots it destroyed,
// 8 the " a ete attaque" lines so far, 16 generators taken, 32 destroyed in that turn, with no
// value, 64 its cell's index less the one before, zigzag coded: 2d for d >= 0, -2d - 1 else).
//
// The trace does not say who hit whom, and a robot hit several times before its next action
// says " a ete attaque" once. So a robot's " a ete attaque" or " est mort" takes the shots made
// since its lines before that reach its cell, along the shooter's facing (every robot starts
// facing north, the turn lines turn it), past no wall and no robot of the cells the lines give:
// each takes the shooter's force from its energy, and the last one of a destruction counts for
// that shooter. The energy and the robots destroyed are therefore what the trace tells, up to
// shots that cross while robots move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adagraph/color_type.hpp"
#include "game/jeu.hpp"
#include "replay/etat_rejeu.hpp"

namespace tolvek::rejeu {

// The drawing of one cell code's kind: floor, generator, wreck, wall, then a robot of each
// team colour.
constexpr int sprite_robot = 4;

// The code of a cell as the page's stream gives it.
std::uint32_t code_case(const t_case& c);

// The facts of one robot at a turn, as its lines tell them.
struct faits_robot {
  t_direction direction = t_direction::nord;
  std::int64_t energie = 0;
  std::int64_t detruits = 0;
  std::int64_t touches = 0;
  std::int64_t generateurs = 0;
  bool detruit = false;  // no longer drawn: a wreck, or its cell freed
  // Its cell as its last line gives it, line after line from 0: where a shared cell's picture
  // shows another robot, or its wreck lies, the drawing alone cannot tell.
  std::int64_t cellule = 0;
  friend bool operator==(const faits_robot&, const faits_robot&) = default;
};

// Follows the robots' lines of the turns, in file order: their cells, facings and shots.
class suivi_robots {
 public:
  suivi_robots(const t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots);
  // One console line of a turn; a line that is no robot's (a summary) is left.
  void ligne(const std::string& texte);
  // A change of the debug menu, among the lines: the robot's energy, or the force of its shots.
  void modification(const format_trace::modification_caracteristique& m);
  // The end of a turn: the robots the state shows no more are destroyed. `destruction` gives
  // the final ranking's turn of each robot's destruction (0 alive), when there is one: a robot
  // shown as a wreck before it (two robots said on one cell) is not destroyed yet.
  void fin_de_tour(const etat_rejeu& etat, const std::vector<naturel>* destruction);
  const faits_robot& faits(std::int32_t numero) const { return faits_[numero]; }
  std::int32_t nombre() const { return faits_.taille(); }

 private:
  struct tir {
    std::int32_t tireur;
    t_coordonnees depuis;
    t_direction direction;
    naturel force;
    std::size_t ordre;  // of its line
    bool pris;          // a victim's line took it
  };
  std::vector<tir> tirs_vers(std::int32_t victime, bool destruction);
  std::int32_t occupant(const t_coordonnees& c) const;
  std::int64_t indice(const t_coordonnees& c) const;
  void occupe(const t_coordonnees& c, std::int32_t n);
  void indexe(std::size_t i);

  const t_labyrinthe& labyrinthe_;
  t_tableau<faits_robot> faits_;
  t_tableau<naturel> force_;
  t_tableau<t_coordonnees> position_;
  t_tableau<t_coordonnees> position_avant_;            // before its last line
  t_tableau<std::size_t> derniere_ligne_;              // the order of its last line
  t_tableau<std::size_t> avant_derniere_ligne_;        // and of the line before
  std::vector<std::int32_t> occupant_;                 // by cell, line after line; 0 for none
  std::vector<tir> tirs_;                              // of the last two turns
  std::vector<std::vector<std::size_t>> par_colonne_;  // the shots north or south, by column
  std::vector<std::vector<std::size_t>> par_ligne_;    // the shots east or west, by line
  std::size_t ordre_ = 0;                              // of the last robot line
  std::size_t ordre_fin_ = 0;                          // at the end of the last turn
  std::size_t ordre_fin_avant_ = 0;                    // at the end of the turn before
};

// Numbers as unsigned LEB128.
void ajoute_nombre(std::vector<std::uint8_t>& octets, std::uint64_t n);

// A string as a JSON string, quotes included; bytes above 127 are taken as Latin-1, and '<' is
// escaped so that the text can sit in a script element.
std::string chaine_json(std::string_view texte);

// The palette index of every pixel, in the order of adagraph::all_colors().
std::vector<std::uint8_t> indices_palette(const std::vector<adagraph::rgb>& pixels);

}  // namespace tolvek::rejeu
