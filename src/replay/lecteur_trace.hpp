// The trace reader: a trace file's header, then its body one line or block at a time, in file
// order, read with the trace's format (formats/format_trace) and never held whole. It only
// reads; it knows neither the maze nor the robots files.
//
// Every line must be one the game writes, in a place where the game writes it, and end with
// CR LF; turns are numbered 1, 2, ... and the file holds at most one ranking, and nothing after
// its end block. A file that stops right after a line end (a game that was killed) ends there;
// a file that does not hold a trace, stops inside a line, mixes line ends or holds any other
// line raises erreur_trace with the line's number.
//
// The reading can be taken up again from any position it gave, which is how the replay goes
// back to an earlier turn without reading the file from its start.
//
// A trace compressed with gzip, known by its first bytes whatever its name, is read as the trace
// it holds, inflated as it is read; positions are then those of the trace it holds. A damaged
// or cut compression raises erreur_compression at the line it spoils.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/format_trace.hpp"
#include "formats/tampon_gzip.hpp"

namespace tolvek::rejeu {

using format_trace::erreur_trace;

// The gzip compression of a trace is damaged or cut: the file does not hold the whole trace.
class erreur_compression : public erreur_trace {
 public:
  using erreur_trace::erreur_trace;
};

// Lines longer than this are refused: the game never writes one.
constexpr std::size_t longueur_ligne_max = 1024;

// Where the reading stands, with what the checks of the whole file need to know.
struct position_lecture {
  std::uint64_t octet = 0;  // where the next line starts
  std::size_t ligne = 0;    // lines read so far
  naturel dernier_tour = 0;
  bool classement_lu = false;
  bool fin_lue = false;
};

class lecteur_trace {
 public:
  // Reads the header, from the file's start. `fichier` must outlive the reader, and be open in
  // binary mode so that a line's CR is seen.
  explicit lecteur_trace(std::istream& fichier);
  lecteur_trace(const lecteur_trace&) = delete;
  lecteur_trace& operator=(const lecteur_trace&) = delete;

  // The names of the header's fields, without their trailing blanks.
  const std::string& nom_fichier_labyrinthe() const { return nom_labyrinthe_; }
  const std::string& nom_fichier_robots() const { return nom_robots_; }
  // The teams that decided by a script, from the block after the header; empty when every team
  // followed the fixed rule. Checks of the fixed rule's decisions leave these teams out.
  const std::vector<format_trace::cerveau_equipe>& cerveaux() const { return cerveaux_; }
  bool equipe_scriptee(naturel equipe) const;

  // The next line or block; nothing at the end of the trace.
  std::optional<format_trace::element> suivant();

  // After a faulty line of a compressed trace, at line `ligne`: a damaged compression gives
  // wrong lines before its check sums tell, so the rest is inflated, and a fault found there
  // raises erreur_compression at `ligne`. Nothing for a plain trace. The reading cannot go on.
  void verifie_compression(std::size_t ligne);

  position_lecture position() const;
  // Goes back (or on) to a position this reader gave.
  void reprend(const position_lecture& position);

 private:
  // The file's lines, split at CR LF and numbered from 1.
  class lignes : public format_trace::source_lignes {
   public:
    explicit lignes(std::istream& fichier);
    bool lit(std::string& ligne) override;
    void remet() override;
    std::size_t numero() const override { return numero_; }
    // Where the next line starts, and how many lines come before it.
    std::uint64_t debut_suivante() const { return remise_ ? debut_derniere_ : octet_; }
    std::size_t lignes_avant_suivante() const { return remise_ ? numero_ - 1 : numero_; }
    void va_a(std::uint64_t octet, std::size_t lignes_avant);
    bool compresse() const { return gzip_ != nullptr; }
    // Inflates what is left, raising erreur_gzip on a fault.
    void lit_jusqu_au_bout();

   private:
    int prend();

    std::unique_ptr<tampon_gzip> gzip_;  // over the file's own buffer, for a compressed trace
    std::streambuf* tampon_;
    std::vector<char> bloc_;
    std::size_t dans_bloc_ = 0;
    std::uint64_t octet_ = 0;  // of the next character to take
    std::uint64_t debut_derniere_ = 0;
    std::size_t numero_ = 0;
    bool remise_ = false;
    std::string derniere_;
  };

  lignes lignes_;
  std::string nom_labyrinthe_;
  std::string nom_robots_;
  std::vector<format_trace::cerveau_equipe> cerveaux_;
  naturel dernier_tour_ = 0;
  bool classement_lu_ = false;
  bool fin_lue_ = false;
};

}  // namespace tolvek::rejeu
