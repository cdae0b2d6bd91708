// One game played without questions nor keys, on a fresh copy of the files' data: its trace
// created with its header, the engine and all its threads as the interactive game creates them
// (each game its own turn counter and random generator), the user interface's part played by
// the calling thread (pilote_partie), the end decided at each turn (arbitre_fin). Returns once
// every thread of the game has ended, with the game's figures.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/cerveaux_partie.hpp"
#include "formats/format_trace.hpp"
#include "game/jeu.hpp"
#include "game/p_afficher.hpp"
#include "serie/donnees_partie.hpp"
#include "serie/resultat_partie.hpp"

namespace tolvek::serie {

struct reglages_partie {
  std::int64_t numero = 1;
  // The trace file to create, and what its header names.
  std::optional<std::string> trace;
  t_nom_fichier nom_labyrinthe;
  t_nom_fichier nom_robots;
  std::vector<p_afficher::identite_fichier> entrees;  // never to be taken for the trace
  t_tab_activation_message messages;
  bool statistiques = false;
  bool fenetre = false;
  std::chrono::nanoseconds duree_tour{0};
  std::optional<std::int64_t> tours;
  std::uint64_t graine = 0;
  bool ordre_fixe = false;   // the robots of a turn act in number order (moteur::ordre_fixe)
  std::string titre;         // printed before the rankings when not empty
  cerveaux_partie cerveaux;  // the teams' scripts; none: the fixed rule for all
  std::vector<format_trace::cerveau_equipe> bloc_cerveaux;  // the trace's block
  std::vector<std::string> noms_cerveaux;                   // per team, for the results
};

// The trace could not be created or its header written; nothing was played, and a file left
// with a partial header is deleted.
class trace_impossible : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No memory, or no thread left, while the game is put together: std::bad_alloc, raised before
// any of its threads has done anything.
resultat_partie joue_partie(const donnees_partie& donnees, const reglages_partie& reglages,
                            const std::atomic<bool>& interruption);

}  // namespace tolvek::serie
