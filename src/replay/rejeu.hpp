// The replay of a finished game from its trace file: reads the trace, loads the maze and robots
// files its header names with the game's own loaders, checks every line against them and the
// rules, and then plays the turns in the window, or writes one picture per turn into a folder.
//
// Relative file names of the header are looked for beside the trace first, then in the current
// folder. Every error is printed on the console and ends the replay at once with status 1,
// without waiting for ENTER: the replay is started from a command line, which keeps the message
// in view. Nothing is shown or written before the whole trace has been checked.
#pragma once

#include <optional>
#include <string>

namespace tolvek::rejeu {

constexpr int rejeu_termine = 0;
constexpr int rejeu_impossible = 1;

struct options_rejeu {
  std::string fichier_trace;
  std::optional<std::string> dossier_images;  // no window and no keys: pictures into it
};

int rejoue(const options_rejeu& options);

}  // namespace tolvek::rejeu
