// The replay player: the recorded turns shown in the window at the game's pace, each turn's
// console lines printed as the game printed them, and the game's keys read without ENTER:
// P pause, + and - the 20 speed levels (from the game's default level), space one turn while
// paused, Q leaves. At the end of the trace the last picture stays until a key is pressed.
// Closing the window leaves too; when standard input ends, the turns go on at their pace and the
// replay ends with the last one.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "adagraph/kit.hpp"
#include "replay/deroulement.hpp"
#include "replay/dessin_rejeu.hpp"

namespace tolvek::rejeu {

// The key help of the replay, one text per line.
extern const std::array<std::string_view, 7> aide_rejeu;

class joueur_rejeu {
 public:
  // All must outlive the player. `sortie` gets the console lines.
  joueur_rejeu(partie_rejouee& partie, dessin_rejeu& dessin, adagraph::kit& graphique,
               std::ostream& sortie);

  // Draws the start and plays the turns; returns when the user leaves or after the last key.
  void joue();

 private:
  // Waits until `echeance` while answering keys, or while paused until space or P. False when
  // the user leaves.
  bool attend(std::chrono::steady_clock::time_point echeance);
  // Takes the keys waiting; false when the user leaves.
  bool lit_touches();
  bool fenetre_fermee();
  void affiche(std::string_view ligne);

  partie_rejouee& partie_;
  dessin_rejeu& dessin_;
  adagraph::kit& graphique_;
  std::ostream& sortie_;

  std::int32_t indice_vitesse_;
  bool pause_ = false;
  bool un_tour_ = false;       // space while paused: the next turn is played
  bool entree_finie_ = false;  // no key can come any more
};

}  // namespace tolvek::rejeu
