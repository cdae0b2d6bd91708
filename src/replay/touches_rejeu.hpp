// The replay's keys, as the terminal and the window give them. In the terminal the keys that type
// no character arrive as escape sequences (ESC [ D for the left arrow, ESC [ 5 ~ for Page Up,
// ESC [ H or ESC [ 1 ~ for Home...): the rest of a sequence is waited for a short bounded time,
// so that an Esc typed alone still leaves.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "adagraph/key_event.hpp"

namespace tolvek::rejeu {

enum class touche_rejeu {
  pause,        // P
  plus_vite,    // +
  moins_vite,   // -
  espace,       // one turn forward while paused
  recule,       // left arrow or B: one turn back while paused
  avance,       // right arrow: one turn forward while paused
  recule_page,  // Page Up: 50 turns back
  avance_page,  // Page Down: 50 turns forward
  debut,        // Home
  fin,          // End
  quitte,       // Q or Esc
  // The digits 0 to 9, in order: a turn to go to, typed before ENTER.
  chiffre_0,
  chiffre_1,
  chiffre_2,
  chiffre_3,
  chiffre_4,
  chiffre_5,
  chiffre_6,
  chiffre_7,
  chiffre_8,
  chiffre_9,
  entree,  // ENTER: to the turn typed before it; alone, no request
  rien,    // a sequence cut short: no request
  autre    // any other key: the help
};

// The digit of a key chiffre_0 .. chiffre_9; -1 for any other.
int chiffre_de(touche_rejeu t);

// How long the rest of an escape sequence is waited for: terminals send a sequence in one
// write, so it is there at once, even over a remote link, well before a person's next key.
constexpr std::chrono::milliseconds attente_sequence{50};

// The next byte of the terminal, waiting at most the given time; nothing when none came.
using octet_suivant = std::function<std::optional<char>(std::chrono::milliseconds)>;

// The key that begins with `premier`, reading the rest of its sequence through `suivant`.
touche_rejeu touche_terminal(char premier, const octet_suivant& suivant);

// The same keys in the window.
touche_rejeu touche_fenetre(const adagraph::key_event& touche);

}  // namespace tolvek::rejeu
