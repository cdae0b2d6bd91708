// What a trace file holds once read: the two file names of its header, then the game as the
// trace recorded it, turn after turn: robot message lines, option blocks and team summaries, in
// file order; the final robot ranking when the game reached it; whether the end block is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/jeu.hpp"

namespace tolvek::rejeu {

// One robot message line.
struct ligne_robot {
  std::size_t ligne = 0;  // line number in the trace file, from 1
  std::string texte;      // as the console showed it: the trace line without its first blank
  t_nom_robot nom{};
  std::int32_t numero = 0;
  std::int32_t equipe = 0;
  t_coordonnees position{0, 0};
  t_message_robot genre = t_message_robot::avance;
};

// One option block: the statistics switch and the message kinds in force from here on.
struct bloc_options {
  std::size_t ligne = 0;  // its first line
  bool statistiques = false;
  t_tab_activation_message messages;
};

// One periodic summary, in its console form (without the trace's delimiters and leading blank).
struct bilan_equipes {
  std::size_t ligne = 0;
  std::vector<std::string> lignes;
};

using evenement = std::variant<ligne_robot, bloc_options, bilan_equipes>;

struct tour {
  std::int64_t numero = 0;
  std::size_t ligne = 0;  // the " NO TOUR :  n" line
  std::vector<evenement> evenements;
};

// One line of the final robot ranking.
struct rang_robot {
  std::size_t ligne = 0;
  std::int32_t numero = 0;
  std::int32_t equipe = 0;
  t_nom_robot nom{};
  std::int64_t duree_de_vie = 0;  // the turn of its destruction; 0 while alive
};

struct classement_final {
  std::size_t ligne = 0;  // its first line
  std::vector<rang_robot> robots;
  bool complet = false;             // the team ranking was reached: every robot is listed
  std::vector<std::string> lignes;  // the whole block, robots and teams, as written
};

struct trace_partie {
  std::string nom_fichier_labyrinthe;  // without the trailing blanks of the header's field
  std::string nom_fichier_robots;
  std::vector<evenement> avant_premier_tour;  // the first option block, robot lines written early
  std::vector<tour> tours;
  std::optional<classement_final> classement;
  bool fin_de_partie = false;  // the "FIN DE PARTIE" block closes the file
  std::size_t nombre_lignes = 0;
};

}  // namespace tolvek::rejeu
