#include "setup/partie.hpp"

#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "engine/gen_booleen.hpp"
#include "engine/moteur.hpp"
#include "engine/t_tache_robot.hpp"
#include "game/compteur_tour.hpp"
#include "game/depart_commun.hpp"
#include "game/manque_de_threads.hpp"
#include "sync/entree.hpp"
#include "tasks/menu_debug_caracteristiques.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_interface_utilisateur.hpp"
#include "tasks/tache_statistiques.hpp"
#include "tasks/tache_superviseur.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek {

namespace {

// The engine's threads, as the user interface drives them.
class taches_partie : public taches_pilotees {
 public:
  taches_partie(moteur& jeu, std::vector<std::unique_ptr<t_tache_robot>>& robots,
                tache_superviseur& superviseur, tache_statistiques& statistiques,
                tache_affichage_graphique& affichage)
      : jeu_(jeu),
        robots_(robots),
        superviseur_(superviseur),
        statistiques_(statistiques),
        affichage_(affichage) {}

  std::int32_t nombre_robots() const override { return static_cast<std::int32_t>(robots_.size()); }
  bool superviseur_termine() const override { return superviseur_.terminee(); }
  // The user-interface thread joins the supervisor before the game run does; the game run's
  // join comes after the user-interface thread has ended, so the two never overlap.
  void attendre_fin_superviseur() override { superviseur_.attendre_fin(); }

 private:
  void appel_demarrer_robot(std::int32_t numero) override {
    robots_.at(static_cast<std::size_t>(numero - 1))->demarrer(false);
  }
  void appel_demarrer_affichage() override { affichage_.demarrer(false); }
  void appel_demarrer_arreter(bool arret) override { superviseur_.demarrer_arreter(arret); }
  void appel_pause(bool etat) override { superviseur_.pause(etat); }
  void appel_change_duree_tour(std::chrono::nanoseconds duree) override {
    superviseur_.change_duree_tour(duree);
  }
  void appel_demarrer_statistiques(bool arret) override { statistiques_.demarrer(arret); }
  void appel_active_affichage(bool etat) override { statistiques_.active_affichage(etat); }
  void appel_menu_debug_caracteristiques(bool etat_statistiques) override {
    ::tolvek::menu_debug_caracteristiques(jeu_, statistiques_, etat_statistiques);
  }

  moteur& jeu_;
  std::vector<std::unique_ptr<t_tache_robot>>& robots_;
  tache_superviseur& superviseur_;
  tache_statistiques& statistiques_;
  tache_affichage_graphique& affichage_;
};

}  // namespace

bool partie(const dimensions& dims, t_labyrinthe& labyrinthe, t_tab_donnees_robots& robots,
            const t_tab_nombre_robots_equipe& nombre_robots_initial,
            const options_partie& options) {
  moteur jeu(dims, labyrinthe, robots, nombre_robots_initial, options.active_tracage,
             options.nom_fichier_tracage, gen_booleen::graine_horloge(), compteur_tour::acces());
  // Outlives every thread below: they all wait on it before their first step.
  depart_commun depart;

  tache_superviseur superviseur(jeu);
  // Created in index order, so robot thread k drives row k of the robot table.
  std::vector<std::unique_ptr<t_tache_robot>> taches_robots;
  std::vector<t_tache_robot*> tab_taches_robot;
  for (std::int32_t numero = 1; numero <= dims.nombre_robots(); ++numero) {
    taches_robots.push_back(
        std::make_unique<t_tache_robot>(jeu, numero, superviseur.entree_demande_tour()));
    tab_taches_robot.push_back(taches_robots.back().get());
  }
  superviseur.definir_robots(tab_taches_robot);
  tache_statistiques statistiques(jeu);
  tache_affichage_graphique affichage(jeu, superviseur);
  taches_partie taches(jeu, taches_robots, superviseur, statistiques, affichage);
  tache_interface_utilisateur interface_utilisateur(jeu, taches);

  // No thread does anything until all of them exist. When one cannot be created (no memory
  // for its stack, or no thread left in the system), those already created are sent back
  // untouched and joined as the objects go, and the shortage is reported like any other.
  try {
    interface_utilisateur.lancer(&depart);
    superviseur.lancer(&depart);
    statistiques.lancer(&depart);
    affichage.lancer(&depart);
    for (auto& robot : taches_robots) robot->lancer(&depart);
  } catch (const std::system_error&) {
    // The limit is read while the threads already created still exist.
    const manque_de_threads manque;
    depart.abandonner();
    throw manque;
  } catch (const std::bad_alloc&) {
    depart.abandonner();
    throw;
  }
  depart.partir();

  try {
    interface_utilisateur.initialise_options(options.active_statistique, options.active_debug,
                                             options.filtre_messages);
  } catch (const sync::tache_terminee&) {
    // The user interface failed before taking the options; it has stopped the others itself.
  }

  interface_utilisateur.attendre_fin();
  superviseur.attendre_fin();
  // A supervisor that failed before its start calls leaves robots waiting for their second
  // start: give it to every robot still running. A robot that ends instead closes its entry,
  // which ends the call.
  for (auto& robot : taches_robots) {
    if (robot->terminee()) continue;
    try {
      robot->demarrer(true);
    } catch (const sync::tache_terminee&) {
    }
  }
  for (auto& robot : taches_robots) robot->attendre_fin();
  affichage.attendre_fin();
  statistiques.attendre_fin();
  // A trace still open never got its end block: the user interface failed before writing it.
  return !options.active_tracage ||
         (!jeu.fichier_tracage.a_echoue() && !jeu.fichier_tracage.est_ouvert());
}

}  // namespace tolvek
