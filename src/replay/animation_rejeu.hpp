// The replay as one animated GIF: the picture of each turn asked for (the same turns as the
// image writer's, drawn the same way) as one frame, every frame shown for the turn duration of
// the chosen speed level. The GIF writer keeps every pixel, so each frame a viewer composes is
// that turn's picture. The frames are encoded on a thread of their own while the next turns are
// drawn, and the file is written in a private folder beside its place (dossier_provisoire),
// renamed once whole; a link at its name is refused.
#pragma once

#include <cstdint>
#include <filesystem>

#include "adagraph/kit.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/images_rejeu.hpp"
#include "replay/tours_rejeu.hpp"

namespace tolvek::rejeu {

// A frame's delay in the GIF's hundredths of a second for a speed level: its turn duration,
// rounded, and never under the 20 ms that viewers honour.
int delai_gif(std::int32_t vitesse);

// Writes the animation as `fichier`; returns how many frames it holds. A file that cannot be
// written raises erreur_ecriture (chaine_images.hpp) with its name and the reason, and leaves no
// file; a failure of the kit raises adagraph::kit_error.
std::size_t ecrit_animation(tours_rejeu& tours, dessin_rejeu& dessin, adagraph::kit& graphique,
                            const std::filesystem::path& fichier, const reglage_images& reglage,
                            std::int32_t vitesse);

}  // namespace tolvek::rejeu
