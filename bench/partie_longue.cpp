// The soak: a long game of many robots with the display drawing off-screen, every invariant
// checked after every turn. Prints turns per second and the peak memory, then, measured right
// after on the same CPUs, the steps per second of a plain barrier across as many threads with no
// work: the floor of a turn in which every robot thread sleeps and is woken once.
// Usage: partie_longue [robots=1000] [tours=10000] [cote=200] [equipes=4]
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "barriere_reference.hpp"
#include "fixtures/partie_longue.hpp"

namespace {

double pas_par_seconde(std::int32_t fils, int pas) {
  tolvek::mesure::barriere_reference barriere(fils);
  barriere.pas();  // every thread started
  const auto debut = std::chrono::steady_clock::now();
  for (int i = 0; i < pas; ++i) barriere.pas();
  return pas / std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

}  // namespace

int main(int argc, char** argv) {
  const auto arg = [&](int i, long defaut) { return argc > i ? std::atol(argv[i]) : defaut; };
  const auto robots = static_cast<std::int32_t>(arg(1, 1000));
  const auto tours = static_cast<int>(arg(2, 10000));
  const auto cote = static_cast<std::int32_t>(arg(3, 200));
  const auto equipes = static_cast<std::int32_t>(arg(4, 4));
  const auto bilan = tolvek::essai::joue_partie_longue(cote, robots, equipes, tours);
  const double tours_par_seconde = bilan.tours_joues / bilan.secondes;
  std::cout << robots << " robots, " << bilan.tours_joues << " tours sur " << cote << " x " << cote
            << " : " << tours_par_seconde << " tours/s, " << bilan.robots_vivants
            << " robots vivants a la fin, memoire de pointe " << bilan.pic_memoire_kio / 1024.0
            << " Mio\n";
  if (bilan.erreur) {
    std::cout << "INVARIANT ROMPU : " << *bilan.erreur << "\n";
    return 1;
  }
  std::cout << "invariants verifies a chaque tour\n";
  const double reference = pas_par_seconde(robots, std::clamp(tours, 1, 50));
  std::cout << "barriere de " << robots << " fils sans travail : " << reference
            << " pas/s (tours / pas = " << tours_par_seconde / reference << ")\n";
  return 0;
}
