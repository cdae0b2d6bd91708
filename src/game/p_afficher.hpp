// The console guard: keeps the output of concurrent threads from interleaving and mirrors chosen
// lines into the trace file. One reservation, taken by one thread at a time in arrival order,
// not re-entrant and without owner. Operations named ..._dans_zone_reserv are for a thread that
// holds the reservation; put, put_line and new_line take and free it themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/jeu.hpp"

namespace tolvek::p_afficher {

// An existing file as the system knows it (device and inode), whatever name or link leads to it.
struct identite_fichier {
  std::uint64_t peripherique;
  std::uint64_t noeud;
  friend bool operator==(const identite_fichier&, const identite_fichier&) = default;
};

// A text file written with CR LF line ends (the trace file).
class fichier_texte {
 public:
  fichier_texte() = default;
  fichier_texte(const fichier_texte&) = delete;
  fichier_texte& operator=(const fichier_texte&) = delete;
  ~fichier_texte();
  bool est_ouvert() const { return fichier_ != nullptr; }
  const std::string& nom() const { return nom_; }  // the name it was opened with
  // True once an operation on the file has failed (opening, writing, flushing, closing). What
  // was written is then incomplete, and every later write, flush or close fails at once: a trace
  // with a gap would read as whole.
  bool a_echoue() const { return echec_.load(); }

 private:
  friend void create(fichier_texte&, const std::string&);
  friend void create(fichier_texte&, const std::string&, const std::vector<identite_fichier>&);
  friend void open_append(fichier_texte&, const t_nom_fichier&);
  friend void close(fichier_texte&);
  friend void ecrit(fichier_texte&, std::string_view);
  friend void flush(fichier_texte&);
  friend void liberer_affichage();
  std::FILE* fichier_ = nullptr;
  std::string nom_;
  std::atomic<bool> echec_{false};
};

// Failure of a file operation (cannot open, create, write, flush or close; or the file is not
// in the state the operation needs: open for writing, closed for opening).
class erreur_fichier : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void reserver_affichage();
void liberer_affichage();
// Returns once at least n threads wait in reserver_affichage, so a test can fix who came first.
void attendre_en_attente(std::uint64_t n);

// Holds the reservation for its lifetime, so every way out of a block frees it.
class zone_reservee {
 public:
  zone_reservee() { reserver_affichage(); }
  ~zone_reservee() { liberer_affichage(); }
  zone_reservee(const zone_reservee&) = delete;
  zone_reservee& operator=(const zone_reservee&) = delete;
};

// Trace file. create makes a new empty file (replacing one of that name); open_append reopens an
// existing one after its end. The name's trailing blanks are not part of it.
void create(fichier_texte& fichier, const std::string& nom);

// The file `nom` designates, symbolic links followed; nothing when there is none.
std::optional<identite_fichier> identite(const std::string& nom);
// As create, except for a file of `a_proteger`: whatever the name leads to it, it is left as it
// is (never emptied, not kept open) and erreur_fichier is raised. The file is opened before it
// is emptied, so what is checked is the very file that would be emptied.
void create(fichier_texte& fichier, const std::string& nom,
            const std::vector<identite_fichier>& a_proteger);
void open_append(fichier_texte& fichier, const t_nom_fichier& nom);
void close(fichier_texte& fichier);
void ecrit(fichier_texte& fichier, std::string_view texte);  // raw text, no line end
// Pushes what was written so far to the disk, so a trace survives a crash up to the last call.
// A writer flushes before it frees the reservation, so a failed write reaches the writer's own
// thread; what liberer_affichage pushes out for a writer that did not is only marked failed.
void flush(fichier_texte& fichier);

// Inside a reservation, to a file.
void put_dans_zone_reserv(fichier_texte& fichier, std::string_view item);
void put_dans_zone_reserv(fichier_texte& fichier, char item);
void put_line_dans_zone_reserv(fichier_texte& fichier, std::string_view item);
void new_line_dans_zone_reserv(fichier_texte& fichier, int spacing = 1);

// Inside a reservation, to the console.
void put_dans_zone_reserv(std::string_view item);
void put_dans_zone_reserv(char item);
void put_line_dans_zone_reserv(std::string_view item);
void new_line_dans_zone_reserv(int spacing = 1);

// Self-locking console output.
void put(std::string_view item);
void put(char item);
void put_line(std::string_view item);
void new_line(int spacing = 1);

// Console input; never locks. See console.hpp for the end of input.
bool get_immediate(char& item);
char get();
void skip_line(int spacing = 1);

// Integer images: right-aligned in `width` characters (a longer image is printed whole).
namespace es_entier {
std::string image(std::int64_t item, int width = 11);
void put_dans_zone_reserv(fichier_texte& fichier, std::int64_t item, int width = 11);
void put_dans_zone_reserv(std::int64_t item, int width = 11);
void put(std::int64_t item, int width = 11);
std::int64_t get();
}  // namespace es_entier

// Enumeration images: upper case, padded on the right to `width`.
namespace es_t_message_robot {
void put_dans_zone_reserv(fichier_texte& fichier, t_message_robot item, int width = 0);
void put_dans_zone_reserv(t_message_robot item, int width = 0);
void put(t_message_robot item, int width = 0);
}  // namespace es_t_message_robot
namespace es_t_direction {
void put_dans_zone_reserv(fichier_texte& fichier, t_direction item, int width = 0);
void put_dans_zone_reserv(t_direction item, int width = 0);
void put(t_direction item, int width = 0);
}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
