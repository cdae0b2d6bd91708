// The image writer: the replay without a window and without keys. It writes the start picture as
// tour_00000.png and the picture after each turn n as tour_nnnnn.png (five digits at least) into
// one folder, drawn off-screen exactly as the window would show it.
#pragma once

#include <filesystem>

#include "adagraph/kit_error.hpp"
#include "replay/deroulement.hpp"
#include "replay/dessin_rejeu.hpp"

namespace tolvek::rejeu {

// The name of the picture of turn `numero`, 0 for the start.
std::filesystem::path nom_image(std::int64_t numero);

// Writes every picture of `partie`, from its start, into `dossier`, which must exist; returns
// how many were written. A picture that cannot be written raises adagraph::kit_error.
std::size_t ecrit_images(partie_rejouee& partie, dessin_rejeu& dessin, adagraph::kit& graphique,
                         const std::filesystem::path& dossier);

}  // namespace tolvek::rejeu
