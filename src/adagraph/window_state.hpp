// What the kit's window shows at one moment, for the programs that check it.
#pragma once

namespace tolvek::adagraph {

struct window_state {
  bool shown = false;  // false off-screen, and once the window manager has closed the window
  int width = 0;       // the window's drawing area, in screen pixels
  int height = 0;
  int factor = 0;    // each picture pixel is a factor x factor square of the window; 0 when
                     // the picture is shown scaled down to fit the window
  int x_offset = 0;  // where the picture's top-left pixel lies in the window
  int y_offset = 0;
  int shown_width = 0;  // the picture's size in the window, in screen pixels
  int shown_height = 0;
};

}  // namespace tolvek::adagraph
