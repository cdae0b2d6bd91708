// The replay player: the recorded turns shown in the window at the game's pace, each turn's
// console lines printed as the game printed them, and the keys read without ENTER, from the
// terminal and from the window alike: P pause, + and - the 20 speed levels, space or the right
// arrow one turn forward while paused, the left arrow or B one turn back while paused, Page Up
// and Page Down 50 turns back or forward, Home and End the first and the last turn, digits then
// ENTER the turn they give, Q or Esc leave. The window's title tells the turn ("tolveK - tour
// 123/860", " pause" while paused, and the digits typed so far, " -> 45").
//
// At the last turn the window and the console show the summary, and the picture stays until a
// key is pressed: a key that moves goes back into the game, any other leaves. Closing the window
// leaves too. When standard input ends, the turns go on at their pace and the replay ends with
// the last one; paused, it still waits for the window's keys.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "adagraph/kit.hpp"
#include "replay/bilan_rejeu.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/panneau_fin.hpp"
#include "replay/touches_rejeu.hpp"
#include "replay/tours_rejeu.hpp"

namespace tolvek::rejeu {

// The key help of the replay, one text per line.
extern const std::array<std::string_view, 15> aide_rejeu;

// The turns a replay shows, and its pace at the start.
struct reglage_joueur {
  std::int64_t depuis = 0;
  std::int64_t jusqu_a = 0;
  std::int32_t vitesse = 10;  // a level of the game's speed table
};

class joueur_rejeu {
 public:
  // All must outlive the player. `sortie` gets the console lines.
  joueur_rejeu(tours_rejeu& tours, const bilan_rejeu& bilan, dessin_rejeu& dessin,
               adagraph::kit& graphique, const dimensions& dims, std::ostream& sortie,
               reglage_joueur reglage);

  // Draws the first turn and plays the others; returns when the user leaves.
  void joue();

  // How many turns Page Up and Page Down move.
  static constexpr std::int64_t page = 50;

 private:
  // The next key, waiting until `echeance` (forever without one). Nothing when the time ran
  // out, or when no key can come any more.
  std::optional<touche_rejeu> touche_avant(
      std::optional<std::chrono::steady_clock::time_point> echeance);
  std::optional<touche_rejeu> touche_en_attente();
  // False when the user leaves.
  bool obeit(touche_rejeu t);
  // A digit typed, or ENTER after digits: the turn typed is gone to. False for any other key,
  // which forgets the digits typed.
  bool tape_tour(touche_rejeu t);
  void tour_suivant();
  void va_au_tour(std::int64_t n);
  void montre_fin();
  void cache_fin();
  void titre();
  void affiche(std::string_view ligne);
  std::string position() const;

  tours_rejeu& tours_;
  const bilan_rejeu& bilan_;
  dessin_rejeu& dessin_;
  adagraph::kit& graphique_;
  std::ostream& sortie_;
  const reglage_joueur reglage_;
  const panneau_fin panneau_;

  std::int32_t indice_vitesse_;
  bool pause_ = false;
  bool fin_montree_ = false;
  bool entree_finie_ = false;         // no key can come from the terminal any more
  std::string tour_tape_;             // the digits of a turn typed, ENTER not yet
  std::deque<touche_rejeu> fenetre_;  // keys taken from the window, not yet obeyed
  std::chrono::steady_clock::time_point debut_tour_;
};

}  // namespace tolvek::rejeu
