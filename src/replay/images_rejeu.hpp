// The image writer: the replay without a window and without keys. It writes the picture of each
// turn asked for into one folder, drawn off-screen exactly as the window would show it: turn 0
// is the start, tour_00000.png; the picture after turn n is tour_nnnnn.png, with as many digits
// as the last turn written needs (five at least), so that the names sort in turn order. The
// pictures are encoded on every CPU and appear whole and in turn order (chaine_images).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "adagraph/kit.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/tours_rejeu.hpp"

namespace tolvek::rejeu {

// The turns written: depuis, depuis + pas, depuis + 2 pas... and jusqu_a, the end, in any case.
struct reglage_images {
  std::int64_t depuis = 0;
  std::int64_t jusqu_a = 0;
  std::int64_t pas = 1;
};

std::vector<std::int64_t> tours_ecrits(const reglage_images& r);

// The name of the picture of turn `numero`, in a series whose last picture is of turn `dernier`.
std::filesystem::path nom_image(std::int64_t numero, std::int64_t dernier = 0);

// Whether `nom` is a name this writer gives or gave: tour_, digits, .png.
bool est_nom_image(const std::filesystem::path& nom);

// Writes the pictures into `dossier`, which must exist; returns how many were written. A
// picture that cannot be written raises erreur_ecriture (chaine_images), a failure of the kit
// adagraph::kit_error.
std::size_t ecrit_images(tours_rejeu& tours, dessin_rejeu& dessin, adagraph::kit& graphique,
                         const std::filesystem::path& dossier, const reglage_images& reglage,
                         unsigned ouvriers);

}  // namespace tolvek::rejeu
