// The trace reader: turns the text of a trace file into a trace_partie. It only reads; it knows
// neither the maze nor the robots files. Every line must be one the game writes, in a place where
// the game writes it, and end with CR LF. A file that stops right after a line end (a game that
// was killed) is read up to there, its end block missing; a file that does not hold a trace,
// stops inside a line, mixes line ends or holds any other line raises erreur_trace.
#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>

#include "replay/trace_partie.hpp"

namespace tolvek::rejeu {

class erreur_trace : public std::runtime_error {
 public:
  erreur_trace(std::size_t ligne, const std::string& raison)
      : std::runtime_error("ligne " + std::to_string(ligne) + " : " + raison),
        ligne_(ligne),
        raison_(raison) {}
  std::size_t ligne() const { return ligne_; }
  const std::string& raison() const { return raison_; }

 private:
  std::size_t ligne_;
  std::string raison_;
};

// Lines longer than this are refused: the game never writes one.
constexpr std::size_t longueur_ligne_max = 1024;

trace_partie lit_trace(std::istream& fichier);

}  // namespace tolvek::rejeu
