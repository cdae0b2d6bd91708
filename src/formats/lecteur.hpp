// Reading of the maze and robots files: lines, characters and integers taken from a stream
// buffer one character at a time, with the conventions of the game's text files. A line end is
// LF, and a CR right before a LF is not seen at all; integers are read after any blanks
// (space, tabulation) and line ends, with an optional sign and decimal digits, and must fit in
// 32 bits. The reader keeps no state of its own beyond the current read, so several readers may
// take turns on one stream (the main program reads the size, then the cells, with two of them).
// No read goes on for ever: a line skip, or an integer with what precedes it, that takes more than
// lecture_sans_donnee_max characters raises erreur_fichier_entree.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <streambuf>

#include "formats/fichier_entree.hpp"

namespace tolvek {

// The end of the file was met by a read that needed one more character.
class fin_fichier : public std::runtime_error {
 public:
  fin_fichier() : std::runtime_error("fin du fichier") {}
};

// The text read is not an integer, or its value does not fit in 32 bits.
class erreur_donnees : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class lecteur {
 public:
  static constexpr int fin = std::streambuf::traits_type::eof();

  explicit lecteur(std::streambuf& tampon) : tampon_(&tampon) {}
  explicit lecteur(std::istream& flot) : tampon_(flot.rdbuf()) {}

  // The current character without taking it, or fin at the end of the file. A CR before a LF
  // is dropped here, so callers see the LF alone.
  int regarde() {
    const int c = tampon_->sgetc();
    return c == '\r' ? regarde_apres_cr() : c;
  }
  // Takes the current character (the one regarde() returned).
  void avance() {
    if (++lus_ > lecture_sans_donnee_max) lecture_sans_fin(*tampon_);
    tampon_->sbumpc();
  }

  // Goes just past the next line end; a last line without its line end counts as a line.
  // Raises fin_fichier when nothing is left.
  void saute_ligne();

  // An integer in free format. Raises fin_fichier when the file ends before anything but
  // blanks and line ends, erreur_donnees on text that does not start an integer (left unread)
  // or on a value beyond 32 bits (all its digits are taken).
  std::int32_t lit_entier();

 private:
  int regarde_apres_cr();
  // A new read (a line, an integer) starts counting afresh.
  void nouvelle_lecture() { lus_ = 0; }

  std::streambuf* tampon_;
  std::size_t lus_ = 0;  // characters taken since the current read began
};

}  // namespace tolvek
