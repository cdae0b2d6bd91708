// The trace file: a text file written with CR LF line ends, whole lines at a time. What is written
// waits in the file's buffer until it is flushed (by the writer, or when the console reservation
// is freed) and then goes to the file in one write(2). A write that fails part way leaves the file
// at the end of its last whole line: the part of a line that got in is cut off again, so a full
// disk or a size limit never leaves a line cut in the middle.
//
// Writing needs the console reservation (capacite_console.hpp): the buffer is the holder's alone,
// and freeing the reservation pushes out what it wrote. Opening and closing need no reservation,
// and close is never called inside one: it has nothing left to write then.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/capacite_console.hpp"
#include "game/jeu.hpp"

namespace tolvek::p_afficher {

// An existing file as the system knows it (device and inode), whatever name or link leads to it.
struct identite_fichier {
  std::uint64_t peripherique;
  std::uint64_t noeud;
  friend bool operator==(const identite_fichier&, const identite_fichier&) = default;
};

// Failure of a file operation (cannot open, create, write, flush or close; or the file is not
// in the state the operation needs: open for writing, closed for opening).
class erreur_fichier : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class fichier_texte;

// create makes a new empty file (replacing one of that name); open_append reopens an existing one
// after its end. The name's trailing blanks are not part of it. Neither follows a link to a file:
// a symbolic link (but one to a device or a pipe, and the system's names under /dev/ and /proc/,
// as /dev/stdout), and a file that has other names (a hard link), are refused and left as they
// are, so a link planted at the name never makes the program write into the file it leads to.
void create(fichier_texte& fichier, const std::string& nom);
// As create, except for a file of `a_proteger`: whatever the name leads to it, it is left as it
// is (never emptied, not kept open) and erreur_fichier is raised. The file is opened before it
// is emptied, so what is checked is the very file that would be emptied.
void create(fichier_texte& fichier, const std::string& nom,
            const std::vector<identite_fichier>& a_proteger);
void open_append(fichier_texte& fichier, const t_nom_fichier& nom);
// Closes the file; the handle is closed even when that fails.
void close(fichier_texte& fichier) EXCLUDES(reservation_console);

// Why create would refuse `nom` as a link to another file ("c'est un lien vers un autre
// fichier"); nothing when it would not. Looked at without touching anything.
std::optional<std::string> lien_refuse(const std::string& nom);

// The file `nom` designates, symbolic links followed; nothing when there is none.
std::optional<identite_fichier> identite(const std::string& nom);

// Raw text, no line end; kept until the next flush.
void ecrit(fichier_texte& fichier, std::string_view texte) REQUIRES(reservation_console);
// Pushes what was written so far to the file, so a trace survives a crash up to the last call.
// A writer flushes before it frees the reservation, so a failed write reaches the writer's own
// thread; what liberer_affichage pushes out for a writer that did not is only marked failed.
void flush(fichier_texte& fichier) REQUIRES(reservation_console);

// As flush, all or nothing: when the write fails, what got in of it is cut off again, so the file
// ends where it ended before (a group of lines that must not be split, as a game's rows).
void flush_entier(fichier_texte& fichier) REQUIRES(reservation_console);

// For liberer_affichage: pushes out the file last written in this reservation and not flushed
// since, marking it failed when that fails.
void pousse_fichier_de_la_zone() noexcept REQUIRES(reservation_console);

class fichier_texte {
 public:
  fichier_texte() = default;
  fichier_texte(const fichier_texte&) = delete;
  fichier_texte& operator=(const fichier_texte&) = delete;
  ~fichier_texte();
  bool est_ouvert() const { return descripteur_ >= 0; }
  const std::string& nom() const { return nom_; }  // the name it was opened with
  // True once an operation on the file has failed (opening, writing, flushing, closing). What
  // was written is then incomplete, and every later write, flush or close fails at once: a trace
  // with a gap would read as whole.
  bool a_echoue() const { return echec_.load(); }

 private:
  friend void create(fichier_texte&, const std::string&, const std::vector<identite_fichier>&);
  friend void open_append(fichier_texte&, const t_nom_fichier&);
  friend void close(fichier_texte&);
  friend void ecrit(fichier_texte&, std::string_view);
  friend void flush(fichier_texte&);
  friend void flush_entier(fichier_texte&);
  friend void pousse_fichier_de_la_zone() noexcept;
  void ouvre(int descripteur, std::string nom);
  // Writes the buffer out and empties it; raises erreur_fichier when that fails, after cutting
  // off the line left unfinished, or with `entier` all that got in.
  void ecrit_tampon(bool entier = false) REQUIRES(reservation_console);

  int descripteur_ = -1;
  std::string nom_;
  std::atomic<bool> echec_{false};
  // Filled and pushed out by the holder of the console reservation only.
  std::string tampon_ GUARDED_BY(reservation_console);
};

}  // namespace tolvek::p_afficher
