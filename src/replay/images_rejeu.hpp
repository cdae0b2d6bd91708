// The image writer: the replay without a window and without keys. It writes the start picture as
// tour_00000.png and the picture after each turn n as tour_nnnnn.png (five digits at least) into
// one folder, drawn off-screen exactly as the window would show it.
#pragma once

#include <filesystem>

#include "adagraph/kit_error.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/etat_rejeu.hpp"
#include "replay/trace_partie.hpp"

namespace tolvek::rejeu {

// The name of the picture of turn `numero`, 0 for the start.
std::filesystem::path nom_image(std::int64_t numero);

// Writes every picture into `dossier`, which must exist; returns how many were written. A
// picture that cannot be written raises adagraph::kit_error; a line that the files contradict,
// erreur_trace.
std::size_t ecrit_images(const trace_partie& trace, etat_rejeu& etat, dessin_rejeu& dessin,
                         adagraph::kit& graphique, const std::filesystem::path& dossier);

}  // namespace tolvek::rejeu
