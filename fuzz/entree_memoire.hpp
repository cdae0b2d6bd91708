// A read-only stream over the fuzzer's bytes, and the check that a loader answered an input
// with exactly one of its messages (or with none, when the input was accepted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>

namespace tolvek::fuzz {

class tampon_memoire : public std::streambuf {
 public:
  tampon_memoire(const std::uint8_t* donnees, std::size_t taille) {
    char* debut = const_cast<char*>(reinterpret_cast<const char*>(donnees));
    setg(debut, debut, debut + taille);
  }
};

// Every error message of the loaders starts with this text; a rejected input prints it once.
inline void verifie_un_seul_message(const std::string& sortie, bool rejete) {
  const std::string marque = " Erreur :  ";
  std::size_t n = 0;
  for (std::size_t p = sortie.find(marque); p != std::string::npos; p = sortie.find(marque, p + 1))
    ++n;
  if (rejete ? (n != 1 || sortie.rfind(marque, 0) != 0) : n != 0) std::abort();
}

}  // namespace tolvek::fuzz
