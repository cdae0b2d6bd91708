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

// A corridor one cell wide: the shooter of team 1 has its target of team 2 right ahead (every
// robot starts facing north), and destroys it with its first shot, in turn 1; the target faces a
// wall and can do nothing but turn, and has no force anyway. Whatever the order of the robots in
// a turn, team 1 wins with its robot alive and one kill, team 2 loses its robot in turn 1.
inline const std::string lab_couloir = entete(8) +
                                       "5 3\n"
                                       "###\n"
                                       "# #\n"
                                       "# #\n"
                                       "# #\n"
                                       "###\n";
inline const std::string robots_duel = entete(8) +
                                       "2 2\n"
                                       "1 1\n"
                                       "2 3 100 10 3 1 Tireur\n"
                                       "2 2 5 0 3 1 Cible\n";
// The rankings the duel ends with. The target's lifetime is the turn counter's value when the
// shot lands: 1, or 2 when the supervisor has already moved on to turn 2 (at turn duration 0 it
// does not wait for the robots to finish their turn).
inline std::string classements_duel(int duree_de_vie) {
  return " " + std::string(79, '#') +
         "\n CLASSEMENT ROBOTS\n\n"
         "  1e place : \"Tireur  \" R 1E 1  Nb Robots detruits :  1  Duree de vie : En vie\n"
         "  2e place : \"Cible   \" R 2E 2  Nb Robots detruits :  0  Duree de vie : " +
         std::to_string(duree_de_vie) + "\n\n " + std::string(79, '#') +
         "\n CLASSEMENT EQUIPES\n\n"
         "  1e place :  Equipe no 1  a detruit  1 robots et possede  1 robots vivants\n"
         "  2e place :  Equipe no 2  a detruit  0 robots et possede  0 robots vivants\n";
}

}  // namespace tolvek::essai
