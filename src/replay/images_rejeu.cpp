#include "replay/images_rejeu.hpp"

#include <algorithm>
#include <cstdio>

#include "replay/deroulement.hpp"

namespace tolvek::rejeu {

std::filesystem::path nom_image(std::int64_t numero) {
  char nom[32];
  std::snprintf(nom, sizeof nom, "tour_%05lld.png", static_cast<long long>(numero));
  return nom;
}

std::size_t ecrit_images(const trace_partie& trace, etat_rejeu& etat, dessin_rejeu& dessin,
                         adagraph::kit& graphique, const std::filesystem::path& dossier) {
  dessin.dessine_depart(etat);
  graphique.save_png((dossier / nom_image(0)).string());
  std::size_t ecrites = 1;
  const std::size_t nombre_pas = std::max<std::size_t>(1, trace.tours.size());
  for (std::size_t i = 0; i < nombre_pas; ++i) {
    const pas_rejeu pas = joue_tour(trace, i, etat);
    if (i >= trace.tours.size()) continue;  // no turn header: nothing was drawn by the game
    dessin.dessine_cases(etat, pas.cases_changees);
    graphique.save_png((dossier / nom_image(trace.tours[i].numero)).string());
    ++ecrites;
  }
  return ecrites;
}

}  // namespace tolvek::rejeu
