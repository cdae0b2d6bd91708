#include "cli/ligne_commande.hpp"

#include <optional>
#include <vector>

namespace tolvek {

namespace {

ligne_commande refus(std::string texte) {
  ligne_commande l;
  l.quoi = ligne_commande::action::erreur;
  l.erreur = " Erreur :  " + std::move(texte);
  return l;
}

}  // namespace

std::string_view usage() {
  return " Usage :  tolvek\n"
         "             joue une partie (dialogue dans la console)\n"
         "          tolvek --rejouer FICHIER\n"
         "             rejoue dans la fenetre la partie du fichier de tracage FICHIER\n"
         "          tolvek --rejouer FICHIER --images DOSSIER\n"
         "             ecrit dans DOSSIER l'image du depart (tour_00000.png) et celle\n"
         "             de chaque tour (tour_00001.png ...), sans fenetre\n"
         "          tolvek --help      affiche cette aide\n"
         "          tolvek --version   affiche la version\n"
         "\n"
         " Touches du rejeu (sans ENTER) :\n"
         "   P        ->  change l'etat de la pause\n"
         "   +        ->  Augmente la vitesse du rejeu\n"
         "   -        ->  Diminue la vitesse du rejeu\n"
         "   <espace> ->  Avance d'un tour (en pause)\n"
         "   Q        ->  Quitte le rejeu\n";
}

ligne_commande analyse_ligne_commande(int argc, const char* const* argv) {
  std::optional<std::string> trace, images;
  bool aide = false, version = false;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    std::optional<std::string> valeur;
    if (const std::size_t egal = option.find('=');
        option.starts_with("--") && egal != std::string::npos) {
      valeur = option.substr(egal + 1);
      option.resize(egal);
    }
    if (option == "--help" || option == "-h") {
      if (valeur) return refus("L'option --help ne prend pas de valeur");
      aide = true;
    } else if (option == "--version") {
      if (valeur) return refus("L'option --version ne prend pas de valeur");
      version = true;
    } else if (option == "--rejouer" || option == "--images") {
      std::optional<std::string>& cible = option == "--rejouer" ? trace : images;
      if (cible) return refus("L'option " + option + " est donnee deux fois");
      if (!valeur && i + 1 < argc) valeur = argv[++i];
      const char* quoi = option == "--rejouer" ? "un nom de fichier" : "un nom de dossier";
      if (!valeur || valeur->empty()) return refus("L'option " + option + " attend " + quoi);
      cible = *valeur;
    } else {
      return refus("Option inconnue : " + std::string(argv[i]));
    }
  }
  ligne_commande l;
  if (aide) {
    l.quoi = ligne_commande::action::aide;
  } else if (version) {
    l.quoi = ligne_commande::action::version;
  } else if (trace) {
    l.quoi = ligne_commande::action::rejouer;
    l.fichier_trace = *trace;
    l.images = images.has_value();
    if (images) l.dossier_images = *images;
  } else if (images) {
    return refus("L'option --images ne va qu'avec --rejouer FICHIER");
  }
  return l;
}

}  // namespace tolvek
