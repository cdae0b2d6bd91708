// The trace of a game of robot Solo alone in its room (lab_une_piece, robots_seul), for the
// replay's end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "replay/trace_essai.hpp"

namespace tolvek::essai {

// Robot Solo (lab_une_piece, robots_seul) walks around the generator of its room, one line per
// turn, as the fixed rule makes it with its draws taken to the right: facing north in its corner,
// it turns to the east, then advances twice along each wall and turns right before the next, the
// same twelve turns over and over; the game ends with its ranking and the end block.
struct pas_de_solo {
  int x, y;
  const char* texte;
};

inline const pas_de_solo& pas_du_tour(int numero) {
  static const std::vector<pas_de_solo> tour_de_piece = {
      {2, 2, " a tourne a droite"}, {3, 2, " a avance"}, {4, 2, " a avance"},
      {4, 2, " a tourne a droite"}, {4, 3, " a avance"}, {4, 4, " a avance"},
      {4, 4, " a tourne a droite"}, {3, 4, " a avance"}, {2, 4, " a avance"},
      {2, 4, " a tourne a droite"}, {2, 3, " a avance"}, {2, 2, " a avance"}};
  return tour_de_piece[static_cast<std::size_t>(numero - 1) % tour_de_piece.size()];
}

// Solo's line of turn `numero` as the console shows it, with its line end.
inline std::string ligne_de_solo(int numero) {
  const pas_de_solo& p = pas_du_tour(numero);
  return console_robot("Solo", 1, 1, p.x, p.y, p.texte) + "\r\n";
}

inline std::string tour_de_solo(int numero) {
  const pas_de_solo& p = pas_du_tour(numero);
  return trace_tour(numero) + trace_robot("Solo", 1, 1, p.x, p.y, p.texte);
}

inline std::string trace_de_solo(int tours, bool finie = true) {
  std::string t = trace_entete() + trace_options();
  for (int n = 1; n <= tours; ++n) t += tour_de_solo(n);
  if (finie) t += trace_classement({{1, "Solo", 1, 0, 0}}, 1) + trace_tour(tours + 1) + trace_fin();
  return t;
}

}  // namespace tolvek::essai
