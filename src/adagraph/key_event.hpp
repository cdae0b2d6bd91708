// A key pressed in the kit's window: a character typed, or one of the keys that type none.
#pragma once

namespace tolvek::adagraph {

struct key_event {
  enum class kind {
    character,
    escape,
    enter,
    left,
    right,
    up,
    down,
    page_up,
    page_down,
    home,
    end
  };
  kind what = kind::character;
  char character = 0;  // kind::character only: the ASCII character typed

  bool operator==(const key_event&) const = default;
};

}  // namespace tolvek::adagraph
