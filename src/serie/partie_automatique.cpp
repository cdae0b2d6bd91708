/*
 * Runs one game from its trace file to its result, in a fixed order: the header is written and the
 * file closed, the data is copied, the engine is built on that copy, the tasks are assembled and
 * launched, and the pilot plays until the end. The engine is the state they share: the tasks, the
 * referee and the pilot work on it, and the result is read from it once the game is over.
 * Everything lives in the locals of one call, apart from the loaded data, the settings and the
 * interruption flag, which are only read.
 */
#include "serie/partie_automatique.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/moteur.hpp"
#include "game/compteur_tour.hpp"
#include "serie/arbitre_fin.hpp"
#include "serie/pilote_partie.hpp"
#include "setup/dialogues.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_statistiques.hpp"

namespace tolvek::serie {

namespace {

using horloge = std::chrono::steady_clock;

// Creates the trace with its header and closes it, as the interactive dialogue does; the game's
// user interface part reopens it.
void cree_trace(const reglages_partie& r, const t_nom_fichier& nom) {
  p_afficher::fichier_texte fichier;
  try {
    p_afficher::create(fichier, nom.nom(), r.entrees);
    {
      // What a trace is written with: games of a series write their headers side by side.
      p_afficher::zone_reservee zone;
      ecrit_entete_trace(fichier, nom, r.nom_labyrinthe, r.nom_robots, date_du_jour(),
                         r.bloc_cerveaux);
      // Flushed while still open, so a write failure leaves it open and the header is deleted.
      p_afficher::flush(fichier);
    }
    p_afficher::close(fichier);
  } catch (const p_afficher::erreur_fichier& e) {
    // Removal depends on the file being still open; when it is not, whatever stands under that
    // name is left alone.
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
    // The file errors of the second close and of the removal are dropped, so the caller gets the
    // text of the first failure.
    throw trace_impossible(e.what());
  }
}

std::vector<resultat_equipe> resultats_equipes(const donnees_partie& donnees,
                                               const reglages_partie& r, moteur& jeu) {
  std::vector<resultat_equipe> equipes;
  // Team e must land at index e - 1, which the loop over the robots relies on.
  for (std::int32_t e = 1; e <= donnees.dims->nombre_equipes(); ++e)
    equipes.push_back({.numero = e,
                       .nom = nom_equipe(e),
                       .robots_depart = donnees.nombre_robots_initial[e],
                       .survivants = jeu.scores.nombre_robots(e),
                       .destructions = jeu.scores.score_equipe(e),
                       .tour_dernier_mort = std::nullopt,
                       .cerveau = static_cast<std::size_t>(e) <= r.noms_cerveaux.size()
                                      ? r.noms_cerveaux[static_cast<std::size_t>(e - 1)]
                                      : std::string("regle fixe"),
                       .echecs_cerveau = jeu.echecs.nombre(e)});
  // Keeps the highest non-zero duration per team: robots with 5, 0 and 9 give 9, and a team with
  // only zeros keeps nullopt.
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
  acces_compteur compteur;
  moteur jeu(*donnees.dims, *copie_jeu.labyrinthe, copie_jeu.robots, donnees.nombre_robots_initial,
             r.trace.has_value(), nom_trace, r.graine, compteur);
  jeu.cerveaux = r.cerveaux;
  jeu.ordre_fixe = r.ordre_fixe;
  assemblage_partie partie(jeu, durees{.tour = r.duree_tour});
  arbitre_fin arbitre(jeu, r.tours, interruption);
  // The lambda holds a reference, so the referee has to exist until the last turn is decided.
  partie.superviseur().definir_arret_automatique([&arbitre] { return arbitre.dernier_tour(); });
  tache_statistiques statistiques(jeu, durees{}, {.pauses = false, .titre = r.titre});
  std::unique_ptr<tache_affichage_graphique> affichage;
  if (r.fenetre) affichage = std::make_unique<tache_affichage_graphique>(jeu, partie.superviseur());
  partie.lancer({.statistiques = &statistiques, .affichage = affichage.get()});
  // Splits the two durations: trace creation, copying and launching count as setting up, the rest
  // as play.
  const auto lancee = horloge::now();

  pilote_partie pilote(partie, statistiques, affichage.get(), arbitre);
  pilote.joue(r.messages, r.statistiques);
  // Has to come before the scores are read, as the game's threads may still change them.
  partie.attendre_fin();

  resultat_partie resultat;
  resultat.numero = r.numero;
  resultat.graine = r.graine;
  // The stop turn is not played, and the counter is not moved past it.
  resultat.tours = static_cast<std::int64_t>(compteur.valeur() - 1);
  resultat.cause = arbitre.cause();
  resultat.equipes = resultats_equipes(donnees, r, jeu);
  // The pilot closes the trace after its end block, so one still open lacks a proper end; no trace
  // asked for counts as complete.
  resultat.trace_complete =
      !r.trace || (!jeu.fichier_tracage.a_echoue() && !jeu.fichier_tracage.est_ouvert());
  resultat.mise_en_place = lancee - debut;
  resultat.jeu = horloge::now() - lancee;
  return resultat;
}

}  // namespace tolvek::serie
