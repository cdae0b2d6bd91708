#include "tasks/tache_interface_utilisateur.hpp"

#include <string>
#include <thread>

#include "formats/format_trace.hpp"
#include "game/console.hpp"
#include "game/p_afficher.hpp"
#include "tasks/menu_principal.hpp"

namespace tolvek {

namespace {

void affiche_bloc(std::string_view ligne) {
  p_afficher::zone_reservee zone;
  p_afficher::put_line_dans_zone_reserv(ligne);
}

template <std::size_t N>
void affiche_bloc(const std::array<std::string_view, N>& lignes) {
  p_afficher::zone_reservee zone;
  for (std::string_view ligne : lignes) p_afficher::put_line_dans_zone_reserv(ligne);
}

}  // namespace

const std::array<std::string_view, 7> aide_mode_normal = {" Touches accessibles(mode normal):",
                                                          "",
                                                          "   M ->   Affiche le menu",
                                                          "   P ->   change l'etat de la pause",
                                                          "   + ->   Augmente la vitesse du jeu",
                                                          "   - ->   Diminue la vitesse du jeu",
                                                          ""};

const std::array<std::string_view, 6> aide_mode_debug = {
    " Touches accessibles(mode debug):",   "",
    "   M        ->  Affiche le menu",     "   C        ->  Visualise/Modifie les caract-",
    "                erisques des robots", "   <espace> ->  Avance d'un tour"};

tache_interface_utilisateur::tache_interface_utilisateur(moteur& jeu, taches_pilotees& taches,
                                                         const durees& temps)
    : jeu_(jeu), taches_(taches), temps_(temps) {}

void tache_interface_utilisateur::lancer(depart_commun* depart) {
  tache_.lancer(
      "utilisateur", [this] { corps(); }, [this] { apres_fin(); }, depart);
}

void tache_interface_utilisateur::corps() {
  initialise_options_.accepter([this](bool active_statistique, bool active_mode_debug,
                                      const t_tab_activation_message& tab_filtres_messages) {
    etat_.etat_statistiques = active_statistique;
    etat_.etat_mode_debug = active_mode_debug;
    for (t_message_robot genre : genres_message)
      jeu_.filtres.active_message(genre, tab_filtres_messages[genre]);
  });
  if (jeu_.active_tracage) p_afficher::open_append(jeu_.fichier_tracage, jeu_.nom_fichier_tracage);
  etat_.etat_pause = etat_.etat_mode_debug;
  demarre_taches();
  date_fin_attente_ = std::chrono::steady_clock::now() + temps_.test_fin;
  try {
    boucle_principale();
  } catch (const console::fin_entree&) {
    // The user can answer nothing more: the game ends as if leaving had been confirmed.
  } catch (const superviseur_absent&) {
    // No turn can be played any more; the game ends with what it has.
  }
  sequence_fin();
}

void tache_interface_utilisateur::demarre_taches() {
  while (robots_demarres_ < taches_.nombre_robots()) taches_.demarrer_robot(++robots_demarres_);
  if (!affichage_demarre_) {
    affichage_demarre_ = true;
    taches_.demarrer_affichage();
  }
}

void tache_interface_utilisateur::boucle_principale() {
  for (;;) {
    char choix = '\0';
    if (etat_.jeu_demarre && !attend_touche(choix)) return;
    if (!etat_.jeu_demarre || choix == 'M' || choix == 'm') {
      if (menu_principal(jeu_, taches_, etat_)) return;
    } else if (etat_.etat_mode_debug) {
      touche_debug(choix);
    } else {
      touche_normale(choix);
    }
  }
}

bool tache_interface_utilisateur::attend_touche(char& choix) {
  bool caractere_present = false;
  do {
    caractere_present = p_afficher::get_immediate(choix);
    const auto maintenant = std::chrono::steady_clock::now();
    if (maintenant >= date_fin_attente_) {
      // With the fixed order the supervisor ends the game itself, at a turn the clock has no say
      // in; the end of its thread is seen below.
      if (!jeu_.ordre_fixe && fin_partie()) return false;
      date_fin_attente_ = maintenant + temps_.test_fin;
    } else {
      std::this_thread::sleep_for(temps_.touche);
    }
    // The supervisor never ends before the stop unless it failed; no turn comes any more then.
    if (taches_.superviseur_termine()) throw superviseur_absent();
  } while (!caractere_present);
  return true;
}

bool tache_interface_utilisateur::fin_partie() {
  std::int32_t equipes_en_vie = 0;
  for (std::int32_t equipe = 1; equipe <= jeu_.dims.nombre_equipes(); ++equipe)
    if (jeu_.scores.nombre_robots(equipe) > 0) ++equipes_en_vie;
  return equipes_en_vie < 2;
}

void tache_interface_utilisateur::touche_debug(char choix) {
  if (choix == 'C' || choix == 'c') {
    taches_.menu_debug_caracteristiques(etat_.etat_statistiques);
  } else if (choix == ' ') {
    taches_.pause(false);
    taches_.pause(true);
  } else {
    affiche_bloc(aide_mode_debug);
  }
}

void tache_interface_utilisateur::touche_normale(char choix) {
  if (choix == 'P' || choix == 'p') {
    etat_.etat_pause = !etat_.etat_pause;
    taches_.pause(etat_.etat_pause);
    affiche_bloc(etat_.etat_pause ? "Pause active" : "Pause desactive");
  } else if (choix == '+') {
    plus_vite();
  } else if (choix == '-') {
    moins_vite();
  } else {
    affiche_bloc(aide_mode_normal);
  }
}

void tache_interface_utilisateur::plus_vite() {
  const changement_vitesse pas = augmente_vitesse(etat_.indice_vitesse);
  if (pas.change) taches_.change_duree_tour(tab_vitesses(etat_.indice_vitesse));
  affiche_bloc(pas.ligne);
}

void tache_interface_utilisateur::moins_vite() {
  const changement_vitesse pas = diminue_vitesse(etat_.indice_vitesse);
  if (pas.change) taches_.change_duree_tour(tab_vitesses(etat_.indice_vitesse));
  affiche_bloc(pas.ligne);
}

void tache_interface_utilisateur::sequence_fin() {
  fin_commencee_ = true;
  // The game is over: a kill from here on still lets the rankings and the end block reach the
  // trace, and the program dies of it once they are written.
  console::termine_en_ordre_sur_signal();
  try {
    if (etat_.jeu_demarre) taches_.pause(false);
    taches_.demarrer_arreter(true);
  } catch (const superviseur_absent&) {
    // Already gone: its robots and the display have nothing more to wait for from it.
  }
  taches_.demarrer_statistiques(true);
  taches_.demarrer_statistiques(true);
  // Not open only when reopening it failed, and then there is nothing to end.
  if (jeu_.active_tracage && jeu_.fichier_tracage.est_ouvert()) {
    // The last turn's header, and robot lines held back by the rankings, are still to come;
    // they all precede the supervisor's end, and the file must stay open for them.
    taches_.attendre_fin_superviseur();
    const std::vector<std::string> lignes = format_trace::lignes_fin();
    {
      p_afficher::zone_reservee zone;
      p_afficher::fichier_texte& trace = jeu_.fichier_tracage;
      for (const std::string& ligne : lignes) p_afficher::put_line_dans_zone_reserv(trace, ligne);
      p_afficher::flush(trace);
    }
    p_afficher::close(jeu_.fichier_tracage);
  }
}

void tache_interface_utilisateur::apres_fin() {
  entrees_.fermer();
  if (fin_commencee_) return;
  // The body failed before the end: the other threads still wait for this one to release and
  // stop them, so do it without the console, as far as they are there to answer.
  try {
    demarre_taches();
  } catch (...) {
  }
  try {
    sequence_fin();
  } catch (...) {
  }
}

}  // namespace tolvek
