/*
 * Counts a display variable as naming a screen only when it is set and not empty; one is enough.
 */
#include "adagraph/display.hpp"

#include <cstdlib>

namespace tolvek::adagraph {

namespace {

bool non_empty(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool display_named() {
  return non_empty("SDL_VIDEODRIVER") || non_empty("DISPLAY") || non_empty("WAYLAND_DISPLAY");
}

}  // namespace tolvek::adagraph
