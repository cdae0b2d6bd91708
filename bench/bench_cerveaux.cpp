// What a team's Lua brain costs: a turn of N robots of the real engine deciding by regle.lua
// against the same turn with the built-in rule (same maze, same robots, same seed), a turn of
// 10 000 scripted robots, and the memory of one robot's Lua state after it has decided. The
// benchmark thread plays the display, as in bench_tours: its two synchronise_affichage calls
// bound each turn. At the end, the ratio of the medians per N.
//
//   taskset -c 0,1 build/release/bench/bench_cerveaux --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true   (one command line)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/cerveau_lua.hpp"
#include "engine/reserve_arenes.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "partie_mesuree.hpp"
#include "sync/entree.hpp"
#include "tasks/assemblage_partie.hpp"

namespace {

using namespace tolvek;

const std::string regle_lua = std::string(TOLVEK_SOURCES) + "/examples/cerveaux/regle.lua";

// A game of two teams, each deciding by regle.lua when `scriptee`.
mesure::partie_mesuree partie_de(std::int32_t nombre_robots, bool scriptee) {
  return {nombre_robots, 2, false, [scriptee](moteur& jeu) {
            if (!scriptee) return;
            const auto programme = charge_programme(regle_lua, budget_cerveau_defaut);
            jeu.cerveaux.par_equipe = {programme, programme};
            jeu.cerveaux.echecs_sur_erreur = true;
          }};
}

void tours(benchmark::State& state, bool scriptee) {
  mesure::partie_mesuree partie = partie_de(static_cast<std::int32_t>(state.range(0)), scriptee);
  // The robots' states are made and their first turn played before the clock starts.
  for (int i = 0; i < 3; ++i) partie.tour();
  for (auto _ : state) partie.tour();
  state.counters["tours/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (partie.monde->jeu.echecs.nombre(1) + partie.monde->jeu.echecs.nombre(2) != 0)
    state.SkipWithError("un cerveau a echoue");
}

void BM_tour_regle_fixe(benchmark::State& state) { tours(state, false); }
void BM_tour_regle_lua(benchmark::State& state) { tours(state, true); }

BENCHMARK(BM_tour_regle_fixe)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_tour_regle_lua)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_tour_regle_lua)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One robot's Lua state once it has decided: the libraries, regle.lua and its situation table.
void BM_memoire_cerveau(benchmark::State& state) {
  const auto programme = charge_programme(regle_lua, budget_cerveau_defaut);
  t_connaissances_robot k;
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  k.situation.distance = 3;
  std::size_t memoire = 0;
  for (auto _ : state) {
    cerveau_lua cerveau(programme, 1);
    benchmark::DoNotOptimize(cerveau.decide(k));
    memoire = cerveau.memoire();
  }
  state.counters["octets_par_robot"] = static_cast<double>(memoire);
}
BENCHMARK(BM_memoire_cerveau)->Unit(benchmark::kMicrosecond);

// One decision of regle.lua on its own, in one thread: the script's share of a robot's turn.
void BM_decision_regle_lua(benchmark::State& state) {
  cerveau_lua cerveau(charge_programme(regle_lua, budget_cerveau_defaut), 1);
  t_connaissances_robot k;
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  k.situation.distance = 3;
  for (auto _ : state) {
    k.situation.compteur_avance = (k.situation.compteur_avance + 1) % 5;
    benchmark::DoNotOptimize(cerveau.decide(k));
  }
}
BENCHMARK(BM_decision_regle_lua)->Unit(benchmark::kNanosecond);

// The decisions of N robots' states in turn, in one thread, their arenas side by side as in a
// game: the cost of a decision whose state the N - 1 others have pushed out of the caches,
// without the threads of a real turn.
void BM_decisions_etats(benchmark::State& state) {
  const auto programme = charge_programme(regle_lua, budget_cerveau_defaut);
  const auto nombre = static_cast<std::size_t>(state.range(0));
  reserve_arenes arenes(nombre);
  std::vector<std::unique_ptr<cerveau_lua>> cerveaux;
  for (std::size_t i = 0; i < nombre; ++i)
    cerveaux.push_back(std::make_unique<cerveau_lua>(programme, i, arenes.bloc(i)));
  t_connaissances_robot k;
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  k.situation.distance = 3;
  for (auto _ : state) {
    k.situation.compteur_avance = (k.situation.compteur_avance + 1) % 5;
    for (auto& c : cerveaux) benchmark::DoNotOptimize(c->decide(k));
  }
  state.counters["ns_par_decision"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_decisions_etats)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Medians of the repeated runs, per benchmark name.
class rapport_rapports : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medianes_[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto fixe = medianes_.find("BM_tour_regle_fixe/1000");
    const auto lua = medianes_.find("BM_tour_regle_lua/1000");
    if (fixe != medianes_.end() && lua != medianes_.end())
      std::printf("regle.lua / regle fixe, 1000 robots (medianes) : %.2f\n",
                  lua->second / fixe->second);
  }

 private:
  std::map<std::string, double> medianes_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  rapport_rapports rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
