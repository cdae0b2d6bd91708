// Sets (or, with nullptr, removes) an environment variable for the lifetime of the object.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace tolvek::essai {

class variable_env {
 public:
  variable_env(const char* nom, const char* valeur) : nom_(nom) {
    if (const char* v = std::getenv(nom)) ancienne_ = v;
    if (valeur)
      ::setenv(nom, valeur, 1);
    else
      ::unsetenv(nom);
  }
  ~variable_env() {
    if (ancienne_)
      ::setenv(nom_, ancienne_->c_str(), 1);
    else
      ::unsetenv(nom_);
  }

 private:
  const char* nom_;
  std::optional<std::string> ancienne_;
};

}  // namespace tolvek::essai
