// The rules of the game: what a robot sees, how it chooses its action, and the actions. Every
// operation runs in the thread of the robot whose turn it is and touches the game only through
// the stores.
#pragma once

#include "engine/gen_booleen.hpp"
#include "engine/gestion_actions.hpp"
#include "engine/gestion_donnees_robots.hpp"
#include "engine/gestion_labyrinthe.hpp"
#include "engine/gestion_scores.hpp"
#include "engine/regle_decision.hpp"
#include "game/compteur_tour.hpp"
#include "game/jeu.hpp"

namespace tolvek {

class methodes {
 public:
  static constexpr naturel energie_generateur = tolvek::energie_generateur;
  static constexpr naturel avances_avant_virage = tolvek::avances_avant_virage;

  // Every reference must outlive this object.
  methodes(const dimensions& dims, acces_labyrinthe& labyrinthe, acces_donnees_robots& robots,
           acces_stockage_actions& actions, acces_scores& scores, acces_compteur& compteur,
           gen_booleen& generateur);

  void voir(std::int32_t numero_robot, t_case& case_vu, t_coordonnees& coord_case);
  // What the robot knows when it decides: what it saw, the hit, its advances in a row.
  t_situation_decision situation(const t_donnees_robot& robot, std::int32_t numero_robot,
                                 const t_case& case_vu, const t_coordonnees& coord_case,
                                 bool est_attaque, t_direction direction_attaque);
  t_action analyse(std::int32_t numero_robot, const t_case& case_vu,
                   const t_coordonnees& coord_case, bool est_attaque,
                   t_direction direction_attaque);
  void avancer(std::int32_t numero_robot);
  void tire_devant(std::int32_t numero_robot);
  void tourne(std::int32_t numero_robot, t_sens_rotation sens);
  void prend_generateur(std::int32_t numero_robot);
  t_compteur_tour valeur();

 private:
  const dimensions& dims_;
  acces_labyrinthe& labyrinthe_;
  acces_donnees_robots& robots_;
  acces_stockage_actions& actions_;
  acces_scores& scores_;
  acces_compteur& compteur_;
  gen_booleen& generateur_;
};

}  // namespace tolvek
