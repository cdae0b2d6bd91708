// The replay as one web page: a single HTML file that holds its style, its script and the
// game's data (donnees_page.hpp), opened from the disk by any current browser with nothing
// fetched. It draws the maze in a canvas exactly as the replay's pictures (the start picture and
// the cell drawings are the kit's own pixels), plays the turns at the game's speed levels, and
// has a timeline, the replay's keys, zoom and pan, and each robot's facts under the pointer.
//
// The file is written as the pictures are: under a hidden temporary name beside it, renamed
// once whole; a failure or a signal that ends the program leaves nothing at either name. An
// existing file is replaced only with --ecraser. The trace is played through once more, turn
// by turn, and the page written as it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "game/jeu.hpp"
#include "replay/tours_rejeu.hpp"

namespace tolvek::rejeu {

struct reglage_page {
  std::int64_t depuis = 0;   // the turn shown at first, and Home's
  std::int64_t jusqu_a = 0;  // the last turn of the page, and End's
  std::int32_t vitesse = 10;
  bool ecraser = false;
  std::string titre;       // the trace's name, shown in the page's title
  std::string conclusion;  // the replay's end line, shown at the last turn
  // By robot number, the final ranking's turn of destruction (0 alive); empty without one.
  std::vector<naturel> destruction;
};

// Whether the page may be written: false when the file exists and --ecraser was not given. The
// rename checks it again, so a file that appears meanwhile is not replaced either.
bool page_permise(const std::filesystem::path& fichier, bool ecraser);

// Writes the page of turns 0 .. reglage.jusqu_a; returns its size in bytes. Raises
// erreur_ecriture (chaine_images.hpp) with the name and the reason when the file cannot be
// written, and leaves no file; a failure of the kit raises adagraph::kit_error.
std::uintmax_t ecrit_page(tours_rejeu& tours, adagraph::kit& graphique, const dimensions& dims,
                          const t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
                          const std::filesystem::path& fichier, const reglage_page& reglage);

// The page's template, style and script in place, the data's three places marked.
extern const char* const modele_page;

}  // namespace tolvek::rejeu
