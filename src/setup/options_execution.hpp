// The run options, asked once both files have been loaded: statistics, debug mode, and which
// kinds of robot message are shown.
#pragma once

#include "game/jeu.hpp"

namespace tolvek {

struct options_execution {
  bool active_statistique = false;
  bool active_debug = false;
  t_tab_activation_message filtre_messages;
};

options_execution saisie_options_execution();

}  // namespace tolvek
