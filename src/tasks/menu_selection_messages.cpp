/*
 * Lists the kinds of robot message with the action each choice would have, and flips one filter
 * per choice until the exit entry is typed. A flip acts on filtres at once. The result tells
 * whether any flip was made, so it is true even when two of them cancel out.
 */
#include "tasks/menu_selection_messages.hpp"

#include <string>

#include "game/jeu.hpp"
#include "game/p_afficher.hpp"
#include "tasks/lecture_choix.hpp"

namespace tolvek {

namespace {

void affiche_menu(filtres_messages& filtres) {
  const std::string tirets(35, '-');
  p_afficher::put_line(tirets);
  p_afficher::put_line(" SELECTION DES MESSAGES DES ROBOTS ");
  p_afficher::put_line(tirets);
  p_afficher::new_line();
  int numero = 1;
  // Numbers follow the order of genres_message, which the reading of the choice relies on.
  for (t_message_robot genre : genres_message) {
    std::string ligne = " (" + std::to_string(numero++) + ")  ";
    ligne += filtres.est_actif(genre) ? "Desactive" : "Autorise";
    ligne += " le type de message de robots : ";
    ligne += image(genre);
    p_afficher::put_line(ligne);
  }
  p_afficher::put_line(" (" + std::to_string(nombre_genres_message + 1) + ")  Quitte ce menu");
  p_afficher::new_line();
}

}  // namespace

bool menu_selection_messages(filtres_messages& filtres) {
  bool modifie = false;
  for (;;) {
    affiche_menu(filtres);
    const char choix = lit_choix(" Quel est votre choix ? ");
    // With five kinds, '1' to '5' flip a filter, '3' being index 2, and '6' leaves. As one
    // character is read, the exit number must stay a single digit, hence eight kinds at most.
    if (choix >= '1' && choix < '1' + nombre_genres_message) {
      const t_message_robot genre = genres_message[static_cast<std::size_t>(choix - '1')];
      filtres.active_message(genre, !filtres.est_actif(genre));
      modifie = true;
    } else if (choix == '1' + nombre_genres_message) {
      return modifie;
    } else {
      p_afficher::new_line();
      p_afficher::put_line(" Erreur :  Ne saisissez qu'un chiffre");
      p_afficher::new_line();
    }
  }
}

}  // namespace tolvek
