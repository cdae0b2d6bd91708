// A whole game world for tests, drawn as ASCII art: the dimensions, the maze, the robot table,
// the per-team counts, a turn counter and an engine (`moteur`) on them with a fixed seed.
//
//   using namespace tolvek::essai;
//   monde m({"#####",
//            "#1 G#",
//            "#T 2#",
//            "#####"},
//           {{1, 100, 10, 3, 1, t_direction::est},     // robot 1: team, energie, force,
//            {2, 50, 5, 3, 1, t_direction::ouest}});   //   vision, vitesse, direction
//   m.jeu.regles.avancer(1);
//   EXPECT_EQ(m.dessin(), (plan{"#####", "# 1G#", "#T 2#", "#####"}));
//
// Art: '#' wall, ' ' free, 'G' generator, 'T' wreck, '1'..'9' robots 1..9, 'a'..'z' robots
// 10..35 (free cells). Line 1 of the art is y = 1 (north), column 1 is x = 1 (west). Every robot
// of the list must appear exactly once, unless its `position` is given (x, y >= 1), which is how
// larger worlds place robots (see monde_ouvert). The number of teams is the highest team of the
// list. Robots are placed in the maze with alloue_case, as their threads do, unless `placer` is
// false. poser() puts a generator or wreck under a robot. Any inconsistency in the art throws
// std::invalid_argument.
//
// monde_ouvert(largeur, hauteur, nombre_robots, nombre_equipes, graine, caracteristiques): a
// maze with walls on its border and open inside, the robots spread evenly over the free cells
// in reading order, robot i in team (i - 1) % nombre_equipes + 1, facings turning nord, est, sud,
// ouest with i. For concurrency tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/moteur.hpp"
#include "game/compteur_tour.hpp"
#include "game/jeu.hpp"

namespace tolvek::essai {

using plan = std::vector<std::string>;

struct fiche_robot {
  std::int32_t equipe = 1;
  naturel energie = 100;
  naturel force = 10;
  naturel vision = 3;
  naturel vitesse = 1;
  t_direction direction = t_direction::nord;
  t_coordonnees position{0, 0};  // (0, 0): taken from the art
  std::string nom{};             // empty: "R<number>"
};

// The art symbol of robot n, or '?' when n has none.
inline char symbole_robot(std::int32_t n) {
  if (n >= 1 && n <= 9) return static_cast<char>('0' + n);
  if (n >= 10 && n <= 35) return static_cast<char>('a' + (n - 10));
  return '?';
}

// The robot number of an art symbol, 0 when it is not one.
inline std::int32_t numero_symbole(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 0;
}

class monde {
 public:
  monde(plan art, std::vector<fiche_robot> robots, std::uint64_t graine = 1, bool placer = true)
      : art_(verifie_art(std::move(art))),
        fiches_(completes(art_, std::move(robots))),
        dims(static_cast<std::int32_t>(art_.size()), static_cast<std::int32_t>(art_[0].size()),
             static_cast<std::int32_t>(fiches_.size()), nombre_equipes(fiches_)),
        labyrinthe(dims),
        donnees_robots(dims.nombre_robots()),
        nombre_robots_initial(comptes_equipes(fiches_)),
        jeu(dims, labyrinthe, donnees_robots, nombre_robots_initial, false, t_nom_fichier{}, graine,
            compteur) {
    for (std::size_t y = 0; y < art_.size(); ++y)
      for (std::size_t x = 0; x < art_[y].size(); ++x)
        labyrinthe(static_cast<std::int64_t>(x) + 1, static_cast<std::int64_t>(y) + 1) =
            case_de(art_[y][x]);
    for (std::int32_t n = 1; n <= dims.nombre_robots(); ++n) {
      const fiche_robot& f = fiches_[static_cast<std::size_t>(n - 1)];
      t_donnees_robot& r = donnees_robots[n];
      r.nom = nom_robot(f.nom.empty() ? "R" + std::to_string(n) : f.nom);
      r.equipe = dims.numero_equipe(f.equipe);
      r.coordonnees = dims.verifie(f.position);
      r.direction = f.direction;
      r.energie = f.energie;
      r.force = f.force;
      r.vision = f.vision;
      r.vitesse = f.vitesse;
      if (labyrinthe[f.position].aspect_physique == t_aspect_physique::mur)
        throw std::invalid_argument("robot " + std::to_string(n) + " dans un mur");
    }
    if (placer)
      for (std::int32_t n = 1; n <= dims.nombre_robots(); ++n)
        if (!jeu.labyrinthe.alloue_case(n, jeu.robots.coordonnees(n)))
          throw std::invalid_argument("robot " + std::to_string(n) + " sur une case prise");
  }
  monde(const monde&) = delete;
  monde& operator=(const monde&) = delete;

  // The maze as it is now, in the symbols of the art (a robot hides the object under it).
  plan dessin() {
    plan resultat(static_cast<std::size_t>(dims.hauteur_labyrinthe()),
                  std::string(static_cast<std::size_t>(dims.largeur_labyrinthe()), ' '));
    for (std::int32_t y = 1; y <= dims.hauteur_labyrinthe(); ++y)
      for (std::int32_t x = 1; x <= dims.largeur_labyrinthe(); ++x)
        resultat[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] =
            symbole(jeu.labyrinthe.retourne_case({x, y}));
    return resultat;
  }

  t_case case_en(std::int32_t x, std::int32_t y) { return jeu.labyrinthe.retourne_case({x, y}); }
  // Puts an object on a cell, keeping its occupant (a robot standing on a generator or a wreck).
  void poser(std::int32_t x, std::int32_t y, t_objet_statique objet) {
    t_case c = case_en(x, y);
    c.objet_statique = objet;
    jeu.labyrinthe.modifie_case({x, y}, c);
  }
  t_donnees_robot robot(std::int32_t n) { return jeu.robots.donnees(n); }
  methodes& regles() { return jeu.regles; }

 private:
  plan art_;
  std::vector<fiche_robot> fiches_;

 public:
  dimensions dims;
  t_labyrinthe labyrinthe;
  t_tab_donnees_robots donnees_robots;
  t_tab_nombre_robots_equipe nombre_robots_initial;
  acces_compteur compteur;  // its own, starting at 1, so tests never share the program's
  moteur jeu;

 private:
  static plan verifie_art(plan art) {
    if (art.empty() || art[0].empty()) throw std::invalid_argument("dessin vide");
    for (const std::string& ligne : art)
      if (ligne.size() != art[0].size())
        throw std::invalid_argument("lignes de longueurs differentes");
    return art;
  }

  static std::vector<fiche_robot> completes(const plan& art, std::vector<fiche_robot> fiches) {
    if (fiches.empty()) throw std::invalid_argument("aucun robot");
    std::vector<int> vus(fiches.size(), 0);
    for (std::size_t y = 0; y < art.size(); ++y)
      for (std::size_t x = 0; x < art[y].size(); ++x) {
        const char c = art[y][x];
        const std::int32_t n = numero_symbole(c);
        if (n == 0) {
          if (c != '#' && c != ' ' && c != 'G' && c != 'T')
            throw std::invalid_argument(std::string("symbole inconnu: ") + c);
          continue;
        }
        if (static_cast<std::size_t>(n) > fiches.size())
          throw std::invalid_argument(std::string("robot sans fiche: ") + c);
        fiche_robot& f = fiches[static_cast<std::size_t>(n - 1)];
        if (vus[static_cast<std::size_t>(n - 1)]++ > 0 || f.position.x != 0)
          throw std::invalid_argument(std::string("robot place deux fois: ") + c);
        f.position = {static_cast<std::int32_t>(x) + 1, static_cast<std::int32_t>(y) + 1};
      }
    for (std::size_t i = 0; i < fiches.size(); ++i)
      if (fiches[i].position.x == 0)
        throw std::invalid_argument("robot " + std::to_string(i + 1) + " sans position");
    return fiches;
  }

  static std::int32_t nombre_equipes(const std::vector<fiche_robot>& fiches) {
    std::int32_t e = 1;
    for (const fiche_robot& f : fiches) e = std::max(e, f.equipe);
    return e;
  }

  t_tab_nombre_robots_equipe comptes_equipes(const std::vector<fiche_robot>& fiches) const {
    t_tab_nombre_robots_equipe comptes(dims.nombre_equipes(), 0);
    for (const fiche_robot& f : fiches) ++comptes[dims.numero_equipe(f.equipe)];
    return comptes;
  }

  static t_case case_de(char c) {
    switch (c) {
      case '#':
        return {t_aspect_physique::mur, t_objet_statique::rien, 0};
      case 'G':
        return {t_aspect_physique::espace_libre, t_objet_statique::generateur, 0};
      case 'T':
        return {t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0};
      default:
        return {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
    }
  }

  static char symbole(const t_case& c) {
    if (c.no_robot != 0) return symbole_robot(c.no_robot);
    if (c.aspect_physique == t_aspect_physique::mur) return '#';
    if (c.objet_statique == t_objet_statique::generateur) return 'G';
    if (c.objet_statique == t_objet_statique::robot_detruis) return 'T';
    return ' ';
  }
};

// An open maze largeur x hauteur (walls on the border only) with robots spread over it.
inline std::unique_ptr<monde> monde_ouvert(std::int32_t largeur, std::int32_t hauteur,
                                           std::int32_t nombre_robots, std::int32_t nombre_equipes,
                                           std::uint64_t graine = 1,
                                           fiche_robot caracteristiques = {}) {
  if (largeur < 3 || hauteur < 3) throw std::invalid_argument("monde_ouvert: trop petit");
  const std::int64_t libres = static_cast<std::int64_t>(largeur - 2) * (hauteur - 2);
  if (nombre_robots < 1 || nombre_robots > libres || nombre_equipes < 1)
    throw std::invalid_argument("monde_ouvert: nombres de robots ou d'equipes");
  plan art(static_cast<std::size_t>(hauteur), std::string(static_cast<std::size_t>(largeur), '#'));
  for (std::int32_t y = 2; y < hauteur; ++y)
    art[static_cast<std::size_t>(y - 1)].replace(1, static_cast<std::size_t>(largeur - 2),
                                                 static_cast<std::size_t>(largeur - 2), ' ');
  std::vector<fiche_robot> fiches;
  fiches.reserve(static_cast<std::size_t>(nombre_robots));
  for (std::int32_t i = 1; i <= nombre_robots; ++i) {
    const std::int64_t k = (i - 1) * libres / nombre_robots;  // index among the free cells
    fiche_robot f = caracteristiques;
    f.equipe = (i - 1) % nombre_equipes + 1;
    f.direction = static_cast<t_direction>((i - 1) % 4);
    f.position = {static_cast<std::int32_t>(k % (largeur - 2)) + 2,
                  static_cast<std::int32_t>(k / (largeur - 2)) + 2};
    f.nom.clear();
    fiches.push_back(std::move(f));
  }
  return std::make_unique<monde>(std::move(art), std::move(fiches), graine);
}

}  // namespace tolvek::essai
