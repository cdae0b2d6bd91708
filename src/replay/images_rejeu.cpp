/*
 * Turns a range of turns into numbered PNG files. ecrit_images draws the first turn in full, then,
 * for each turn listed by tours_ecrits, moves the replay there, redraws just the changed cells and
 * hands the pixels to the chain that encodes them. Each picture builds on the one before, so the
 * full drawing must come first.
 */
#include "replay/images_rejeu.hpp"

#include <algorithm>
#include <string>

#include "adagraph/png.hpp"
#include "replay/chaine_images.hpp"

namespace tolvek::rejeu {

std::vector<std::int64_t> tours_ecrits(const reglage_images& r) {
  std::vector<std::int64_t> tours;
  for (std::int64_t n = r.depuis; n < r.jusqu_a; n += r.pas) {
    tours.push_back(n);
    // Stops before n + pas can pass jusqu_a, so a huge pas cannot overflow n and the end is added
    // once: 0 to 10 by 4 gives 0, 4, 8, 10; 0 to 8 gives 0, 4, 8.
    if (r.jusqu_a - n <= r.pas) break;
  }
  tours.push_back(r.jusqu_a);
  return tours;
}

std::filesystem::path nom_image(std::int64_t numero, std::int64_t dernier) {
  // A last turn of 860 keeps five digits; 123456 needs six, and turn 7 becomes tour_000007.png.
  const std::size_t largeur = std::max<std::size_t>(5, std::to_string(dernier).size());
  std::string chiffres = std::to_string(numero);
  if (chiffres.size() < largeur) chiffres.insert(0, largeur - chiffres.size(), '0');
  return "tour_" + chiffres + ".png";
}

bool est_nom_image(const std::filesystem::path& nom) {
  const std::string n = nom.filename().string();
  return n.size() >= 9 && n.starts_with("tour_") && n.ends_with(".png");
}

std::size_t ecrit_images(tours_rejeu& tours, dessin_rejeu& dessin, adagraph::kit& graphique,
                         const std::filesystem::path& dossier, const reglage_images& reglage,
                         unsigned ouvriers) {
  std::vector<t_coordonnees> changees;
  tours.va_au_tour(reglage.depuis, changees);
  dessin.dessine_depart(tours.etat());
  const int largeur = graphique.width();
  const int hauteur = graphique.height();
  chaine_images chaine(ouvriers, adagraph::encode_png);
  const std::vector<std::int64_t> a_ecrire = tours_ecrits(reglage);
  for (const std::int64_t n : a_ecrire) {
    changees.clear();
    tours.va_au_tour(n, changees);
    dessin.dessine_cases(tours.etat(), changees);
    std::vector<std::uint32_t> pixels = chaine.tampon();
    graphique.picture_words(pixels);
    chaine.ajoute(dossier / nom_image(n, reglage.jusqu_a), largeur, hauteur, std::move(pixels));
  }
  chaine.termine();
  return a_ecrire.size();
}

}  // namespace tolvek::rejeu
