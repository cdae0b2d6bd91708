// The engine's shared members for one game: the four stores, the rules with the shared random
// generator, the message filters and the trace file. The threads that play on it (robots,
// supervisor, user interface, statistics, display) are created beside it by the game run.
#pragma once

#include <cstdint>

#include "engine/cerveaux_partie.hpp"
#include "engine/gen_booleen.hpp"
#include "engine/gestion_actions.hpp"
#include "engine/gestion_donnees_robots.hpp"
#include "engine/gestion_labyrinthe.hpp"
#include "engine/gestion_scores.hpp"
#include "engine/methodes_robots.hpp"
#include "game/compteur_tour.hpp"
#include "game/gestion_messages.hpp"
#include "game/jeu.hpp"
#include "game/p_afficher.hpp"

namespace tolvek {

struct moteur {
  // The maze, the robot table and the counter must outlive the engine; it only borrows them.
  moteur(const dimensions& dimensions_jeu, t_labyrinthe& labyrinthe_jeu,
         t_tab_donnees_robots& donnees_robots,
         const t_tab_nombre_robots_equipe& nombre_robots_initial, bool tracage,
         const t_nom_fichier& nom_tracage, std::uint64_t graine_jeu, acces_compteur& compteur_jeu)
      : dims(dimensions_jeu),
        labyrinthe(labyrinthe_jeu),
        robots(dimensions_jeu, donnees_robots),
        actions(dimensions_jeu.nombre_robots()),
        scores(dimensions_jeu, robots, nombre_robots_initial),
        generateur(graine_jeu),
        graine(graine_jeu),
        compteur(compteur_jeu),
        regles(dimensions_jeu, labyrinthe, robots, actions, scores, compteur_jeu, generateur),
        active_tracage(tracage),
        nom_fichier_tracage(nom_tracage),
        echecs(dimensions_jeu.nombre_equipes()) {}
  moteur(const moteur&) = delete;
  moteur& operator=(const moteur&) = delete;

  const dimensions& dims;
  acces_labyrinthe labyrinthe;
  acces_donnees_robots robots;
  acces_stockage_actions actions;
  acces_scores scores;
  gen_booleen generateur;
  // The game's seed: the engine's generator starts from it, and so does every draw of the game,
  // each scripted robot's own generator included.
  const std::uint64_t graine;
  // The robots of a turn act one after another in number order, and nothing the trace receives
  // depends on the clock: the same files, options and seed give the same game. Set before the
  // game's threads are created, read only afterwards.
  bool ordre_fixe = false;
  filtres_messages filtres;
  acces_compteur& compteur;
  methodes regles;
  const bool active_tracage;
  const t_nom_fichier nom_fichier_tracage;
  // Opened and closed by the user-interface thread; written by any thread inside a console
  // reservation.
  p_afficher::fichier_texte fichier_tracage;
  // Set before the game's threads start; no brain: every team follows the fixed rule.
  cerveaux_partie cerveaux;
  echecs_cerveaux echecs;
};

}  // namespace tolvek
