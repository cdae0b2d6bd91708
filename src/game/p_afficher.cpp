#include "game/p_afficher.hpp"

#include <exception>
#include <iostream>
#include <string>

#include "game/console.hpp"
#include "game/sortie_console.hpp"
#include "sync/reservation_fifo.hpp"

namespace tolvek::p_afficher {

const capacite_console reservation_console{};

namespace {

constexpr std::string_view fin_ligne_fichier = "\r\n";

sync::reservation_fifo& gardien_moniteur() {
  static sync::reservation_fifo gardien;
  return gardien;
}

// True once the holder has written to the console: its block is the one a failed output lost.
bool console_ecrite_dans_la_zone GUARDED_BY(reservation_console) = false;

int verifie_espacement(int spacing) {
  if (spacing < 1) throw erreur_intervalle("espacement " + std::to_string(spacing) + " < 1");
  return spacing;
}

// Frees the reservation without raising for the console. True when the block written in it went
// to a console whose output has failed. The FIFO underneath is what the capability names, so the
// analysis cannot see it taken or given back: this function and reserver_affichage are where it
// is told.
bool rend_la_console() RELEASE(reservation_console) NO_THREAD_SAFETY_ANALYSIS {
  // The block is pushed out while it is still ours, so it reaches the screen whole; the trace
  // copy first, so that whatever the screen shows is on disk already.
  pousse_fichier_de_la_zone();
  const bool console_ecrite = console_ecrite_dans_la_zone;
  console_ecrite_dans_la_zone = false;
  std::cout.flush();
  gardien_moniteur().liberer();
  return console_ecrite && sortie_console::en_echec();
}

void ecrit_console(std::string_view texte) REQUIRES(reservation_console) {
  std::cout << texte;
  console_ecrite_dans_la_zone = true;
}

}  // namespace

void reserver_affichage() NO_THREAD_SAFETY_ANALYSIS { gardien_moniteur().reserver(); }

void liberer_affichage() {
  if (rend_la_console()) sortie_console::verifie();
}

void attendre_en_attente(std::uint64_t n) { gardien_moniteur().attendre_en_attente(n); }

zone_reservee::zone_reservee() : exceptions_en_cours_(std::uncaught_exceptions()) {
  reserver_affichage();
}

zone_reservee::~zone_reservee() noexcept(false) {
  // Unwinding already: the failure that is on its way is the one to tell.
  if (std::uncaught_exceptions() > exceptions_en_cours_) {
    rend_la_console();
    return;
  }
  liberer_affichage();
}

void put_dans_zone_reserv(fichier_texte& fichier, std::string_view item) { ecrit(fichier, item); }

void put_dans_zone_reserv(fichier_texte& fichier, char item) {
  ecrit(fichier, std::string_view(&item, 1));
}

void put_line_dans_zone_reserv(fichier_texte& fichier, std::string_view item) {
  ecrit(fichier, item);
  ecrit(fichier, fin_ligne_fichier);
}

void new_line_dans_zone_reserv(fichier_texte& fichier, int spacing) {
  for (int i = verifie_espacement(spacing); i > 0; --i) ecrit(fichier, fin_ligne_fichier);
}

void put_dans_zone_reserv(std::string_view item) { ecrit_console(item); }
void put_dans_zone_reserv(char item) { ecrit_console(std::string_view(&item, 1)); }

void put_line_dans_zone_reserv(std::string_view item) {
  ecrit_console(item);
  ecrit_console("\n");
}

void new_line_dans_zone_reserv(int spacing) {
  ecrit_console(std::string(static_cast<std::size_t>(verifie_espacement(spacing)), '\n'));
}

void put(std::string_view item) {
  zone_reservee zone;
  put_dans_zone_reserv(item);
}

void put(char item) {
  zone_reservee zone;
  put_dans_zone_reserv(item);
}

void put_line(std::string_view item) {
  zone_reservee zone;
  put_line_dans_zone_reserv(item);
}

void new_line(int spacing) {
  verifie_espacement(spacing);
  zone_reservee zone;
  new_line_dans_zone_reserv(spacing);
}

void put_line_a_part(std::string_view item) noexcept {
  try {
    reserver_affichage();
  } catch (...) {
    return;  // the console cannot even be waited for: nothing can be shown
  }
  if (!sortie_console::en_echec()) {
    if (sortie_console::ligne_commencee()) std::cout << '\n';
    std::cout << item << '\n';
    std::cout.flush();
  }
  if (sortie_console::en_echec()) std::cerr << item << '\n' << std::flush;
  try {
    rend_la_console();
  } catch (...) {
    // Told already on one output or the other.
  }
}

void put_line_erreur_a_part(std::string_view item) noexcept {
  try {
    reserver_affichage();
  } catch (...) {
    return;
  }
  if (!sortie_console::en_echec() && sortie_console::ligne_commencee()) std::cout << '\n';
  // What the console holds comes first.
  std::cout.flush();
  std::cerr << item << '\n' << std::flush;
  try {
    rend_la_console();
  } catch (...) {
  }
}

bool get_immediate(char& item) { return console::lit_immediat(item); }
char get() { return console::lit_caractere(); }
void skip_line(int spacing) { console::saute_ligne(verifie_espacement(spacing)); }

namespace es_entier {

void put_dans_zone_reserv(fichier_texte& fichier, std::int64_t item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, image(item, width));
}
void put_dans_zone_reserv(std::int64_t item, int width) {
  p_afficher::put_dans_zone_reserv(image(item, width));
}
void put(std::int64_t item, int width) { p_afficher::put(image(item, width)); }
std::int64_t get() { return console::lit_entier(); }

}  // namespace es_entier

namespace es_t_message_robot {

void put_dans_zone_reserv(fichier_texte& fichier, t_message_robot item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, image(item, width));
}
void put_dans_zone_reserv(t_message_robot item, int width) {
  p_afficher::put_dans_zone_reserv(image(item, width));
}
void put(t_message_robot item, int width) { p_afficher::put(image(item, width)); }

}  // namespace es_t_message_robot

namespace es_t_direction {

void put_dans_zone_reserv(fichier_texte& fichier, t_direction item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, image(item, width));
}
void put_dans_zone_reserv(t_direction item, int width) {
  p_afficher::put_dans_zone_reserv(image(item, width));
}
void put(t_direction item, int width) { p_afficher::put(image(item, width)); }

}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
