// The console guard: keeps the output of concurrent threads from interleaving and mirrors chosen
// lines into the trace file. One reservation, taken by one thread at a time in arrival order,
// not re-entrant and without owner. Operations named ..._dans_zone_reserv are for a thread that
// holds the reservation; put, put_line and new_line take and free it themselves. The clang build
// checks both rules (capacite_console.hpp).
//
// A console write that fails is a device failure (sortie_console.hpp): the holder that wrote to
// the console learns it when it frees the reservation, by erreur_ecriture, after its trace copy
// is written; nothing it writes to the console is shown any more.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/capacite_console.hpp"
#include "game/fichier_texte.hpp"
#include "game/images_texte.hpp"
#include "game/jeu.hpp"

namespace tolvek::p_afficher {

void reserver_affichage() ACQUIRE(reservation_console);
// Frees the reservation, pushing out the block written in it first. Raises
// sortie_console::erreur_ecriture, once the reservation is free, when the block went to a console
// whose output has failed.
void liberer_affichage() RELEASE(reservation_console);
// Returns once at least n threads wait in reserver_affichage, so a test can fix who came first.
void attendre_en_attente(std::uint64_t n);

// Holds the reservation for its lifetime, so every way out of a block frees it. Leaving the block
// normally reports a console failure as liberer_affichage does; leaving it by an exception keeps
// that exception.
class SCOPED_CAPABILITY zone_reservee {
 public:
  zone_reservee() ACQUIRE(reservation_console);
  ~zone_reservee() noexcept(false) RELEASE();
  zone_reservee(const zone_reservee&) = delete;
  zone_reservee& operator=(const zone_reservee&) = delete;

 private:
  int exceptions_en_cours_;  // those already unwinding when the block began
};

// Inside a reservation, to a file.
void put_dans_zone_reserv(fichier_texte& fichier, std::string_view item)
    REQUIRES(reservation_console);
void put_dans_zone_reserv(fichier_texte& fichier, char item) REQUIRES(reservation_console);
void put_line_dans_zone_reserv(fichier_texte& fichier, std::string_view item)
    REQUIRES(reservation_console);
void new_line_dans_zone_reserv(fichier_texte& fichier, int spacing = 1)
    REQUIRES(reservation_console);

// Inside a reservation, to the console.
void put_dans_zone_reserv(std::string_view item) REQUIRES(reservation_console);
void put_dans_zone_reserv(char item) REQUIRES(reservation_console);
void put_line_dans_zone_reserv(std::string_view item) REQUIRES(reservation_console);
void new_line_dans_zone_reserv(int spacing = 1) REQUIRES(reservation_console);

// Self-locking console output.
void put(std::string_view item) EXCLUDES(reservation_console);
void put(char item) EXCLUDES(reservation_console);
void put_line(std::string_view item) EXCLUDES(reservation_console);
void new_line(int spacing = 1) EXCLUDES(reservation_console);

// A line that must not be glued to what the console shows (a failure line arriving after a
// prompt): it starts a line of its own. Self-locking, and it never raises: when the console's
// output has failed the line goes to the error output instead, where it may still be seen.
void put_line_a_part(std::string_view item) noexcept EXCLUDES(reservation_console);
// The same for a line that belongs on the error output: the console's unfinished line is ended
// first, so that on a screen showing both the line still stands alone.
void put_line_erreur_a_part(std::string_view item) noexcept EXCLUDES(reservation_console);

// Console input; never locks. See console.hpp for the end of input.
bool get_immediate(char& item);
char get();
void skip_line(int spacing = 1);

// Typed output; the images are those of images_texte.hpp.
namespace es_entier {
void put_dans_zone_reserv(fichier_texte& fichier, std::int64_t item, int width = 11)
    REQUIRES(reservation_console);
void put_dans_zone_reserv(std::int64_t item, int width = 11) REQUIRES(reservation_console);
void put(std::int64_t item, int width = 11) EXCLUDES(reservation_console);
std::int64_t get();
}  // namespace es_entier

namespace es_t_message_robot {
void put_dans_zone_reserv(fichier_texte& fichier, t_message_robot item, int width = 0)
    REQUIRES(reservation_console);
void put_dans_zone_reserv(t_message_robot item, int width = 0) REQUIRES(reservation_console);
void put(t_message_robot item, int width = 0) EXCLUDES(reservation_console);
}  // namespace es_t_message_robot
namespace es_t_direction {
void put_dans_zone_reserv(fichier_texte& fichier, t_direction item, int width = 0)
    REQUIRES(reservation_console);
void put_dans_zone_reserv(t_direction item, int width = 0) REQUIRES(reservation_console);
void put(t_direction item, int width = 0) EXCLUDES(reservation_console);
}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
