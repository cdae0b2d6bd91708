/*
 * Plays one robot's turn on the shared stores: look along the maze, choose an action, then move,
 * shoot, turn or pick up a generator. The cell and coordinates from voir go to analyse, which
 * builds a situation from them and returns the action for the caller to carry out. Geometry and
 * the choice itself are left to free functions, fed with copied values or with lambdas that call
 * the stores. Locks last for one store call, so a value read by one call may be out of date by the
 * next.
 */
#include "engine/methodes_robots.hpp"

#include <string>

#include "engine/geometrie.hpp"
#include "engine/regle_decision.hpp"
#include "engine/regles_mouvement.hpp"

namespace tolvek {

namespace {

// The lifetime of a destroyed robot is recorded as a positive natural.
std::int32_t tour_positif(t_compteur_tour tour) {
  // Both bounds are accepted: 1 and naturel_max pass, 0 throws.
  if (tour < 1 || tour > static_cast<t_compteur_tour>(naturel_max))
    throw erreur_intervalle("nombre_tours " + std::to_string(tour) + " hors de 1.." +
                            std::to_string(naturel_max));
  return static_cast<std::int32_t>(tour);
}

}  // namespace

methodes::methodes(const dimensions& dims, acces_labyrinthe& labyrinthe,
                   acces_donnees_robots& robots, acces_stockage_actions& actions,
                   acces_scores& scores, acces_compteur& compteur, gen_booleen& generateur)
    : dims_(dims),
      labyrinthe_(labyrinthe),
      robots_(robots),
      actions_(actions),
      scores_(scores),
      compteur_(compteur),
      generateur_(generateur) {}

void methodes::voir(std::int32_t numero_robot, t_case& case_vu, t_coordonnees& coord_case) {
  // One copy keeps position, direction and vision consistent with each other, but the cells are
  // then read one at a time, so the maze may change during the look.
  const t_donnees_robot robot = robots_.donnees(numero_robot);
  const t_vue v =
      vue_robot(robot.coordonnees, robot.direction, robot.vision, dims_.largeur_labyrinthe(),
                dims_.hauteur_labyrinthe(), numero_robot,
                [this](const t_coordonnees& c) { return labyrinthe_.retourne_case(c); });
  case_vu = v.case_vue;
  coord_case = v.coordonnees;
}

t_situation_decision methodes::situation(const t_donnees_robot& robot, std::int32_t numero_robot,
                                         const t_case& case_vu, const t_coordonnees& coord_case,
                                         bool est_attaque, t_direction direction_attaque) {
  // A no_robot of 0 means an empty cell; numero_equipe would reject 0 as out of range, so the team
  // is then given as 0.
  return {.case_vue = case_vu,
          .distance = distance_devant(robot.coordonnees, coord_case, robot.direction),
          .equipe_vue = case_vu.no_robot != 0 ? robots_.numero_equipe(case_vu.no_robot) : 0,
          .equipe = robot.equipe,
          .est_attaque = est_attaque,
          .direction_attaque = direction_attaque,
          .compteur_avance = actions_.compteur_avance(numero_robot)};
}

t_action methodes::analyse(std::int32_t numero_robot, const t_case& case_vu,
                           const t_coordonnees& coord_case, bool est_attaque,
                           t_direction direction_attaque) {
  const t_situation_decision situation =
      this->situation(robots_.donnees(numero_robot), numero_robot, case_vu, coord_case, est_attaque,
                      direction_attaque);
  const t_choix choix = choix_regle(situation);
  // The && draws from the shared generator only for a random turn; an extra draw elsewhere would
  // shift the later ones and change a game replayed from its seed.
  const t_action action =
      action_choisie(choix, choix == t_choix::virage_au_hasard && generateur_.rand_booleen());
  // Updated after situation has read the count, so the rule sees only earlier advances. Decisions
  // are counted, even if the move is then blocked.
  if (action == t_action::avancer)
    actions_.incremente_compteur_avance(numero_robot);
  else
    actions_.raz_compteur_avance(numero_robot);
  return action;
}

void methodes::avancer(std::int32_t numero_robot) {
  const t_donnees_robot robot = robots_.donnees(numero_robot);
  t_coordonnees ancienne_coord = robot.coordonnees;
  avance_robot(
      robot.coordonnees, robot.direction, robot.vitesse, dims_.largeur_labyrinthe(),
      dims_.hauteur_labyrinthe(),
      [&](const t_coordonnees& nouvelle_coord) {
        // Claim the new cell before freeing the old one: the robot always holds a cell, and
        // nobody can slip into either of the two meanwhile.
        if (!labyrinthe_.alloue_case(numero_robot, nouvelle_coord)) return false;
        labyrinthe_.liberer_case(ancienne_coord);
        robots_.coordonnees(numero_robot, nouvelle_coord);
        // A further step must free the cell just claimed: going from A to B to C frees A, then B.
        ancienne_coord = nouvelle_coord;
        return true;
      },
      [this](const t_coordonnees& c) {
        return labyrinthe_.retourne_case(c).objet_statique == t_objet_statique::generateur;
      });
}

void methodes::tire_devant(std::int32_t numero_robot) {
  const t_donnees_robot tireur = robots_.donnees(numero_robot);
  const std::int32_t victime = victime_tir(
      tireur.coordonnees, tireur.direction, dims_.largeur_labyrinthe(), dims_.hauteur_labyrinthe(),
      [this](const t_coordonnees& c) { return labyrinthe_.retourne_case(c); });
  if (victime == 0) return;

  // Under the hit reservation, maybe run by the shooter holding it: only store calls, no state
  // of the calling thread.
  scores_.traite_coup([&] {
    // retire_energie reads and lowers the energy in one step, so a pick-up by the victim at the
    // same moment is never lost; a victim already at 0 is left alone.
    const acces_donnees_robots::resultat_coup coup =
        robots_.retire_energie(victime, robots_.force(numero_robot));
    // Stops a hit queued behind the fatal one from scoring the same kill again.
    if (coup.avant == 0) return;
    // With energy 5, a force of 8 leaves 0 and counts as a kill; a force of 3 leaves 2 and only
    // records the attack.
    if (coup.apres == 0) {
      scores_.nouveau_robot_detruis(victime, tour_positif(valeur()));
      // Credited even when the victim's own thread recorded the destruction first.
      scores_.augmente_scores(victime, numero_robot);
    } else {
      actions_.attaque(victime, opposee(tireur.direction));
    }
  });
}

void methodes::tourne(std::int32_t numero_robot, t_sens_rotation sens) {
  // The read and the write lock separately, so a direction set between them would be lost.
  robots_.direction(numero_robot, apres_virage(robots_.direction(numero_robot), sens));
}

void methodes::prend_generateur(std::int32_t numero_robot) {
  // The whole cell is replaced, so the robot's number must be written back, or another robot could
  // claim the cell.
  labyrinthe_.modifie_case(robots_.coordonnees(numero_robot),
                           {t_aspect_physique::espace_libre, t_objet_statique::rien, numero_robot});
  robots_.ajoute_energie(numero_robot, energie_generateur);
}

t_compteur_tour methodes::valeur() { return compteur_.valeur(); }

}  // namespace tolvek
