#include "serie/partie_automatique.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "engine/moteur.hpp"
#include "engine/t_tache_robot.hpp"
#include "game/compteur_tour.hpp"
#include "game/depart_commun.hpp"
#include "serie/arbitre_fin.hpp"
#include "serie/pilote_partie.hpp"
#include "setup/dialogues.hpp"
#include "sync/entree.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_statistiques.hpp"
#include "tasks/tache_superviseur.hpp"

namespace tolvek::serie {

namespace {

using horloge = std::chrono::steady_clock;

// Creates the trace with its header and closes it, as the interactive dialogue does; the game's
// user interface part reopens it.
void cree_trace(const reglages_partie& r, const t_nom_fichier& nom) {
  p_afficher::fichier_texte fichier;
  try {
    p_afficher::create(fichier, nom.nom(), r.entrees);
    // Games of a series write their headers side by side: the guard keeps each file's unflushed
    // state to the one thread holding it.
    p_afficher::zone_reservee zone;
    ecrit_entete_trace(fichier, nom, r.nom_labyrinthe, r.nom_robots, date_du_jour());
    p_afficher::flush(fichier);
    p_afficher::close(fichier);
  } catch (const p_afficher::erreur_fichier& e) {
    if (fichier.est_ouvert()) {
      try {
        p_afficher::close(fichier);
      } catch (const p_afficher::erreur_fichier&) {
      }
      // Only a file of our own making goes, never a device the name leads to.
      std::error_code ignore;
      if (std::filesystem::is_regular_file(nom.nom(), ignore))
        std::filesystem::remove(nom.nom(), ignore);
    }
    throw trace_impossible(e.what());
  }
}

std::vector<resultat_equipe> resultats_equipes(const donnees_partie& donnees, moteur& jeu) {
  std::vector<resultat_equipe> equipes;
  for (std::int32_t e = 1; e <= donnees.dims->nombre_equipes(); ++e)
    equipes.push_back({.numero = e,
                       .nom = nom_equipe(e),
                       .robots_depart = donnees.nombre_robots_initial[e],
                       .survivants = jeu.scores.nombre_robots(e),
                       .destructions = jeu.scores.score_equipe(e),
                       .tour_dernier_mort = std::nullopt});
  for (std::int32_t n = 1; n <= donnees.dims->nombre_robots(); ++n) {
    const naturel tour = jeu.scores.duree_existence(n);
    if (tour == 0) continue;
    auto& dernier =
        equipes[static_cast<std::size_t>(jeu.robots.numero_equipe(n) - 1)].tour_dernier_mort;
    dernier = std::max<std::int64_t>(dernier.value_or(0), tour);
  }
  return equipes;
}

}  // namespace

resultat_partie joue_partie(const donnees_partie& donnees, const reglages_partie& r,
                            const std::atomic<bool>& interruption) {
  const auto debut = horloge::now();
  t_nom_fichier nom_trace;
  if (r.trace) {
    nom_trace.ecrit(*r.trace);
    cree_trace(r, nom_trace);
  }
  copie_partie copie_jeu = copie(donnees);
  const dimensions& dims = *donnees.dims;
  acces_compteur compteur;
  moteur jeu(dims, *copie_jeu.labyrinthe, copie_jeu.robots, donnees.nombre_robots_initial,
             r.trace.has_value(), nom_trace, r.graine, compteur);
  // Outlives every thread below: they all wait on it before their first step.
  depart_commun depart;

  tache_superviseur superviseur(jeu, durees{.tour = r.duree_tour});
  // Created in index order, so robot thread k drives row k of the robot table.
  std::vector<std::unique_ptr<t_tache_robot>> robots;
  std::vector<t_tache_robot*> tab_taches_robot;
  for (std::int32_t numero = 1; numero <= dims.nombre_robots(); ++numero) {
    robots.push_back(
        std::make_unique<t_tache_robot>(jeu, numero, superviseur.entree_demande_tour()));
    tab_taches_robot.push_back(robots.back().get());
  }
  superviseur.definir_robots(tab_taches_robot);
  arbitre_fin arbitre(jeu, r.tours, interruption);
  superviseur.definir_arret_automatique([&arbitre] { return arbitre.dernier_tour(); });
  tache_statistiques statistiques(jeu, durees{}, {.pauses = false, .titre = r.titre});
  std::unique_ptr<tache_affichage_graphique> affichage;
  if (r.fenetre) affichage = std::make_unique<tache_affichage_graphique>(jeu, superviseur);

  // No thread does anything until all of them exist; when one cannot be created, those already
  // created are sent back untouched and joined as the objects go.
  try {
    superviseur.lancer(&depart);
    statistiques.lancer(&depart);
    if (affichage) affichage->lancer(&depart);
    for (auto& robot : robots) robot->lancer(&depart);
  } catch (const std::system_error&) {
    depart.abandonner();
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    depart.abandonner();
    throw;
  }
  depart.partir();
  const auto lancee = horloge::now();

  pilote_partie pilote(jeu, robots, superviseur, statistiques, affichage.get(), arbitre);
  pilote.joue(r.messages, r.statistiques);

  // A supervisor that failed before its start calls leaves robots waiting for their second
  // start: give it to every robot still running.
  for (auto& robot : robots) {
    if (robot->terminee()) continue;
    try {
      robot->demarrer(true);
    } catch (const sync::tache_terminee&) {
    }
  }
  for (auto& robot : robots) robot->attendre_fin();
  if (affichage) affichage->attendre_fin();
  statistiques.attendre_fin();

  resultat_partie resultat;
  resultat.numero = r.numero;
  // The stop turn is not played, and the counter is not moved past it.
  resultat.tours = static_cast<std::int64_t>(compteur.valeur() - 1);
  resultat.cause = arbitre.cause();
  resultat.equipes = resultats_equipes(donnees, jeu);
  resultat.trace_complete =
      !r.trace || (!jeu.fichier_tracage.a_echoue() && !jeu.fichier_tracage.est_ouvert());
  resultat.mise_en_place = lancee - debut;
  resultat.jeu = horloge::now() - lancee;
  return resultat;
}

}  // namespace tolvek::serie
