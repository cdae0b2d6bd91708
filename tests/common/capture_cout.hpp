// Sends std::cout to a string for the lifetime of the object.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace tolvek::essai {

class capture_cout {
 public:
  capture_cout() : ancien_(std::cout.rdbuf(tampon_.rdbuf())) {}
  ~capture_cout() { std::cout.rdbuf(ancien_); }
  capture_cout(const capture_cout&) = delete;
  capture_cout& operator=(const capture_cout&) = delete;
  std::string texte() const { return tampon_.str(); }

 private:
  std::ostringstream tampon_;
  std::streambuf* ancien_;
};

}  // namespace tolvek::essai
