#include "engine/t_tache_robot.hpp"

#include <iostream>
#include <string>

#include "engine/geometrie.hpp"
#include "engine/pile_cerveau.hpp"
#include "formats/format_trace.hpp"
#include "game/p_afficher.hpp"

namespace tolvek {

t_tache_robot::t_tache_robot(moteur& jeu, std::int32_t numero_robot,
                             sync::entree_par_tour& demande_tour)
    : jeu_(jeu), numero_robot_(jeu.dims.numero_robot(numero_robot)), demande_tour_(demande_tour) {}

void t_tache_robot::lancer(depart_commun* depart, std::byte* arene) {
  arene_ = arene;
  // A scripted robot's thread runs Lua: its stack must hold the interpreter's deepest nesting.
  const bool scripte = jeu_.cerveaux.de(jeu_.robots.numero_equipe(numero_robot_)) != nullptr;
  tache_.lancer(
      "robot", [this] { corps(); },
      [this] {
        // Gone for good: the supervisor must stop counting on this robot's turn calls, and
        // whoever still wants to start it must not wait.
        demande_tour_.retirer(numero_robot_);
        entrees_.fermer();
      },
      depart, scripte ? pile_cerveau : 0);
}

void t_tache_robot::corps() {
  bool vivant = true;
  bool fin = false;
  const std::int32_t n = numero_robot_;
  // The robot's own interpreter, made and used by this thread alone.
  const std::int32_t equipe = jeu_.robots.numero_equipe(n);
  // Closed by this thread too, whichever way it ends.
  struct fermeture {
    std::unique_ptr<cerveau_lua>& cerveau;
    ~fermeture() { cerveau.reset(); }
  } fermeture_cerveau{cerveau_};
  if (auto programme = jeu_.cerveaux.partage(equipe)) {
    try {
      cerveau_ = std::make_unique<cerveau_lua>(programme, graine_robot(jeu_.graine, n), arene_);
    } catch (const erreur_cerveau& e) {
      // The top level checked at the start failed for this robot (its draws, its memory): every
      // decision of it is a failure.
      echec_creation_ = e.what();
    }
  }

  demarrer_.accepter([](bool) {});
  jeu_.labyrinthe.alloue_case(n, jeu_.robots.coordonnees(n));
  demarrer_.accepter([&](bool arret) { fin = arret; });
  if (fin) return;

  while (true) {
    try {
      fin = demande_tour_.appeler(n);
    } catch (const sync::tache_terminee&) {
      return;  // the supervisor has ended: there are no more turns to play
    }
    if (fin) return;
    if (!vivant) continue;

    if (jeu_.robots.energie(n) > 0) {
      bool est_attaque = false;
      t_direction direction_attaque = t_direction::nord;
      jeu_.actions.est_attaque(n, est_attaque, direction_attaque);
      if (est_attaque) affiche_message(t_message_robot::fut_attaque);
      t_case la_case{};
      t_coordonnees coord_case{};
      jeu_.regles.voir(n, la_case, coord_case);
      const t_action choisie =
          jeu_.cerveaux.de(equipe)
              ? decision_cerveau(la_case, coord_case, est_attaque, direction_attaque)
              : jeu_.regles.analyse(n, la_case, coord_case, est_attaque, direction_attaque);
      switch (choisie) {
        case t_action::tirer_devant:
          jeu_.regles.tire_devant(n);
          affiche_message(t_message_robot::tire_devant);
          break;
        case t_action::avancer:
          jeu_.regles.avancer(n);
          affiche_message(t_message_robot::avance);
          break;
        case t_action::tourner_gauche:
          jeu_.regles.tourne(n, t_sens_rotation::gauche);
          affiche_message(t_message_robot::tourne_gauche);
          break;
        case t_action::tourner_droite:
          jeu_.regles.tourne(n, t_sens_rotation::droite);
          affiche_message(t_message_robot::tourne_droite);
          break;
        case t_action::prendre_generateur:
          jeu_.regles.prend_generateur(n);
          affiche_message(t_message_robot::prend_generateur);
          break;
      }
    } else {
      vivant = false;
      // Freeing the cell and leaving the wreck in one store call: a robot that claims the cell
      // meanwhile can never see it free and then lose it to the wreck.
      jeu_.labyrinthe.detruit_robot(jeu_.robots.coordonnees(n));
      // A robot that no shot destroyed (it started at 0, or was set to 0) still leaves its team
      // and gets its lifetime; after a kill this finds the destruction recorded and does nothing.
      jeu_.scores.nouveau_robot_detruis(n, static_cast<std::int64_t>(jeu_.compteur.valeur()));
      affiche_message(t_message_robot::est_detruit);
    }
  }
}

t_action t_tache_robot::decision_cerveau(const t_case& la_case, const t_coordonnees& coord_case,
                                         bool est_attaque, t_direction direction_attaque) {
  const std::int32_t n = numero_robot_;
  const t_donnees_robot robot = jeu_.robots.donnees(n);
  t_connaissances_robot k{.situation = jeu_.regles.situation(robot, n, la_case, coord_case,
                                                             est_attaque, direction_attaque),
                          .numero = n,
                          .position = robot.coordonnees,
                          .direction = robot.direction,
                          .energie = robot.energie,
                          .force = robot.force,
                          .vision = robot.vision,
                          .vitesse = robot.vitesse,
                          .tour = static_cast<std::int64_t>(jeu_.compteur.valeur())};
  t_decision_cerveau d;
  if (cerveau_) {
    d = cerveau_->decide(k);
  } else {
    d.echec = t_echec_cerveau::erreur;
    d.raison = echec_creation_;
  }
  const t_action action = d.action.value_or(action_de_secours);
  if (!d.action) signale_echec(d, k.tour);
  // The advance counter the script reads next turn, kept as the fixed rule keeps it.
  if (action == t_action::avancer)
    jeu_.actions.incremente_compteur_avance(n);
  else
    jeu_.actions.raz_compteur_avance(n);
  return action;
}

void t_tache_robot::signale_echec(const t_decision_cerveau& d, std::int64_t tour) {
  jeu_.echecs.compte(jeu_.robots.numero_equipe(numero_robot_));
  bool& deja = echecs_dits_[static_cast<std::size_t>(d.echec)];
  if (deja) return;
  deja = true;
  const programme_cerveau& p = *jeu_.cerveaux.de(jeu_.robots.numero_equipe(numero_robot_));
  // Lua's message whole but on one line, so the console's columns stay as they are.
  std::string raison = d.raison.substr(0, 200);
  for (char& c : raison)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  const std::string ligne = ligne_echec_cerveau(p.fichier, numero_robot_, tour, raison);
  p_afficher::zone_reservee zone;
  if (jeu_.cerveaux.echecs_sur_erreur) {
    std::cerr << ligne << '\n' << std::flush;
  } else {
    p_afficher::put_dans_zone_reserv(ligne);
    p_afficher::new_line_dans_zone_reserv();
  }
}

std::string ligne_echec_cerveau(const std::string& fichier, std::int32_t numero, std::int64_t tour,
                                const std::string& raison) {
  return " Cerveau " + fichier + " : robot R" + std::to_string(numero) + ", tour " +
         std::to_string(tour) + " : " + raison + " (il tourne a gauche)";
}

void t_tache_robot::affiche_message(t_message_robot sorte_message) {
  if (!jeu_.filtres.est_actif(sorte_message)) return;
  const t_donnees_robot robot = jeu_.robots.donnees(numero_robot_);
  const format_trace::ligne_robot message{.ligne = 0,
                                          .nom = robot.nom,
                                          .numero = numero_robot_,
                                          .equipe = robot.equipe,
                                          .position = robot.coordonnees,
                                          .genre = sorte_message};
  const std::string ligne = format_trace::ligne_robot_console(message);
  const std::string ligne_trace =
      jeu_.active_tracage ? format_trace::ligne_robot_trace(message) : std::string();

  p_afficher::zone_reservee zone;
  p_afficher::put_dans_zone_reserv(ligne);
  p_afficher::new_line_dans_zone_reserv();
  if (jeu_.active_tracage) {
    p_afficher::put_dans_zone_reserv(jeu_.fichier_tracage, ligne_trace);
    p_afficher::new_line_dans_zone_reserv(jeu_.fichier_tracage);
    p_afficher::flush(jeu_.fichier_tracage);
  }
}

}  // namespace tolvek
