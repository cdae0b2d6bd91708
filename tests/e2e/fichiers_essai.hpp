// Small maze and robots files for the end-to-end tests.
#pragma once

#include <string>

namespace tolvek::essai {

inline std::string entete(int nombre_lignes) {
  std::string texte;
  for (int i = 1; i <= nombre_lignes; ++i) texte += "ligne d'entete " + std::to_string(i) + "\n";
  return texte;
}

// One room and a single robot: a game with one team only.
inline const std::string lab_une_piece = entete(8) +
                                         "5 5\n"
                                         "#####\n"
                                         "#   #\n"
                                         "# G #\n"
                                         "#   #\n"
                                         "#####\n";
inline const std::string robots_seul = entete(8) +
                                       "1 1\n"
                                       "1\n"
                                       "2 2 50 10 3 1 Solo\n";
// Two rooms a wall apart: the two teams never meet, so the game never ends by itself.
inline const std::string lab_deux_pieces = entete(8) +
                                           "4 7\n"
                                           "#######\n"
                                           "#  #  #\n"
                                           "#  #  #\n"
                                           "#######\n";
inline const std::string robots_separes = entete(8) +
                                          "2 2\n"
                                          "1 1\n"
                                          "2 2 50 10 3 1 Ouest\n"
                                          "5 2 50 10 3 1 Est\n";

}  // namespace tolvek::essai
