// The sub-menu of the main menu that switches which kinds of robot message are shown.
#pragma once

#include "game/gestion_messages.hpp"

namespace tolvek {

// Shown again after each switch until the user leaves; returns true when at least one kind was
// switched.
bool menu_selection_messages(filtres_messages& filtres);

}  // namespace tolvek
