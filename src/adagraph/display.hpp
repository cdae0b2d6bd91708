// Whether the environment names a screen to open windows on: an X11 or Wayland display, or a
// video driver chosen for SDL. A named screen may still be out of reach; opening then fails.
#pragma once

namespace tolvek::adagraph {

bool display_named();

}  // namespace tolvek::adagraph
