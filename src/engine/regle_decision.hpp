// The fixed rule by which a robot chooses its action, as a function of what it saw and holds
// alone. The engine calls it with the stores' values, under their locks as before; a check of a
// finished game calls it with what the trace and the two files tell. The draw between a left and
// a right turn is left to the caller: the engine draws it, a check accepts either.
#pragma once

#include <cstdint>

#include "game/jeu.hpp"

namespace tolvek {

constexpr naturel energie_generateur = 20;
constexpr naturel avances_avant_virage = 4;

enum class t_choix : std::uint8_t {
  prendre_generateur,
  tirer_devant,
  tourner_droite,
  tourner_gauche,
  avancer,
  virage_au_hasard
};

// What the robot knows when it decides.
struct t_situation_decision {
  t_case case_vue;              // the cell that ended the robot's view
  std::int64_t distance = 0;    // cells ahead of the robot to that cell, 0 for its own
  std::int32_t equipe_vue = 0;  // the team of case_vue.no_robot, when there is one
  std::int32_t equipe = 0;      // the robot's own team
  bool est_attaque = false;
  t_direction direction_attaque = t_direction::nord;  // the side of the hit, seen from the robot
  naturel compteur_avance = 0;                        // advances decided in a row
};

constexpr t_choix choix_regle(const t_situation_decision& s) {
  const t_case& c = s.case_vue;
  if (c.objet_statique == t_objet_statique::generateur && s.distance == 0)
    return t_choix::prendre_generateur;
  if (c.no_robot != 0 && s.equipe_vue != s.equipe) return t_choix::tirer_devant;
  if (s.est_attaque) {
    // Only the compass side of the hit matters, not the robot's own facing.
    switch (s.direction_attaque) {
      case t_direction::est:
        return t_choix::tourner_droite;
      case t_direction::ouest:
        return t_choix::tourner_gauche;
      case t_direction::sud:
        return t_choix::tourner_gauche;
      case t_direction::nord:
        return t_choix::tirer_devant;
    }
    throw erreur_intervalle("t_direction");
  }
  // A robot of vision 0 sees its own cell as one ahead of it, and so always turns here.
  if (s.distance == 1 && (c.aspect_physique == t_aspect_physique::mur || c.no_robot != 0))
    return t_choix::virage_au_hasard;
  if (s.compteur_avance == avances_avant_virage) return t_choix::virage_au_hasard;
  return t_choix::avancer;
}

// The action of a choice, `droite` deciding a turn left to the draw.
constexpr t_action action_choisie(t_choix choix, bool droite) {
  switch (choix) {
    case t_choix::prendre_generateur:
      return t_action::prendre_generateur;
    case t_choix::tirer_devant:
      return t_action::tirer_devant;
    case t_choix::tourner_droite:
      return t_action::tourner_droite;
    case t_choix::tourner_gauche:
      return t_action::tourner_gauche;
    case t_choix::avancer:
      return t_action::avancer;
    case t_choix::virage_au_hasard:
      return droite ? t_action::tourner_droite : t_action::tourner_gauche;
  }
  throw erreur_intervalle("t_choix");
}

// True when `action` is one the choice allows.
constexpr bool choix_permet(t_choix choix, t_action action) {
  return action == action_choisie(choix, true) || action == action_choisie(choix, false);
}

// Advances decided in a row once `action` is decided: any other action starts the count again.
constexpr naturel compteur_avance_apres(t_action action, naturel compteur) {
  if (action != t_action::avancer) return 0;
  return compteur < naturel_max ? compteur + 1 : compteur;
}

}  // namespace tolvek
