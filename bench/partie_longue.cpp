// The soak: a long game of many robots with the display drawing off-screen, every invariant
// checked after every turn. Prints turns per second and the peak memory.
// Usage: partie_longue [robots=1000] [tours=10000] [cote=200] [equipes=4]
#include <cstdlib>
#include <iostream>

#include "common/partie_longue.hpp"

int main(int argc, char** argv) {
  const auto arg = [&](int i, long defaut) { return argc > i ? std::atol(argv[i]) : defaut; };
  const auto robots = static_cast<std::int32_t>(arg(1, 1000));
  const auto tours = static_cast<int>(arg(2, 10000));
  const auto cote = static_cast<std::int32_t>(arg(3, 200));
  const auto equipes = static_cast<std::int32_t>(arg(4, 4));
  const auto bilan = tolvek::essai::joue_partie_longue(cote, robots, equipes, tours);
  std::cout << robots << " robots, " << bilan.tours_joues << " tours sur " << cote << " x " << cote
            << " : " << bilan.tours_joues / bilan.secondes << " tours/s, " << bilan.robots_vivants
            << " robots vivants a la fin, memoire de pointe " << bilan.pic_memoire_kio / 1024.0
            << " Mio\n";
  if (bilan.erreur) {
    std::cout << "INVARIANT ROMPU : " << *bilan.erreur << "\n";
    return 1;
  }
  std::cout << "invariants verifies a chaque tour\n";
  return 0;
}
