// Sends std::cout (or another stream, std::cerr say) to a string for the lifetime of the object.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace tolvek::essai {

class capture_cout {
 public:
  explicit capture_cout(std::ostream& flux = std::cout)
      : flux_(flux), ancien_(flux.rdbuf(tampon_.rdbuf())) {}
  ~capture_cout() { flux_.rdbuf(ancien_); }
  capture_cout(const capture_cout&) = delete;
  capture_cout& operator=(const capture_cout&) = delete;
  std::string texte() const { return tampon_.str(); }

 private:
  std::ostringstream tampon_;
  std::ostream& flux_;
  std::streambuf* ancien_;
};

}  // namespace tolvek::essai
