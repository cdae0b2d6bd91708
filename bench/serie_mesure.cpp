// Series of games without questions, measured: games per second of a series of K games played J
// at a time, the cost of putting one game together (engine, copies of the files' data, thread
// creation and start) against its playing time, and the peak memory of the whole series.
// The files are a square maze walled all round and two teams of robots spread over it.
// Usage: serie_mesure [parties=200] [parallele=1] [cote=30] [robots_par_equipe=20]
//        [parties_pour_la_mise_en_place=50] [repartir_processeurs=1]
// Restrict the CPUs with taskset; the figures then hold for that many.
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>

#include "serie/donnees_partie.hpp"
#include "serie/partie_automatique.hpp"
#include "serie/serie_parties.hpp"

namespace {

using namespace tolvek;

// What the games print (rankings, progress) is dropped: only their cost is of interest.
class tampon_nul : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string entete() {
  std::string t;
  for (int i = 1; i <= 8; ++i) t += "entete " + std::to_string(i) + "\n";
  return t;
}

// Robots spread evenly over the free cells in reading order, the teams alternating.
void ecrit_fichiers(const std::filesystem::path& dossier, int cote, int par_equipe) {
  std::ofstream lab(dossier / "lab.txt");
  lab << entete() << cote << " " << cote << "\n";
  for (int y = 1; y <= cote; ++y) {
    for (int x = 1; x <= cote; ++x) lab << (x == 1 || y == 1 || x == cote || y == cote ? '#' : ' ');
    lab << "\n";
  }
  const int libres = (cote - 2) * (cote - 2);
  const int robots = 2 * par_equipe;
  std::ostringstream equipes[2];
  for (int k = 0; k < robots; ++k) {
    const int c = k * (libres / robots);
    equipes[k % 2] << 2 + c % (cote - 2) << " " << 2 + c / (cote - 2) << " 60 10 6 2 R" << k + 1
                   << "\n";
  }
  std::ofstream rob(dossier / "robots.txt");
  rob << entete() << robots << " 2\n"
      << par_equipe << " " << par_equipe << "\n"
      << equipes[0].str() << equipes[1].str();
}

// The CPUs this process may run on (taskset's choice).
int processeurs() {
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  return ::sched_getaffinity(0, sizeof ensemble, &ensemble) == 0
             ? CPU_COUNT(&ensemble)
             : static_cast<int>(std::thread::hardware_concurrency());
}

double secondes(std::chrono::nanoseconds d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const auto arg = [&](int i, long defaut) { return argc > i ? std::atol(argv[i]) : defaut; };
  const long parties = arg(1, 200);
  const long parallele = arg(2, 1);
  const int cote = static_cast<int>(arg(3, 30));
  const int par_equipe = static_cast<int>(arg(4, 20));
  const long parties_mise_en_place = arg(5, 50);
  const bool repartir = arg(6, 1) != 0;

  const std::filesystem::path dossier =
      std::filesystem::temp_directory_path() / ("serie_mesure_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dossier);
  ecrit_fichiers(dossier, cote, par_equipe);
  std::ostringstream erreurs;
  const serie::donnees_partie donnees = serie::charge_donnees(
      (dossier / "lab.txt").string(), (dossier / "robots.txt").string(), erreurs);
  std::filesystem::remove_all(dossier);

  tampon_nul nul;
  std::ostream silence(&nul);
  std::streambuf* console = std::cout.rdbuf(&nul);
  std::atomic<bool> jamais{false};

  // One game at a time: what putting a game together costs, against playing it.
  std::chrono::nanoseconds mise_en_place{0}, jeu{0};
  std::int64_t tours = 0;
  serie::reglages_partie reglages;
  for (long i = 0; i < parties_mise_en_place; ++i) {
    reglages.graine = serie::graine_partie(1, i);
    const serie::resultat_partie r = serie::joue_partie(donnees, reglages, jamais);
    mise_en_place += r.mise_en_place;
    jeu += r.jeu;
    tours += r.tours;
  }

  serie::reglages_serie s;
  s.parties = parties;
  s.parallele = parallele;
  s.graine = 2;
  s.repartir_processeurs = repartir;
  serie::serie_parties serie(donnees, s, nullptr, jamais, silence);
  const auto debut = std::chrono::steady_clock::now();
  const serie::compte_rendu fin = serie.joue();
  const double duree = secondes(std::chrono::steady_clock::now() - debut);
  std::cout.rdbuf(console);

  rusage r{};
  ::getrusage(RUSAGE_SELF, &r);
  const double n = static_cast<double>(parties_mise_en_place);
  std::printf(
      "%ld parties de 2 x %d robots sur %d x %d, %ld a la fois, %d processeurs%s : %.1f "
      "parties/s (%.2f s)\n"
      "mise en place d'une partie %.3f ms, jeu %.1f ms (%.1f tours), soit %.2f %%\n"
      "memoire de pointe %.1f Mio\n",
      fin.terminees, par_equipe, cote, cote, parallele, processeurs(),
      repartir && parallele > 1 ? " repartis" : "", static_cast<double>(fin.terminees) / duree,
      duree, 1e3 * secondes(mise_en_place) / n, 1e3 * secondes(jeu) / n,
      static_cast<double>(tours) / n, 100 * secondes(mise_en_place) / secondes(mise_en_place + jeu),
      r.ru_maxrss / 1024.0);
  return fin.terminees == parties ? 0 : 1;
}
