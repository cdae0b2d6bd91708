// A series of games without questions: games numbered premiere .. premiere + parties - 1, each on
// a fresh engine and a fresh copy of the files' data, up to `parallele` at a time, each with its
// own threads, turn counter and random seed. As each game ends, under the console reservation
// (so the lines of games ending together never mix): its rows go to the results file, a line of
// progress to the error output, its figures to the summary.
//
// A series of more than one game opens no window: the drawing kit has one window per process,
// and a game at turn duration 0 would only flash in it. Each game's trace, when one is asked
// for, is a file of its own (nom_trace_partie).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "serie/bilan_serie.hpp"
#include "serie/donnees_partie.hpp"
#include "serie/fichier_resultats.hpp"
#include "serie/partie_automatique.hpp"

namespace tolvek::serie {

struct reglages_serie {
  reglages_partie partie;  // numero, trace, graine and titre are set per game
  std::optional<std::string> trace;
  std::int64_t parties = 1;
  std::int64_t parallele = 1;
  std::int64_t premiere = 1;
  // Each game's seed: this one for a single game; drawn from it and the game's number in a
  // series, or when the game is a piece of one (derivee), so that the pieces of a series
  // played apart are its games.
  std::uint64_t graine = 0;
  bool derivee = true;
  // Each player (and its games) on a slice of the CPUs (see repartition_processeurs).
  bool repartir_processeurs = true;
};

// The trace file of game `numero`: the name given for a single game; in a series, the game's
// number before the extension (trace.txt: trace-7.txt).
std::string nom_trace_partie(const std::string& nom, std::int64_t numero, bool serie);

// A seed of its own for each game of a series, however close their numbers.
std::uint64_t graine_partie(std::uint64_t graine_serie, std::int64_t numero);
// The seed game `numero` plays with these settings.
std::uint64_t graine_de_la_partie(const reglages_serie& reglages, std::int64_t numero);

struct compte_rendu {
  std::int64_t terminees = 0;  // games played to their end (not interrupted)
  bool interrompue = false;    // SIGINT or SIGTERM came: games were ended early or never started
  bool erreur = false;         // a game could not be played, or a row not written (said)
  bool traces_completes = true;
  // A write to the results file failed: from that game on, the games finished have no rows
  // there (the summary names them).
  bool resultats_complets = true;
};

class serie_parties {
 public:
  // `resultats` may be null; everything given must outlive the series. `progression` receives
  // the progress lines and the error lines.
  serie_parties(const donnees_partie& donnees, const reglages_serie& reglages,
                fichier_resultats* resultats, const std::atomic<bool>& interruption,
                std::ostream& progression);

  compte_rendu joue();
  const bilan_serie& bilan() const { return bilan_; }

 private:
  void joue_les_parties(const std::vector<int>& processeurs);
  void joue_une(std::int64_t rang);
  void rapporte(const resultat_partie& resultat);
  void signale_erreur(const std::string& lignes);
  void ecrit_ligne(const std::string& ligne);

  const donnees_partie& donnees_;
  const reglages_serie& reglages_;
  fichier_resultats* resultats_;
  const std::atomic<bool>& interruption_;
  std::ostream& progression_;
  std::atomic<std::int64_t> prochaine_{0};  // rank of the next game to start, from 0
  std::atomic<bool> arret_{false};          // no further game starts

  std::mutex m_;  // the report of a game's end, with the three below
  bilan_serie bilan_;
  compte_rendu compte_rendu_;
};

}  // namespace tolvek::serie
