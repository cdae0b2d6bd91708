#include "tasks/tache_affichage_graphique.hpp"

#include <algorithm>
#include <utility>

#include "game/p_afficher.hpp"
#include "tasks/affiche_regles.hpp"
#include "tasks/geometrie_affichage.hpp"

namespace tolvek {

tache_affichage_graphique::tache_affichage_graphique(moteur& jeu, tache_superviseur& superviseur,
                                                     adagraph::mode sortie)
    : tache_affichage_graphique(jeu, superviseur.entree_synchronise_affichage(), sortie,
                                [&superviseur] { superviseur.display_termine(); }) {}

tache_affichage_graphique::tache_affichage_graphique(moteur& jeu,
                                                     sync::entree<bool()>& synchronise_affichage,
                                                     adagraph::mode sortie,
                                                     std::function<void()> fin_affichage)
    : jeu_(jeu),
      synchronise_affichage_(synchronise_affichage),
      fin_affichage_(std::move(fin_affichage)),
      graphique_(sortie) {}

void tache_affichage_graphique::lancer(depart_commun* depart) {
  tache_.lancer(
      "affichage", [this] { corps(); },
      [this] {
        entrees_.fermer();
        if (fin_affichage_) fin_affichage_();
      },
      depart);
}

void tache_affichage_graphique::corps() {
  est_mort_.assign(static_cast<std::size_t>(jeu_.dims.nombre_robots()), false);
  demarrer_.accepter([](bool) {});
  try {
    try {
      dessine();
    } catch (const sync::tache_terminee&) {
      throw;
    } catch (...) {
      p_afficher::put_line_a_part("Exception : affichage");
      repond_sans_dessiner();
    }
  } catch (const sync::tache_terminee&) {
    // The supervisor has ended without the end flag: there are no more turns to draw.
  }
  graphique_.destroy_graph_window();
}

void tache_affichage_graphique::dessine() {
  graphique_.create_sized_graph_window(taille_case * jeu_.dims.largeur_labyrinthe() + marge_fenetre,
                                       taille_case * jeu_.dims.hauteur_labyrinthe() + marge_fenetre,
                                       pixel_xmax_, pixel_ymax_, x_char_, y_char_);
  graphique_.set_window_title("tolveK");
  nb_cases_max_x_ =
      std::min((pixel_xmax_ + 1 - marge_fenetre) / taille_case, jeu_.dims.largeur_labyrinthe());
  nb_cases_max_y_ =
      std::min((pixel_ymax_ + 1 - marge_fenetre) / taille_case, jeu_.dims.hauteur_labyrinthe());
  couleur_robot_ = construit_couleurs_robots(
      construit_couleurs_equipes(jeu_.dims.nombre_equipes()), jeu_.dims.nombre_robots(),
      [this](std::int32_t n) { return jeu_.robots.numero_equipe(n); });
  cases_dessinees_ = cases_dessinees(nb_cases_max_x_, nb_cases_max_y_, couleur_robot_);
  affiche_regles(graphique_, nb_cases_max_x_, nb_cases_max_y_);
  affiche_origine(graphique_, x_char_, y_char_);
  affiche_labyrinthe();
  anciennes_coord_robots_ = t_tableau<t_coordonnees>(jeu_.dims.nombre_robots());
  for (std::int32_t n = 1; n <= jeu_.dims.nombre_robots(); ++n)
    anciennes_coord_robots_[n] = jeu_.robots.coordonnees(n);

  bool fin = false;
  while (!fin) {
    synchronise();  // the robots have been released; the answer is not looked at
    redessine_robots();
    fin = synchronise();  // the turn's time is up
  }
}

void tache_affichage_graphique::affiche_labyrinthe() {
  for (std::int32_t i = 0; i < nb_cases_max_y_; ++i)
    for (std::int32_t j = 0; j < nb_cases_max_x_; ++j)
      dessine_case({j + 1, i + 1}, jeu_.labyrinthe.retourne_case({j + 1, i + 1}));
}

void tache_affichage_graphique::redessine_robots() {
  // The pass's drawings reach the kit's thread together, not one lock and wake-up each.
  adagraph::kit::batch lot(graphique_);
  for (std::int32_t n = 1; n <= jeu_.dims.nombre_robots(); ++n) {
    if (est_mort_[static_cast<std::size_t>(n - 1)]) continue;
    t_coordonnees& ancienne = anciennes_coord_robots_[n];
    // The position is read before the cell the robot left is drawn: a robot moving during the
    // pass is then drawn where it was read, and the next pass redraws that cell, so no robot is
    // left drawn on a cell it has left. Position and energy come from one read of the store.
    const t_donnees_robot robot = jeu_.robots.donnees(n);
    const t_coordonnees position = robot.coordonnees;
    // A robot still on its cell needs one drawing of it, the last one.
    if (ancienne != position) dessine_case(ancienne, jeu_.labyrinthe.retourne_case(ancienne));
    if (robot.energie == 0) {
      // Drawn from a changed copy, where the robot died: its own thread may not have left its
      // wreck yet.
      est_mort_[static_cast<std::size_t>(n - 1)] = true;
      t_case case_tombe = jeu_.labyrinthe.retourne_case(position);
      case_tombe.no_robot = 0;
      if (case_tombe.objet_statique == t_objet_statique::rien)
        case_tombe.objet_statique = t_objet_statique::robot_detruis;
      dessine_case(position, case_tombe);
    } else {
      dessine_case(position, jeu_.labyrinthe.retourne_case(position));
    }
    ancienne = position;
  }
  lot.close();
}

void tache_affichage_graphique::dessine_case(const t_coordonnees& coordonnees,
                                             const t_case& case_affiche) {
  if (!cases_dessinees_.change(coordonnees, case_affiche)) return;
  affiche_case(graphique_, couleur_robot_, pixel_x(coordonnees.x), pixel_y(coordonnees.y),
               case_affiche);
}

bool tache_affichage_graphique::synchronise() {
  const bool fin = synchronise_affichage_.appeler();
  appels_du_tour_ = 1 - appels_du_tour_;
  return fin;
}

void tache_affichage_graphique::repond_sans_dessiner() {
  if (appels_du_tour_ == 1 && synchronise()) return;
  for (;;) {
    synchronise();
    if (synchronise()) return;
  }
}

}  // namespace tolvek
