// The printed images of the values the console and the trace show: integers right-aligned,
// enumerations in upper case padded on the right. Pure text: p_afficher writes them.
#pragma once

#include <cstdint>
#include <string>

#include "game/jeu.hpp"

namespace tolvek::p_afficher {

// Right-aligned in `width` characters; a longer image is given whole, width 0 pads nothing.
namespace es_entier {
std::string image(std::int64_t item, int width = 11);
}  // namespace es_entier

// The literal in upper case, padded on the right to `width`.
namespace es_t_message_robot {
std::string image(t_message_robot item, int width = 0);
}  // namespace es_t_message_robot
namespace es_t_direction {
std::string image(t_direction item, int width = 0);
}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
