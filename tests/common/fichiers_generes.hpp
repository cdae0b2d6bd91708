// Maze and robots files of any size, written out as text after the header lines the caller
// gives: a square room walled all round, and robots in rows from its top-left free cell, team
// after team.
#pragma once

#include <string>

namespace tolvek::essai {

// With `pas_generateurs`, a generator on every inner cell whose x * y is a multiple of it.
inline std::string labyrinthe_ouvert(const std::string& entete, int cote, int pas_generateurs = 0) {
  std::string texte = entete + std::to_string(cote) + " " + std::to_string(cote) + "\n";
  for (int y = 1; y <= cote; ++y) {
    for (int x = 1; x <= cote; ++x)
      texte += (x == 1 || y == 1 || x == cote || y == cote)             ? '#'
               : (pas_generateurs != 0 && x * y % pas_generateurs == 0) ? 'G'
                                                                        : ' ';
    texte += '\n';
  }
  return texte;
}

// Robot k (from 0) stands at (2 + k % (cote - 2), 2 + k / (cote - 2)), so the robots must fit in
// the room. Every team has nombre_robots / nombre_equipes robots, the last one the rest too.
inline std::string robots_en_rangs(const std::string& entete, int cote, int nombre_robots,
                                   int nombre_equipes) {
  std::string texte =
      entete + std::to_string(nombre_robots) + " " + std::to_string(nombre_equipes) + "\n";
  const int par_equipe = nombre_robots / nombre_equipes;
  for (int e = 1; e < nombre_equipes; ++e) texte += std::to_string(par_equipe) + " ";
  texte += std::to_string(nombre_robots - (nombre_equipes - 1) * par_equipe) + "\n";
  for (int k = 0; k < nombre_robots; ++k) {
    const int x = 2 + k % (cote - 2);
    const int y = 2 + k / (cote - 2);
    texte +=
        std::to_string(x) + " " + std::to_string(y) + " 40 5 4 1 R" + std::to_string(k + 1) + "\n";
  }
  return texte;
}

}  // namespace tolvek::essai
