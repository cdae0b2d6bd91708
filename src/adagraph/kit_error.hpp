// The failure of a kit operation: a point outside the drawing area, a window that cannot be
// opened, or an error status of SDL.
#pragma once

#include <stdexcept>

namespace tolvek::adagraph {

class kit_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tolvek::adagraph
