// Uses of the console reservation for the clang build's thread-safety analysis, one case per
// CAS_<name> macro (tests/CMakeLists.txt says which are accepted and which rejected, and with
// which message). Only compiled, never linked.
#include "game/p_afficher.hpp"

namespace pa = tolvek::p_afficher;

// A writer that holds the reservation across its calls, as the rankings do.
void bloc_du_classement(pa::fichier_texte& trace) REQUIRES(pa::reservation_console) {
  pa::put_line_dans_zone_reserv(" CLASSEMENT ROBOTS");
  pa::put_line_dans_zone_reserv(trace, " CLASSEMENT ROBOTS");
}

void cas(pa::fichier_texte& trace) {
#if defined(CAS_dans_une_zone)
  pa::zone_reservee zone;
  pa::put_dans_zone_reserv("\"Ouest   \" R1E1 en (2,2)");
  pa::new_line_dans_zone_reserv();
  pa::es_entier::put_dans_zone_reserv(trace, 3, 0);
  pa::put_line_dans_zone_reserv(trace, " a avance");
  pa::flush(trace);
  bloc_du_classement(trace);
#elif defined(CAS_reservation_a_la_main)
  pa::reserver_affichage();
  pa::put_line_dans_zone_reserv("Pause active");
  pa::liberer_affichage();
  pa::put_line("Pause desactive");
  pa::close(trace);
#elif defined(CAS_console_hors_zone)
  pa::put_line_dans_zone_reserv("Pause active");
#elif defined(CAS_trace_hors_zone)
  pa::put_line_dans_zone_reserv(trace, " NO TOUR :  1");
#elif defined(CAS_flush_hors_zone)
  pa::flush(trace);
#elif defined(CAS_appel_qui_exige_hors_zone)
  bloc_du_classement(trace);
#elif defined(CAS_apres_la_liberation)
  pa::reserver_affichage();
  pa::liberer_affichage();
  pa::put_dans_zone_reserv(' ');
#elif defined(CAS_auto_verrouillante_dans_une_zone)
  pa::zone_reservee zone;
  pa::put_line("Exception : robot");
#elif defined(CAS_fermeture_dans_une_zone)
  pa::zone_reservee zone;
  pa::put_line_dans_zone_reserv(trace, " FIN DE PARTIE");
  pa::close(trace);
#elif defined(CAS_deux_reservations)
  pa::zone_reservee zone;
  pa::zone_reservee encore;
#elif defined(CAS_liberation_sans_reservation)
  pa::liberer_affichage();
#else
#error "CAS_<name> expected"
#endif
}
