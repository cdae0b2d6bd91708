#include "replay/joueur_rejeu.hpp"

#include <algorithm>
#include <thread>

#include "game/console.hpp"
#include "game/vitesses.hpp"
#include "replay/deroulement.hpp"

namespace tolvek::rejeu {

namespace {

// The game's key poll.
constexpr std::chrono::milliseconds periode_touches{100};

}  // namespace

const std::array<std::string_view, 7> aide_rejeu = {" Touches accessibles(rejeu):",
                                                    "",
                                                    "   P        ->  change l'etat de la pause",
                                                    "   +        ->  Augmente la vitesse du rejeu",
                                                    "   -        ->  Diminue la vitesse du rejeu",
                                                    "   <espace> ->  Avance d'un tour (en pause)",
                                                    "   Q        ->  Quitte le rejeu"};

joueur_rejeu::joueur_rejeu(partie_rejouee& partie, dessin_rejeu& dessin, adagraph::kit& graphique,
                           std::ostream& sortie)
    : partie_(partie),
      dessin_(dessin),
      graphique_(graphique),
      sortie_(sortie),
      indice_vitesse_(vitesse_defaut) {}

void joueur_rejeu::affiche(std::string_view ligne) { sortie_ << ligne << '\n' << std::flush; }

bool joueur_rejeu::fenetre_fermee() { return !graphique_.window_shown(); }

bool joueur_rejeu::lit_touches() {
  for (char c = 0; !entree_finie_;) {
    try {
      if (!console::lit_immediat(c)) return true;
    } catch (const console::fin_entree&) {
      entree_finie_ = true;
      return true;
    }
    switch (c) {
      case 'q':
      case 'Q':
        return false;
      case 'p':
      case 'P':
        pause_ = !pause_;
        un_tour_ = false;
        affiche(pause_ ? "Pause active" : "Pause desactive");
        break;
      case '+':
        affiche(augmente_vitesse(indice_vitesse_).ligne);
        break;
      case '-':
        affiche(diminue_vitesse(indice_vitesse_).ligne);
        break;
      case ' ':
        if (pause_) {
          un_tour_ = true;
          break;
        }
        [[fallthrough]];
      default:
        // A line end typed by habit is no request.
        if (c == '\n' || c == '\r') break;
        for (const std::string_view l : aide_rejeu) affiche(l);
        break;
    }
  }
  return true;
}

bool joueur_rejeu::attend(std::chrono::steady_clock::time_point echeance) {
  for (;;) {
    if (!lit_touches() || fenetre_fermee()) return false;
    if (pause_) {
      if (un_tour_) {
        un_tour_ = false;
        return true;
      }
      // Paused with no keyboard left: nothing can resume the replay.
      if (entree_finie_) return false;
      std::this_thread::sleep_for(periode_touches);
      continue;
    }
    const auto maintenant = std::chrono::steady_clock::now();
    if (maintenant >= echeance) return true;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(periode_touches, echeance - maintenant));
  }
}

void joueur_rejeu::joue() {
  partie_.va_au_tour(0);
  dessin_.dessine_depart(partie_.etat());
  for (const std::string& l : partie_.lignes_console()) affiche(l);
  auto debut_tour = std::chrono::steady_clock::now();
  for (naturel n = 1; n <= partie_.nombre_tours(); ++n) {
    // The start, then each turn, stays on screen for the turn's duration of the speed level.
    if (!attend(debut_tour + tab_vitesses(indice_vitesse_))) return;
    debut_tour = std::chrono::steady_clock::now();
    partie_.va_au_tour(n);
    for (const std::string& l : partie_.lignes_console()) affiche(l);
    dessin_.dessine_cases(partie_.etat(), partie_.cases_changees());
  }
  affiche(" Fin du rejeu : appuyez sur une touche pour quitter");
  for (char c = 0; !entree_finie_ && !fenetre_fermee();) {
    try {
      if (console::lit_immediat(c)) return;
    } catch (const console::fin_entree&) {
      return;
    }
    std::this_thread::sleep_for(periode_touches);
  }
}

}  // namespace tolvek::rejeu
