// An input file of the program (the maze, the robots, a trace to replay), opened and read so
// that no file can make it wait or read for ever: opening never waits (a FIFO without a writer
// opens at once and then reads as empty), a terminal is refused (it is someone's keyboard, not a
// file), a FIFO or a device gets attente_donnee_max for each block it is asked for, and a reader
// gives up after lecture_sans_donnee_max characters without what it looks for. A file that cannot
// be used is an erreur_fichier_entree holding the lines that say what happened to which file: a
// missing file keeps the game's own two lines; a folder, or an open the system refuses (no access,
// no descriptor left...), gets its own, with the name and the system's reason. A file that opened
// but fails when read is a failure of the storage device: std::ios_base::failure, as the standard
// file streams raise it.
#pragma once

#include <chrono>
#include <ios>
#include <istream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// A reader that reads this many characters without meeting what it is looking for (a line end,
// a number, a cell) gives up: the file is endless or is not a text file of the game.
inline constexpr std::size_t lecture_sans_donnee_max = std::size_t{1} << 20;

// A FIFO or a device that gives nothing for this long is given up: its writer is not writing.
// Long enough for a program that writes into a pipe to start (a process substitution, a
// decompressor), short enough for a user who named the wrong file.
inline constexpr std::chrono::seconds attente_donnee_max{5};

class erreur_fichier_entree : public std::runtime_error {
 public:
  explicit erreur_fichier_entree(std::vector<std::string> lignes);
  // The console lines of the message, without line ends, each with its leading blanks.
  const std::vector<std::string>& lignes() const { return lignes_; }
  void affiche(std::ostream& sortie) const;

 private:
  std::vector<std::string> lignes_;
};

class tampon_fichier_entree;

class fichier_entree : public std::istream {
 public:
  fichier_entree();
  ~fichier_entree() override;

  // Opens `chemin` for reading, closing first any file still open. `designation` names the file
  // in the messages, as in "Le fichier du labyrinthe": "du labyrinthe", "des robots", "de
  // tracage". Raises erreur_fichier_entree when the file cannot be opened.
  void ouvre(const std::string& chemin, std::string_view designation);
  bool is_open() const;
  void close();

 private:
  std::unique_ptr<tampon_fichier_entree> tampon_;
};

// Raises the error of a reader that has read lecture_sans_donnee_max characters of `tampon`
// without finding what it looked for; the message names the file when `tampon` is a
// fichier_entree's.
[[noreturn]] void lecture_sans_fin(const std::streambuf& tampon);

}  // namespace tolvek
