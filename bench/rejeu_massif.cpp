// The replay of a large traced game into pictures, on the real program: the game is made by the
// benchmark itself (fixtures/trace_synthetique.hpp), then `tolvek --rejouer` runs on it as a child
// process, once per output asked for. Prints the turns per second, the wall time and the child's
// peak resident memory, with the number of CPUs the child may use (run it under taskset to choose
// them: the child inherits the mask).
// Usage: rejeu_massif [--robots N=2000] [--tours T=800] [--equipes E=4] [--images] [--animation]
//                     [--binaire TOLVEK] [--garde DOSSIER]
// With neither --images nor --animation, both are measured.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fixtures/trace_synthetique.hpp"

namespace {

namespace fs = std::filesystem;

struct mesure {
  int code = -1;
  double secondes = 0;
  long memoire_kio = 0;
};

mesure lance(const std::string& binaire, const fs::path& dossier,
             const std::vector<std::string>& arguments) {
  std::vector<std::string> args{binaire};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::cout.flush();
  const auto debut = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dossier.c_str()) != 0) ::_exit(126);
    std::freopen("/dev/null", "r", stdin);
    std::freopen("sortie.txt", "w", stdout);
    ::execv(binaire.c_str(), argv.data());
    ::_exit(127);
  }
  mesure m;
  int statut = 0;
  rusage r{};
  while (::wait4(pid, &statut, 0, &r) < 0) {
  }
  m.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
  m.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  m.memoire_kio = r.ru_maxrss;
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t robots = 2000, equipes = 4;
  std::int64_t tours = 800;
  bool images = false, animation = false;
  std::string binaire = TOLVEK_BINAIRE;
  std::string garde;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto valeur = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " attend une valeur\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--robots")
      robots = std::stoi(valeur());
    else if (a == "--tours")
      tours = std::stoll(valeur());
    else if (a == "--equipes")
      equipes = std::stoi(valeur());
    else if (a == "--images")
      images = true;
    else if (a == "--animation")
      animation = true;
    else if (a == "--binaire")
      binaire = valeur();
    else if (a == "--garde")
      garde = valeur();
    else {
      std::cerr << "option inconnue : " << a << "\n";
      return 2;
    }
  }
  if (!images && !animation) images = animation = true;

  const fs::path dossier =
      garde.empty() ? fs::temp_directory_path() / ("rejeu_massif." + std::to_string(::getpid()))
                    : fs::path(garde);
  fs::create_directories(dossier);
  const auto partie = tolvek::essai::partie_synthetique_de(robots, equipes, tours);
  std::ofstream(dossier / "lab.txt", std::ios::binary) << partie.labyrinthe;
  std::ofstream(dossier / "robots.txt", std::ios::binary) << partie.robots;
  std::ofstream(dossier / "trace.txt", std::ios::binary) << partie.trace;
  cpu_set_t masque;
  CPU_ZERO(&masque);
  const int cpus = ::sched_getaffinity(0, sizeof masque, &masque) == 0 ? CPU_COUNT(&masque) : 0;
  std::cout << robots << " robots, " << tours << " tours, trace de "
            << partie.trace.size() / (1024.0 * 1024.0) << " Mio, " << cpus << " CPU\n";

  int code = 0;
  const auto mesure_sortie = [&](const char* nom, const std::vector<std::string>& arguments) {
    const mesure m = lance(binaire, dossier, arguments);
    std::cout << nom << " : " << (tours + 1) / m.secondes << " tours/s, " << m.secondes
              << " s, memoire de pointe " << m.memoire_kio / 1024.0 << " Mio";
    if (m.code != 0) {
      std::cout << ", ECHEC (statut " << m.code << ")";
      code = 1;
    }
    std::cout << std::endl;
  };
  if (images) {
    fs::remove_all(dossier / "images");
    mesure_sortie("--images", {"--rejouer", "trace.txt", "--images", "images"});
  }
  if (animation) {
    fs::remove(dossier / "rejeu.gif");
    mesure_sortie("--animation", {"--rejouer", "trace.txt", "--animation", "rejeu.gif"});
  }
  if (garde.empty()) fs::remove_all(dossier);
  return code;
}
