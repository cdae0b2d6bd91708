/*
 * Runs one opening of the main menu, then brings the game's tasks into line with the state it
 * leaves. Choices that change an option edit etat or jeu.filtres; the tasks hear of it after the
 * loop, when the turn duration, the pause and the display state are sent together. Before the game
 * has started nothing is sent, and the options wait in etat until demarre_partie uses them. During
 * a game the tasks are held before the menu is printed, and the last pause call replaces that hold
 * with etat_pause.
 */
#include "tasks/menu_principal.hpp"

#include <string>

#include "formats/format_trace.hpp"
#include "game/console.hpp"
#include "game/jeu.hpp"
#include "game/p_afficher.hpp"
#include "game/vitesses.hpp"
#include "tasks/lecture_choix.hpp"
#include "tasks/menu_selection_messages.hpp"

namespace tolvek {

namespace {

constexpr std::string_view invite_choix = " Quel est votre choix ? ";

void affiche_menu(const etat_interface& etat) {
  const std::string tirets(57, '-');
  p_afficher::put_line(tirets);
  p_afficher::put_line("                     MENU PRINCIPAL");
  p_afficher::put_line(tirets);
  p_afficher::new_line();
  p_afficher::put_line(" (1)  Demarre la partie");
  p_afficher::put_line(" (2)  Quitte le jeu");
  p_afficher::put_line(etat.etat_statistiques ? " (3)  Interdit l'affichage des statistiques"
                                              : " (3)  Autorise l'affichage des statistiques");
  p_afficher::put_line(etat.etat_mode_debug ? " (4)  Desactive le mode debug"
                                            : " (4)  Active le mode debug");
  p_afficher::put_line(" (5)  Selectionne les messages des robots a afficher");
  p_afficher::put_line(" (6)  Aide sur les touches \"or menu\"");
  p_afficher::put_line(" (7)  Quitte le menu principal");
  p_afficher::new_line();
}

// Anything but o or n asks again, so a slip of the finger neither leaves the program nor cancels
// the request.
bool confirme_quitter() {
  for (;;) {
    const char choix = lit_choix(" Est-vous sur de quitter le jeu (o/n) ? ");
    if (choix == 'o' || choix == 'O') return true;
    if (choix == 'n' || choix == 'N') return false;
    p_afficher::new_line();
    p_afficher::put_line(" Erreur : repondez seulement par n ou o");
  }
}

void bascule_mode_debug(etat_interface& etat) {
  etat.etat_mode_debug = !etat.etat_mode_debug;
  if (etat.etat_mode_debug) {
    p_afficher::put_line("Mode debug enclenche");
    etat.etat_pause = true;
    // The speed must be saved before it is overwritten. With index 3, switching on stores 3 and
    // sets vitesse_max, and switching off brings 3 back, whatever speed was set in between.
    etat.indice_vitesse_copie = etat.indice_vitesse;
    etat.indice_vitesse = vitesse_max;
  } else {
    etat.etat_pause = false;
    etat.indice_vitesse = etat.indice_vitesse_copie;
    p_afficher::put_line("Mode debug declenche");
  }
}

void affiche_aide_touches() {
  for (std::string_view ligne : aide_mode_debug) p_afficher::put_line(ligne);
  p_afficher::new_line();
  for (std::string_view ligne : aide_mode_normal) p_afficher::put_line(ligne);
  p_afficher::put_line("   Appuyez sur la touche <ENTER>");
  p_afficher::skip_line();
}

}  // namespace

bool menu_principal(moteur& jeu, taches_pilotees& taches, etat_interface& etat) {
  bool modif_options_jeu = false;
  bool fin_partie = false;
  bool demarrer = false;
  // Before the start there is nothing to hold, so no task is called.
  if (etat.jeu_demarre) {
    taches.pause(true);
    taches.active_affichage(false);
  }
  for (bool quitter_menu = false; !quitter_menu;) {
    affiche_menu(etat);
    // A choice closes the menu unless its case says otherwise: the help, a refused exit and an
    // unknown character put this back to false and the menu is shown again.
    quitter_menu = true;
    switch (lit_choix(invite_choix)) {
      case '1':
        // In a game already started this choice just closes the menu, and the game resumes with
        // the calls after the loop.
        demarrer = !etat.jeu_demarre;
        break;
      case '2':
        fin_partie = confirme_quitter();
        quitter_menu = fin_partie;
        break;
      case '3':
        etat.etat_statistiques = !etat.etat_statistiques;
        modif_options_jeu = true;
        break;
      case '4':
        bascule_mode_debug(etat);
        modif_options_jeu = true;
        break;
      case '5':
        // Overwriting the flag loses nothing: the choices that set it also end the loop, so it is
        // still false here.
        modif_options_jeu = menu_selection_messages(jeu.filtres);
        break;
      case '6':
        affiche_aide_touches();
        quitter_menu = false;
        break;
      case '7':
        break;
      default:
        p_afficher::new_line();
        p_afficher::put_line(" Erreur :  Ne saisissez qu'un chiffre");
        p_afficher::new_line();
        quitter_menu = false;
        break;
    }
  }
  // The game runs from here on, and the supervisor calls below may each take a whole turn: a key
  // typed meanwhile must wait unechoed for the key poll, as during the game.
  if (!fin_partie && (demarrer || etat.jeu_demarre)) console::passe_en_mode_touche();
  // This sets jeu_demarre, so the block below runs as well and sends the settings again. The
  // option block is not written twice, because modif_options_jeu is still false when choice 1 ends
  // the loop.
  if (demarrer) demarre_partie(jeu, taches, etat);
  // Also runs after a confirmed exit, so the hold placed on opening does not outlast the menu
  // unless etat_pause asks for it.
  if (etat.jeu_demarre) {
    if (jeu.active_tracage && modif_options_jeu) affiche_options(jeu, etat.etat_statistiques);
    taches.change_duree_tour(tab_vitesses(etat.indice_vitesse));
    taches.pause(etat.etat_pause);
    taches.active_affichage(etat.etat_statistiques);
  }
  return fin_partie;
}

void demarre_partie(moteur& jeu, taches_pilotees& taches, etat_interface& etat) {
  if (jeu.active_tracage) affiche_options(jeu, etat.etat_statistiques);
  taches.demarrer_statistiques(false);
  taches.active_affichage(etat.etat_statistiques);
  taches.demarrer_arreter(false);
  taches.change_duree_tour(tab_vitesses(etat.indice_vitesse));
  // In debug mode the game begins held.
  taches.pause(etat.etat_mode_debug);
  // Set last: if a call above raises, the state still says that the game has not started.
  etat.jeu_demarre = true;
}

void affiche_options(moteur& jeu, bool etat_statistiques) {
  format_trace::options options{.ligne = 0, .statistiques = etat_statistiques, .messages = {}};
  for (const t_message_robot genre : genres_message)
    options.messages[genre] = jeu.filtres.est_actif(genre);
  const std::vector<std::string> lignes = format_trace::lignes_options(options);
  // Held until the function returns, flush included, so the block is written in one piece. The
  // lines are prepared beforehand to keep the reservation short.
  p_afficher::zone_reservee zone;
  p_afficher::fichier_texte& trace = jeu.fichier_tracage;
  for (const std::string& ligne : lignes) p_afficher::put_line_dans_zone_reserv(trace, ligne);
  p_afficher::flush(trace);
}

}  // namespace tolvek
