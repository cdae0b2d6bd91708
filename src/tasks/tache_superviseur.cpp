#include "tasks/tache_superviseur.hpp"

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "formats/format_trace.hpp"
#include "game/p_afficher.hpp"

namespace tolvek {

tache_superviseur::tache_superviseur(moteur& jeu, sync::entree_par_tour& demande_tour,
                                     std::vector<t_tache_robot*> robots, const durees& temps)
    : jeu_(jeu), temps_(temps), demande_tour_(demande_tour), robots_(std::move(robots)) {
  if (robots_.size() != static_cast<std::size_t>(jeu_.dims.nombre_robots()))
    throw std::invalid_argument("superviseur: " + std::to_string(robots_.size()) + " robots pour " +
                                std::to_string(jeu_.dims.nombre_robots()));
}

void tache_superviseur::definir_arret_automatique(std::function<bool()> arret) {
  arret_automatique_ = std::move(arret);
}

void tache_superviseur::lancer(depart_commun* depart) {
  tache_.lancer(
      "superviseur", [this] { corps(); },
      [this] {
        // Nobody may wait for a supervisor that is gone: robots, display and user interface
        // get tache_terminee from their next call.
        entrees_.fermer();
        demande_tour_.fermer();
      },
      depart);
}

void tache_superviseur::synchronise_affichage(bool arret) {
  while (!display_fini_) {
    if (entrees_.attendre(synchronise_affichage_, display_termine_) == 0) {
      synchronise_affichage_.accepter([arret] { return arret; });
      return;
    }
    display_termine_.accepter([this] { display_fini_ = true; });
  }
}

void tache_superviseur::ecrit_entete_tour() {
  // Printed as a natural: beyond 2147483647 turns this raises erreur_intervalle.
  const naturel numero = verifie_naturel(static_cast<std::int64_t>(jeu_.compteur.valeur()));
  p_afficher::fichier_texte& trace = jeu_.fichier_tracage;
  const std::vector<std::string> lignes = format_trace::lignes_entete_tour(numero);
  p_afficher::zone_reservee zone;
  for (const std::string& ligne : lignes) p_afficher::put_line_dans_zone_reserv(trace, ligne);
  // One flush per turn: a game killed in the middle still leaves every finished turn on disk.
  p_afficher::flush(trace);
}

void tache_superviseur::corps() {
  bool etat_pause = false;
  bool etat_fin = false;
  std::chrono::nanoseconds duree_tour = temps_.tour;
  const std::chrono::nanoseconds duree_pause = temps_.pause;
  const bool en_relais = demande_tour_.mode() == sync::entree_par_tour::reveil::relais;

  // A robot whose thread has already ended on a failure has closed its entries; it is withdrawn
  // from the turn entry, so the game goes on without it.
  const auto demarre_robots = [this](bool arret) {
    for (t_tache_robot* robot : robots_) {
      try {
        robot->demarrer(arret);
      } catch (const sync::tache_terminee&) {
      }
    }
  };

  demarrer_arreter_.accepter([&](bool arret) { etat_fin = arret; });
  if (etat_fin) {
    demarre_robots(true);
    synchronise_affichage(true);
    synchronise_affichage(true);
    return;
  }
  demarre_robots(false);

  while (true) {
    // Control poll: at most one control call, never a wait for one.
    while (true) {
      switch (entrees_.presente(demarrer_arreter_, pause_, change_duree_tour_)) {
        case 0:
          demarrer_arreter_.accepter_si_present([&](bool arret) { etat_fin = arret; });
          break;
        case 1:
          pause_.accepter_si_present([&](bool etat) { etat_pause = etat; });
          break;
        case 2:
          change_duree_tour_.accepter_si_present(
              [&](std::chrono::nanoseconds duree) { duree_tour = duree; });
          break;
        default:
          break;
      }
      if (!etat_pause) break;
      std::this_thread::sleep_for(duree_pause);
    }
    if (!etat_fin && arret_automatique_ && arret_automatique_()) etat_fin = true;

    const auto date_fin_attente = std::chrono::steady_clock::now() + duree_tour;
    if (en_relais) {
      // The turn's robots play one after another once released, and the round ends with the
      // last: the header comes before all of their lines, and after all of the turn before's.
      if (jeu_.active_tracage) ecrit_entete_tour();
      demande_tour_.repondre_a_tous(etat_fin);
    } else {
      demande_tour_.repondre_a_tous(etat_fin);
      if (jeu_.active_tracage) ecrit_entete_tour();
    }
    synchronise_affichage(false);
    std::this_thread::sleep_until(date_fin_attente);
    synchronise_affichage(etat_fin);
    if (etat_fin) return;
    jeu_.compteur.incremente();
  }
}

}  // namespace tolvek
