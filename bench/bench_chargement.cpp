// Loading a large maze: the real size and cell loaders on a closed 4000 x 4000 maze file,
// against a plain read of the same file's bytes and against the creation of the maze alone.
// Loading does both, so it should take less than the two apart. Prints the ratios and the peak
// memory of the process against the size of the cells.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

#include "formats/chargeur_labyrinthe.hpp"
#include "game/jeu.hpp"

namespace {

constexpr std::int32_t cote = 4000;

// The maze file, written once: walls on the border, inside a mix of every cell kind.
class fichier_geant {
 public:
  fichier_geant() {
    std::string modele = (std::filesystem::temp_directory_path() / "tolvek-bench-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dossier_ = modele;
    chemin_ = dossier_ + "/lab.txt";
    std::ofstream f(chemin_, std::ios::binary);
    for (int i = 1; i <= 8; ++i) f << "entete " << i << '\n';
    f << cote << ' ' << cote << '\n';
    std::minstd_rand hasard(42);
    constexpr char interieur[] = {' ', ' ', ' ', ' ', ' ', '#', '#', 'G', 'T'};
    std::string ligne(cote, '#');
    for (std::int32_t y = 1; y <= cote; ++y) {
      for (std::int32_t x = 2; x < cote; ++x)
        ligne[x - 1] = (y == 1 || y == cote) ? '#' : interieur[hasard() % sizeof interieur];
      f << ligne << '\n';
    }
  }
  ~fichier_geant() {
    std::error_code ignore;
    std::filesystem::remove_all(dossier_, ignore);
  }
  const std::string& chemin() const { return chemin_; }

 private:
  std::string dossier_;
  std::string chemin_;
};

const fichier_geant& fichier() {
  static const fichier_geant f;
  return f;
}

// Discards what the loaders would print.
class sortie_nulle : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void BM_chargement_labyrinthe(benchmark::State& state) {
  sortie_nulle nulle;
  std::ostream sortie(&nulle);
  for (auto _ : state) {
    std::ifstream f(fichier().chemin(), std::ios::binary);
    const tolvek::taille_labyrinthe taille = tolvek::lit_taille_labyrinthe(f, sortie);
    const tolvek::dimensions dims(taille.hauteur, taille.largeur, 1, 1);
    auto labyrinthe = tolvek::cree_lab(f, dims, sortie);
    if (!tolvek::est_entoure_de_mur(*labyrinthe)) state.SkipWithError("labyrinthe non ferme");
    benchmark::DoNotOptimize(labyrinthe->donnees());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(
                                                   std::filesystem::file_size(fichier().chemin())));
}
BENCHMARK(BM_chargement_labyrinthe)->Unit(benchmark::kMillisecond);

// The maze alone, created with every cell set and not filled from a file: the part of the
// loading that is the memory's, not the file's.
void BM_creation_labyrinthe(benchmark::State& state) {
  const tolvek::dimensions dims(cote, cote, 1, 1);
  for (auto _ : state) {
    tolvek::t_labyrinthe labyrinthe(dims);
    benchmark::DoNotOptimize(labyrinthe.donnees());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_creation_labyrinthe)->Unit(benchmark::kMillisecond);

// Every byte of the file read once, through the same kind of stream, and looked at.
void BM_lecture_octets(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream f(fichier().chemin(), std::ios::binary);
    std::streambuf& tampon = *f.rdbuf();
    char bloc[1 << 16];
    std::uint64_t somme = 0;
    for (std::streamsize n; (n = tampon.sgetn(bloc, sizeof bloc)) > 0;)
      for (std::streamsize i = 0; i < n; ++i) somme += static_cast<unsigned char>(bloc[i]);
    benchmark::DoNotOptimize(somme);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(
                                                   std::filesystem::file_size(fichier().chemin())));
}
BENCHMARK(BM_lecture_octets)->Unit(benchmark::kMillisecond);

// Keeps each case's real time per iteration, in ms: the mean when the runs are repeated.
class releve : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred &&
          (r.run_type == Run::RT_Iteration ? r.repetitions <= 1 : r.aggregate_name == "mean"))
        temps[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> temps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fichier();
  releve rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  const auto chargement = rapport.temps.find("BM_chargement_labyrinthe");
  const auto octets = rapport.temps.find("BM_lecture_octets");
  const auto creation = rapport.temps.find("BM_creation_labyrinthe");
  const auto fin = rapport.temps.end();
  if (chargement != fin && octets != fin)
    std::cout << "chargement / lecture des octets : " << chargement->second / octets->second
              << " (objectif <= 2)\n";
  if (chargement != fin && octets != fin && creation != fin)
    std::cout << "chargement / (lecture des octets + creation) : "
              << chargement->second / (octets->second + creation->second) << " (objectif < 1)\n";
  if (chargement != fin && octets != fin && creation != fin)
    std::cout << "(chargement - creation) / lecture des octets : "
              << (chargement->second - creation->second) / octets->second << '\n';
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double pic = static_cast<double>(usage.ru_maxrss) * 1024.0;
  const double cases =
      static_cast<double>(cote) * static_cast<double>(cote) * sizeof(tolvek::t_case);
  std::cout << "memoire de pointe : " << pic / (1 << 20) << " Mio, cases : " << cases / (1 << 20)
            << " Mio, rapport " << pic / cases << " (objectif <= 1.2 + constante)\n";
  benchmark::Shutdown();
  return 0;
}
