#include "setup/partie.hpp"

#include <cstdint>
#include <iostream>

#include "engine/gen_booleen.hpp"
#include "engine/moteur.hpp"
#include "game/compteur_tour.hpp"
#include "sync/entree.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/menu_debug_caracteristiques.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_interface_utilisateur.hpp"
#include "tasks/tache_statistiques.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek {

namespace {

// The engine's threads, as the user interface drives them.
class taches_partie : public taches_pilotees {
 public:
  taches_partie(assemblage_partie& partie, tache_statistiques& statistiques,
                tache_affichage_graphique& affichage)
      : jeu_(partie.jeu()),
        partie_(partie),
        superviseur_(partie.superviseur()),
        statistiques_(statistiques),
        affichage_(affichage) {}

  std::int32_t nombre_robots() const override { return partie_.nombre_robots(); }
  bool superviseur_termine() const override { return superviseur_.terminee(); }
  // The user-interface thread joins the supervisor before the game run does; the game run's
  // join comes after the user-interface thread has ended, so the two never overlap.
  void attendre_fin_superviseur() override { superviseur_.attendre_fin(); }

 private:
  void appel_demarrer_robot(std::int32_t numero) override { partie_.robot(numero).demarrer(false); }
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
  assemblage_partie& partie_;
  tache_superviseur& superviseur_;
  tache_statistiques& statistiques_;
  tache_affichage_graphique& affichage_;
};

}  // namespace

bool partie(const dimensions& dims, t_labyrinthe& labyrinthe, t_tab_donnees_robots& robots,
            const t_tab_nombre_robots_equipe& nombre_robots_initial,
            const options_partie& options) {
  const std::uint64_t graine = options.reproduire.graine.value_or(gen_booleen::graine_horloge());
  moteur jeu(dims, labyrinthe, robots, nombre_robots_initial, options.active_tracage,
             options.nom_fichier_tracage, graine, compteur_tour::acces());
  jeu.cerveaux = options.cerveaux;
  jeu.ordre_fixe = options.reproduire.ordre_fixe;
  if (options.reproduire.demandee()) std::cout << " Graine de la partie : " << graine << std::endl;
  assemblage_partie assemblage(jeu);
  // The clock must not choose the last turn: the supervisor stops at the poll after the one
  // that first sees fewer than two teams, so the robots destroyed last still leave their wrecks.
  if (jeu.ordre_fixe)
    assemblage.superviseur().definir_arret_automatique([&jeu, vue = false]() mutable {
      std::int32_t equipes = 0;
      for (std::int32_t e = 1; e <= jeu.dims.nombre_equipes(); ++e)
        if (jeu.scores.nombre_robots(e) > 0) ++equipes;
      if (equipes >= 2) return false;
      if (vue) return true;
      vue = true;
      return false;
    });
  tache_statistiques statistiques(jeu);
  tache_affichage_graphique affichage(jeu, assemblage.superviseur());
  taches_partie taches(assemblage, statistiques, affichage);
  tache_interface_utilisateur interface_utilisateur(jeu, taches);
  assemblage.lancer({.interface_utilisateur = &interface_utilisateur,
                     .statistiques = &statistiques,
                     .affichage = &affichage});

  try {
    interface_utilisateur.initialise_options(options.active_statistique, options.active_debug,
                                             options.filtre_messages);
  } catch (const sync::tache_terminee&) {
    // The user interface failed before taking the options; it has stopped the others itself.
  }

  assemblage.attendre_fin();
  // A trace still open never got its end block: the user interface failed before writing it.
  return !options.active_tracage ||
         (!jeu.fichier_tracage.a_echoue() && !jeu.fichier_tracage.est_ouvert());
}

}  // namespace tolvek
