// Loading many robots: the real loaders on a robots file of N robots in rows over an open maze
// just large enough, read through the program's own input files, against a plain read of the
// same bytes. Each robot's start cell is checked against all the earlier ones, so the time must
// grow as N, not as N squared. Then the whole way from the files to the thread shortage of a
// game of a million robots, where the machine's limits on tasks are below that: the loaders and
// the game's assembly, up to the lack of memory it reports.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/moteur.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fichier_entree.hpp"
#include "game/compteur_tour.hpp"
#include "game/jeu.hpp"
#include "game/manque_de_threads.hpp"
#include "tasks/assemblage_partie.hpp"

namespace {

// The side of the square maze whose inner cells hold n robots.
int cote_pour(std::int64_t n) {
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) + 2;
}

// A maze and a robots file of n robots in two teams, written once per n.
class fichiers {
 public:
  explicit fichiers(std::int64_t n) {
    std::string modele =
        (std::filesystem::temp_directory_path() / "tolvek-bench-robots-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dossier_ = modele;
    const int cote = cote_pour(n);
    {
      std::ofstream f(labyrinthe(), std::ios::binary);
      for (int i = 1; i <= 8; ++i) f << "entete " << i << '\n';
      f << cote << ' ' << cote << '\n';
      const std::string mur(static_cast<std::size_t>(cote), '#');
      const std::string ligne = "#" + std::string(static_cast<std::size_t>(cote - 2), ' ') + "#";
      f << mur << '\n';
      for (int y = 2; y < cote; ++y) f << ligne << '\n';
      f << mur << '\n';
    }
    std::ofstream f(robots(), std::ios::binary);
    for (int i = 1; i <= 8; ++i) f << "entete " << i << '\n';
    f << n << " 2\n" << n / 2 << ' ' << n - n / 2 << '\n';
    for (std::int64_t k = 0; k < n; ++k)
      f << 2 + k % (cote - 2) << ' ' << 2 + k / (cote - 2) << " 40 5 4 1 R" << k + 1 << '\n';
  }
  ~fichiers() {
    std::error_code ignore;
    std::filesystem::remove_all(dossier_, ignore);
  }
  std::string labyrinthe() const { return dossier_ + "/lab.txt"; }
  std::string robots() const { return dossier_ + "/robots.txt"; }

 private:
  std::string dossier_;
};

const fichiers& fichiers_de(std::int64_t n) {
  static std::map<std::int64_t, std::unique_ptr<fichiers>> tous;
  auto& f = tous[n];
  if (!f) f = std::make_unique<fichiers>(n);
  return *f;
}

class sortie_nulle : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// Both files loaded and checked, in the main program's order.
struct partie_chargee {
  std::unique_ptr<tolvek::dimensions> dims;
  std::unique_ptr<tolvek::t_labyrinthe> labyrinthe;
  tolvek::t_tab_nombre_robots_equipe par_equipe;
  std::unique_ptr<tolvek::t_tab_donnees_robots> robots;
};

partie_chargee charge(const fichiers& f) {
  sortie_nulle nulle;
  std::ostream sortie(&nulle);
  tolvek::fichier_entree lab;
  tolvek::fichier_entree rob;
  lab.ouvre(f.labyrinthe(), "du labyrinthe");
  rob.ouvre(f.robots(), "des robots");
  const tolvek::taille_labyrinthe taille = tolvek::lit_taille_labyrinthe(lab, sortie);
  const tolvek::nombres_robots_equipes nombres = tolvek::lit_nb_robots_et_equipes(rob, sortie);
  partie_chargee p;
  p.dims = std::make_unique<tolvek::dimensions>(taille.hauteur, taille.largeur,
                                                nombres.nombre_robots, nombres.nombre_equipes);
  p.labyrinthe = tolvek::cree_lab(lab, *p.dims, sortie);
  p.par_equipe = tolvek::lit_nb_robots_par_equipes(rob, *p.dims, sortie);
  p.robots = tolvek::cree_tab_donnees_robots(rob, p.par_equipe, *p.labyrinthe, sortie);
  return p;
}

void BM_chargement_robots(benchmark::State& state) {
  const fichiers& f = fichiers_de(state.range(0));
  for (auto _ : state) {
    partie_chargee p = charge(f);
    benchmark::DoNotOptimize(p.robots.get());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_chargement_robots)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The bytes of both files read once through the same kind of stream.
void BM_lecture_octets(benchmark::State& state) {
  const fichiers& f = fichiers_de(state.range(0));
  for (auto _ : state) {
    std::uint64_t somme = 0;
    for (const std::string& chemin : {f.labyrinthe(), f.robots()}) {
      tolvek::fichier_entree e;
      e.ouvre(chemin, "des robots");
      char bloc[1 << 12];
      for (std::streamsize n; (n = e.rdbuf()->sgetn(bloc, sizeof bloc)) > 0;)
        for (std::streamsize i = 0; i < n; ++i) somme += static_cast<unsigned char>(bloc[i]);
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_lecture_octets)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(640000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A million robots, up to the shortage of threads the game reports: what the user waits for.
void BM_million_jusqu_au_manque(benchmark::State& state) {
  const fichiers& f = fichiers_de(1000000);
  for (auto _ : state) {
    partie_chargee p = charge(f);
    tolvek::acces_compteur compteur;
    tolvek::moteur jeu(*p.dims, *p.labyrinthe, *p.robots, p.par_equipe, false,
                       tolvek::t_nom_fichier{}, 1, compteur);
    try {
      tolvek::assemblage_partie partie(jeu);
      state.SkipWithError("les limites de la machine laissent place a un million de threads");
      break;
    } catch (const tolvek::manque_de_threads& e) {
      benchmark::DoNotOptimize(e.limite().data());
    }
  }
}
BENCHMARK(BM_million_jusqu_au_manque)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
