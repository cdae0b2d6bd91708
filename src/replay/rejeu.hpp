// The replay of a finished game from its trace file: reads the trace, loads the maze and robots
// files its header names with the game's own loaders, checks every line against them, and then
// plays the turns in the window, writes one picture per turn into a folder, or writes them all
// as one animated GIF.
//
// The files of the header are looked for as named: a relative name beside the trace first, then
// in the current folder; when there is none, a file of the same base name beside the trace (a
// trace made on another machine names that machine's folders). --labyrinthe and --robots name
// them instead. Every error is printed on the error output and ends the replay at once, without
// waiting for ENTER: the replay is started from a command line, which keeps the message in view.
// Nothing is shown or written before the whole trace has been checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/vitesses.hpp"

namespace tolvek::rejeu {

constexpr int rejeu_termine = 0;
constexpr int rejeu_impossible = 1;
// A turn asked for that the trace does not have: the command line's fault.
constexpr int rejeu_mal_demande = 2;

struct options_rejeu {
  std::string fichier_trace;
  std::optional<std::string> dossier_images;  // no window and no keys: pictures into it
  std::optional<std::string> animation;       // no window and no keys: one animated GIF
  std::optional<std::string> labyrinthe;      // instead of the header's names
  std::optional<std::string> robots;
  std::optional<std::int64_t> depuis;     // first turn shown (0, the start, by default)
  std::optional<std::int64_t> jusqu_a;    // last turn shown (the trace's last by default)
  std::int64_t pas = 1;                   // pictures and animation: one every `pas` turns
  std::int32_t vitesse = vitesse_defaut;  // the game's speed level the replay starts at
  bool ecraser = false;                   // old tour_*.png of the folder removed first
  // Every check and nothing else: no window, no picture; what was checked said on the error
  // output.
  bool verifier = false;
  bool silencieux = false;  // the robots' lines are not printed
};

int rejoue(const options_rejeu& options);

}  // namespace tolvek::rejeu
