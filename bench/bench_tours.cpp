// The cost of one turn of the real engine (stores, robot threads, supervisor) against the cost
// of one step of a plain barrier across the same number of threads, for N = 10, 100, 1000. The
// benchmark thread plays the display: its two synchronise_affichage calls bound each turn.
// Turn duration 0, messages off, nothing drawn. BM_tours_moteur_affichage adds the display
// thread drawing on the off-screen picture; it then makes the two calls itself and the benchmark
// thread counts the turns on the turn counter, 16 at a time. BM_tours_reference_arbre is the floor
// on many CPUs: a rendezvous with no work whose wake-ups are spread over the CPUs. At the end, each
// family's ratio to the barrier per N and the display's share of a turn, from the medians when
// the runs are repeated.
//
//   taskset -c 0,1 build/release/bench/bench_tours     (two CPUs)
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "barriere_reference.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "partie_mesuree.hpp"
#include "sync/entree.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/tache_affichage_graphique.hpp"

namespace {

using namespace tolvek;

using mesure::partie_mesuree;

constexpr benchmark::IterationCount tours_par_lot = 16;

void mesure_tours(benchmark::State& state, std::int32_t nombre_equipes, bool dessine = false) {
  partie_mesuree partie(static_cast<std::int32_t>(state.range(0)), nombre_equipes, dessine);
  if (dessine) {
    // The display thread makes the calls itself, as in the game; this thread only counts the
    // turns on the turn counter, woken once a batch so that it takes no CPU from the turns.
    acces_compteur& compteur = partie.monde->jeu.compteur;
    while (state.KeepRunningBatch(tours_par_lot))
      compteur.attendre_valeur(compteur.valeur() + tours_par_lot);
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(partie.tour());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_tours_moteur(benchmark::State& state) { mesure_tours(state, 4); }
void BM_tours_moteur_sans_tir(benchmark::State& state) { mesure_tours(state, 1); }
void BM_tours_moteur_affichage(benchmark::State& state) { mesure_tours(state, 4, true); }

// N threads and the benchmark thread meet at one barrier per turn.
void BM_tours_barriere(benchmark::State& state) {
  mesure::barriere_reference barriere(static_cast<std::ptrdiff_t>(state.range(0)));
  for (auto _ : state) barriere.pas();
  state.SetItemsProcessed(state.iterations());
}

// The floor of a turn on many CPUs: N threads and the benchmark thread meet once per turn, every
// thread answered once, no work, and the wake-ups spread over the CPUs: the benchmark thread
// wakes thread 1, and every woken thread wakes two more (thread n wakes 2n and 2n + 1). Each
// thread sleeps on its own word, which holds the last turn it was let through.
class rendezvous_arbre {
 public:
  explicit rendezvous_arbre(std::int32_t nombre) : nombre_(nombre), mots_(nombre) {
    for (std::int32_t n = 1; n <= nombre; ++n) fils_.emplace_back([this, n] { appelant(n); });
  }
  ~rendezvous_arbre() {
    tour(true);
    fils_.clear();
  }
  // One turn: waits until every thread has arrived, then lets them all through.
  void tour(bool fin = false) {
    // Woken once, by the last arrival, not by every one.
    while (tous_arrives_.load(std::memory_order_acquire) == 0)
      tous_arrives_.wait(0, std::memory_order_acquire);
    // Every thread has arrived, so none reads fin_ or tour_ any more until let through.
    fin_ = fin;
    arrivees_.store(0, std::memory_order_relaxed);
    tous_arrives_.store(0, std::memory_order_relaxed);
    ++tour_;
    laisse_passer(1);
  }

 private:
  struct alignas(64) mot {
    std::atomic<std::uint32_t> tour{0};
  };
  void laisse_passer(std::int32_t n) {
    if (n > nombre_) return;
    mot& m = mots_[static_cast<std::size_t>(n - 1)];
    m.tour.store(tour_, std::memory_order_release);
    m.tour.notify_one();
  }
  void appelant(std::int32_t n) {
    mot& m = mots_[static_cast<std::size_t>(n - 1)];
    for (std::uint32_t t = 1;; ++t) {
      if (arrivees_.fetch_add(1, std::memory_order_acq_rel) + 1 == nombre_) {
        tous_arrives_.store(1, std::memory_order_release);
        tous_arrives_.notify_one();
      }
      std::uint32_t vu = m.tour.load(std::memory_order_acquire);
      while (vu < t) {
        m.tour.wait(vu, std::memory_order_acquire);
        vu = m.tour.load(std::memory_order_acquire);
      }
      laisse_passer(2 * n);
      laisse_passer(2 * n + 1);
      if (fin_) return;
    }
  }

  const std::int32_t nombre_;
  std::vector<mot> mots_;
  alignas(64) std::atomic<std::int32_t> arrivees_{0};
  alignas(64) std::atomic<std::uint32_t> tous_arrives_{0};
  std::uint32_t tour_ = 0;  // the benchmark thread's; published by the words' release stores
  bool fin_ = false;        // likewise
  std::vector<std::jthread> fils_;
};

void BM_tours_reference_arbre(benchmark::State& state) {
  rendezvous_arbre rendezvous(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) rendezvous.tour();
  state.SetItemsProcessed(state.iterations());
}

void tailles(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_tours_moteur)->Apply(tailles);
BENCHMARK(BM_tours_moteur_sans_tir)->Apply(tailles);
BENCHMARK(BM_tours_moteur_affichage)->Apply(tailles);
BENCHMARK(BM_tours_barriere)->Apply(tailles);
BENCHMARK(BM_tours_reference_arbre)->Apply(tailles);

// Console output as usual, then one line per family and N: its time per turn over a barrier
// step, the engine's over the spread rendezvous, and the display's share. With repetitions, each
// time is the median of the repetitions.
class rapport_ratios : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved or piped output stays plain text.
  rapport_ratios()
      : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Every repetition, or only their median when the others are not reported.
      const bool mediane_seule = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if ((r.run_type != Run::RT_Iteration && !mediane_seule) || r.iterations == 0) continue;
      const std::string nom = r.run_name.function_name;
      const std::string taille = r.run_name.args;
      if (taille.empty()) continue;
      const double temps = r.real_accumulated_time / static_cast<double>(r.iterations);
      std::vector<double>& v = temps_[nom][std::stoi(taille)];
      if (mediane_seule) v.clear();
      v.push_back(temps);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratios = [this](const std::string& famille, const std::string& base,
                               const char* texte) {
      for (const auto& [n, temps] : temps_[famille]) {
        const auto b = temps_[base].find(n);
        if (b == temps_[base].end()) continue;
        const double temps_base = mediane(b->second);
        if (temps_base > 0)
          std::printf("%s/%d : %s = %.2f\n", famille.c_str(), n, texte,
                      mediane(temps) / temps_base);
      }
    };
    for (const auto& famille : {"BM_tours_moteur", "BM_tours_moteur_sans_tir",
                                "BM_tours_moteur_affichage", "BM_tours_reference_arbre"})
      ratios(famille, "BM_tours_barriere", "tour / pas de barriere");
    ratios("BM_tours_moteur", "BM_tours_reference_arbre", "tour / reference arbre");
    ratios("BM_tours_moteur_sans_tir", "BM_tours_reference_arbre", "tour / reference arbre");
    ratios("BM_tours_moteur_affichage", "BM_tours_moteur", "tour avec affichage / tour sans");
  }

 private:
  static double mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : (v[m - 1] + v[m]) / 2;
  }
  std::map<std::string, std::map<int, std::vector<double>>> temps_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  rapport_ratios rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
