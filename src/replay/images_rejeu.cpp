/*
 * Writes a series of turns as numbered PNG pictures. ecrit_images moves the replay to the first
 * turn and has it drawn, then for each turn of tours_ecrits redraws only the cells that changed,
 * copies the kit's pixels and hands them to the chain that encodes them. The turns must go upwards
 * in one pass, since each drawing builds on the one before.
 */
#include "replay/images_rejeu.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "adagraph/png.hpp"
#include "replay/chaine_images.hpp"
#include "replay/dossier_provisoire.hpp"

namespace tolvek::rejeu {

std::vector<std::int64_t> tours_ecrits(const reglage_images& r) {
  std::vector<std::int64_t> tours;
  // `pas` must be at least 1, or the loop would not end. From 0 to 10 by 4 it gives 0, 4, 8; at 8
  // the 2 turns left are no more than a step, so it stops before `n` passes the end, and 10 is
  // added below.
  for (std::int64_t n = r.depuis; n < r.jusqu_a; n += r.pas) {
    tours.push_back(n);
    if (r.jusqu_a - n <= r.pas) break;
  }
  tours.push_back(r.jusqu_a);
  return tours;
}

std::filesystem::path nom_image(std::int64_t numero, std::int64_t dernier) {
  const std::size_t largeur = std::max<std::size_t>(5, std::to_string(dernier).size());
  std::string chiffres = std::to_string(numero);
  if (chiffres.size() < largeur) chiffres.insert(0, largeur - chiffres.size(), '0');
  return "tour_" + chiffres + ".png";
}

bool est_nom_image(const std::filesystem::path& nom) {
  const std::string n = nom.filename().string();
  // The two fixed parts take 9 characters, so 10 asks for at least one digit.
  if (n.size() < 10 || !n.starts_with("tour_") || !n.ends_with(".png")) return false;
  const std::string chiffres = n.substr(5, n.size() - 9);
  return chiffres.find_first_not_of("0123456789") == std::string::npos;
}

std::size_t ecrit_images(tours_rejeu& tours, dessin_rejeu& dessin, adagraph::kit& graphique,
                         const std::filesystem::path& dossier, const reglage_images& reglage,
                         unsigned ouvriers) {
  std::vector<t_coordonnees> changees;
  tours.va_au_tour(reglage.depuis, changees);
  dessin.dessine_depart(tours.etat());
  const int largeur = graphique.width();
  const int hauteur = graphique.height();
  const std::vector<std::int64_t> a_ecrire = tours_ecrits(reglage);
  // Declared before the chain, so it is destroyed after it; optional, so that only its creation
  // stands in the try.
  std::optional<dossier_provisoire> provisoire;
  try {
    provisoire.emplace(dossier);
  } catch (const std::system_error& e) {
    // Told as the first picture's failure, which is what it stops.
    throw erreur_ecriture(nom_image(a_ecrire.front(), reglage.jusqu_a).string() + " : " +
                          e.code().message());
  }
  chaine_images chaine(ouvriers, adagraph::encode_png, provisoire->chemin());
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
