// FIN_PROGRAMME: raised by a set-up step once it has printed its own error message. Its one
// handler, in the main program, closes the files and ends the program after the user has
// pressed ENTER; its text is never shown.
#pragma once

#include <exception>

namespace tolvek {

class FIN_PROGRAMME : public std::exception {
 public:
  const char* what() const noexcept override { return "FIN_PROGRAMME"; }
};

}  // namespace tolvek
