// How the menus read a choice: the prompt without a line end, one character (line ends typed
// before it are skipped), and the rest of the line discarded.
#pragma once

#include <string_view>

#include "game/p_afficher.hpp"

namespace tolvek {

inline char lit_choix(std::string_view invite) {
  p_afficher::put(invite);
  const char choix = p_afficher::get();
  p_afficher::skip_line();
  return choix;
}

}  // namespace tolvek
