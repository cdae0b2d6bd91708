#include "serie/pilote_partie.hpp"

#include <string>
#include <vector>

#include "formats/format_trace.hpp"
#include "game/p_afficher.hpp"
#include "sync/entree.hpp"
#include "tasks/menu_principal.hpp"

namespace tolvek::serie {

namespace {

// A task that has ended no longer answers; the game goes on without it.
template <class Appel>
void sans_tache_terminee(Appel appel) {
  try {
    appel();
  } catch (const sync::tache_terminee&) {
  }
}

}  // namespace

pilote_partie::pilote_partie(assemblage_partie& partie, tache_statistiques& statistiques,
                             tache_affichage_graphique* affichage, arbitre_fin& arbitre)
    : partie_(partie),
      jeu_(partie.jeu()),
      superviseur_(partie.superviseur()),
      statistiques_(statistiques),
      affichage_(affichage),
      arbitre_(arbitre) {}

void pilote_partie::joue(const t_tab_activation_message& messages, bool statistiques) {
  try {
    demarre(messages, statistiques);
  } catch (const sync::tache_terminee&) {
    // The supervisor is gone: no turn can be played, the game ends with what it has.
  } catch (...) {
    p_afficher::put_line("Exception : utilisateur");
    arbitre_.abandonner();
  }
  termine();
}

void pilote_partie::demarre(const t_tab_activation_message& messages, bool statistiques) {
  for (t_message_robot genre : genres_message) jeu_.filtres.active_message(genre, messages[genre]);
  if (jeu_.active_tracage) p_afficher::open_append(jeu_.fichier_tracage, jeu_.nom_fichier_tracage);
  libere_taches();
  // As the main menu starts a game; the turn duration is the supervisor's from its creation.
  if (jeu_.active_tracage) affiche_options(jeu_, statistiques);
  sans_tache_terminee([&] { statistiques_.demarrer(false); });
  sans_tache_terminee([&] { statistiques_.active_affichage(statistiques); });
  superviseur_demarre_ = true;
  superviseur_.demarrer_arreter(false);
  if (!affichage_) {
    sans_affichage_dit_ = true;
    superviseur_.display_termine();
  }
}

void pilote_partie::libere_taches() {
  // Each robot claims its start cell once released; a robot that is gone has none to claim.
  if (!robots_demarres_) {
    robots_demarres_ = true;
    partie_.demarrer_robots();
  }
  if (affichage_ && !affichage_demarre_) {
    affichage_demarre_ = true;
    sans_tache_terminee([&] { affichage_->demarrer(false); });
  }
}

void pilote_partie::termine() {
  try {
    // After a failure of the start, what was not released yet still waits for it.
    libere_taches();
    if (!superviseur_demarre_) sans_tache_terminee([&] { superviseur_.demarrer_arreter(true); });
    if (!affichage_ && !sans_affichage_dit_) superviseur_.display_termine();
  } catch (...) {
    p_afficher::put_line("Exception : utilisateur");
  }
  // The supervisor ends the game by itself; its last turn's header goes into the trace before
  // the rankings.
  superviseur_.attendre_fin();
  // The first call ends the periodic summary, the second returns once the rankings are printed.
  sans_tache_terminee([&] { statistiques_.demarrer(true); });
  sans_tache_terminee([&] { statistiques_.demarrer(true); });
  try {
    ecrit_fin_de_partie();
  } catch (const p_afficher::erreur_fichier&) {
    p_afficher::put_line("Exception : utilisateur");
  }
}

void pilote_partie::ecrit_fin_de_partie() {
  // Not open when reopening it failed: there is nothing to end.
  if (!jeu_.active_tracage || !jeu_.fichier_tracage.est_ouvert()) return;
  const std::vector<std::string> lignes = format_trace::lignes_fin();
  {
    p_afficher::zone_reservee zone;
    p_afficher::fichier_texte& trace = jeu_.fichier_tracage;
    for (const std::string& ligne : lignes) p_afficher::put_line_dans_zone_reserv(trace, ligne);
    p_afficher::flush(trace);
  }
  p_afficher::close(jeu_.fichier_tracage);
}

}  // namespace tolvek::serie
