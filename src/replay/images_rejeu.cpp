#include "replay/images_rejeu.hpp"

#include <cstdio>

namespace tolvek::rejeu {

std::filesystem::path nom_image(std::int64_t numero) {
  char nom[32];
  std::snprintf(nom, sizeof nom, "tour_%05lld.png", static_cast<long long>(numero));
  return nom;
}

std::size_t ecrit_images(partie_rejouee& partie, dessin_rejeu& dessin, adagraph::kit& graphique,
                         const std::filesystem::path& dossier) {
  partie.va_au_tour(0);
  dessin.dessine_depart(partie.etat());
  graphique.save_png((dossier / nom_image(0)).string());
  std::size_t ecrites = 1;
  for (naturel n = 1; n <= partie.nombre_tours(); ++n) {
    partie.va_au_tour(n);
    dessin.dessine_cases(partie.etat(), partie.cases_changees());
    graphique.save_png((dossier / nom_image(n)).string());
    ++ecrites;
  }
  return ecrites;
}

}  // namespace tolvek::rejeu
