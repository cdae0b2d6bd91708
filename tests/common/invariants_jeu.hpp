// The invariants of a game in progress, checked at a quiet point (every robot waiting for its
// next turn): no cell held twice, every living robot on its own cell and a destroyed one gone
// from the maze after its own next turn, team counts and scores consistent with the robots.
// Returns a description of the first broken invariant, or nothing.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/moteur.hpp"

namespace tolvek::essai {

inline std::optional<std::string> invariant_rompu(moteur& jeu,
                                                  const t_tab_nombre_robots_equipe& initial,
                                                  t_compteur_tour tour) {
  const dimensions& d = jeu.dims;
  const std::int32_t n_robots = d.nombre_robots();
  const std::int32_t n_equipes = d.nombre_equipes();
  std::ostringstream erreur;
  auto rompu = [&]() {
    return std::optional<std::string>(erreur.str() + ", tour " + std::to_string(tour));
  };

  std::vector<t_donnees_robot> robots(static_cast<std::size_t>(n_robots) + 1);
  for (std::int32_t n = 1; n <= n_robots; ++n)
    robots[static_cast<std::size_t>(n)] = jeu.robots.donnees(n);

  std::vector<int> cases_tenues(static_cast<std::size_t>(n_robots) + 1, 0);
  for (std::int32_t y = 1; y <= d.hauteur_labyrinthe(); ++y)
    for (std::int32_t x = 1; x <= d.largeur_labyrinthe(); ++x) {
      const t_case c = jeu.labyrinthe.retourne_case({x, y});
      if (c.no_robot == 0) continue;
      if (c.no_robot < 1 || c.no_robot > n_robots || c.aspect_physique == t_aspect_physique::mur) {
        erreur << "case (" << x << "," << y << ") tenue par " << c.no_robot;
        return rompu();
      }
      ++cases_tenues[static_cast<std::size_t>(c.no_robot)];
      if (!(robots[static_cast<std::size_t>(c.no_robot)].coordonnees == t_coordonnees{x, y})) {
        erreur << "robot " << c.no_robot << " sur la case (" << x << "," << y
               << ") qui n'est pas la sienne";
        return rompu();
      }
    }

  std::vector<naturel> vivants(static_cast<std::size_t>(n_equipes) + 1, 0);
  std::vector<naturel> tues(static_cast<std::size_t>(n_equipes) + 1, 0);
  for (std::int32_t n = 1; n <= n_robots; ++n) {
    const t_donnees_robot& r = robots[static_cast<std::size_t>(n)];
    const int tenues = cases_tenues[static_cast<std::size_t>(n)];
    const naturel mort_au = jeu.scores.duree_existence(n);
    if (tenues > 1) {
      erreur << "robot " << n << " tient " << tenues << " cases";
      return rompu();
    }
    if (r.energie > 0) {
      if (tenues != 1 || mort_au != 0) {
        erreur << "robot vivant " << n << " : " << tenues << " case(s), mort au tour " << mort_au;
        return rompu();
      }
      ++vivants[static_cast<std::size_t>(r.equipe)];
    } else if (mort_au < 1 || static_cast<t_compteur_tour>(mort_au) > tour ||
               (tenues == 1 && static_cast<t_compteur_tour>(mort_au) != tour)) {
      // A robot destroyed in an earlier turn has left the maze at its own next turn.
      erreur << "robot detruit " << n << " : mort au tour " << mort_au << ", " << tenues
             << " case(s)";
      return rompu();
    }
    tues[static_cast<std::size_t>(r.equipe)] += jeu.scores.score_robot(n);
  }

  naturel total_tues = 0;
  naturel morts = 0;
  for (std::int32_t e = 1; e <= n_equipes; ++e) {
    const auto i = static_cast<std::size_t>(e);
    if (jeu.scores.nombre_robots(e) != vivants[i] || jeu.scores.score_equipe(e) != tues[i]) {
      erreur << "equipe " << e << " : " << jeu.scores.nombre_robots(e) << " robots comptes pour "
             << vivants[i] << " vivants, score " << jeu.scores.score_equipe(e) << " pour "
             << tues[i] << " robots detruits par les siens";
      return rompu();
    }
    total_tues += tues[i];
    morts += initial[e] - vivants[i];
  }
  if (total_tues > morts) {  // a robot killed by a teammate scores for nobody
    erreur << total_tues << " robots detruits comptes pour " << morts << " morts";
    return rompu();
  }
  return std::nullopt;
}

}  // namespace tolvek::essai
