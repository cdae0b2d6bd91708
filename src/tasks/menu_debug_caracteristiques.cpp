#include "tasks/menu_debug_caracteristiques.hpp"

#include <optional>
#include <string>
#include <vector>

#include "formats/format_trace.hpp"
#include "game/console.hpp"
#include "game/p_afficher.hpp"
#include "sync/entree.hpp"
#include "tasks/lecture_choix.hpp"

namespace tolvek {
namespace {

namespace pa = p_afficher;

std::string nombre(std::int64_t valeur, int largeur = 0) {
  return pa::es_entier::image(valeur, largeur);
}

// An integer typed on its own line; nothing when the text is not an integer. The rest of the
// line is discarded in both cases.
std::optional<std::int64_t> lit_entier_ligne() {
  std::optional<std::int64_t> valeur;
  try {
    // Text that is not an integer is the one failure caught here. The end of the input must pass
    // through, or the loops that ask again would never finish.
    valeur = pa::es_entier::get();
  } catch (const console::erreur_donnees&) {
  }
  // Needed after a failure too: refused characters left on the line would be read as the answer to
  // the next question.
  pa::skip_line();
  return valeur;
}

void erreur_saisie(std::string_view texte) {
  pa::new_line();
  pa::put_line(texte);
  pa::new_line();
}

// The stored duration stays 0 until the robot is destroyed, then holds the turn of its
// destruction.
bool est_vivant(moteur& jeu, std::int32_t numero_robot) {
  return jeu.scores.duree_existence(numero_robot) == 0;
}

bool un_robot_vivant(moteur& jeu) {
  for (std::int32_t i = 1; i <= jeu.dims.nombre_robots(); ++i)
    if (est_vivant(jeu, i)) return true;
  return false;
}

const std::string tirets_menu(57, '-');

// The new value is stored and, in a traced game, its block written under one console
// reservation, the one every robot line takes: a robot line before the block comes from an
// action that read the old value, one after it from an action that may have read either (it
// started before the store) or the new one. The replay counts on that order.
void change_caracteristique(moteur& jeu, std::int32_t n, format_trace::caracteristique genre,
                            naturel valeur) {
  const auto stocke = [&] {
    switch (genre) {
      case format_trace::caracteristique::energie:
        jeu.robots.energie(n, valeur);
        break;
      case format_trace::caracteristique::force:
        jeu.robots.force(n, valeur);
        break;
      case format_trace::caracteristique::vision:
        jeu.robots.vision(n, valeur);
        break;
      case format_trace::caracteristique::vitesse:
        jeu.robots.vitesse(n, valeur);
        break;
    }
  };
  if (!jeu.active_tracage) {
    stocke();
    return;
  }
  const std::vector<std::string> lignes = format_trace::lignes_modification(
      {.ligne = 0, .numero = n, .genre = genre, .valeur = valeur});
  p_afficher::zone_reservee zone;
  stocke();
  p_afficher::fichier_texte& trace = jeu.fichier_tracage;
  for (const std::string& ligne : lignes) p_afficher::put_line_dans_zone_reserv(trace, ligne);
  p_afficher::flush(trace);
}

// The statistics thread may have ended on a failure: the menu then goes on without its summary,
// as the main menu does.
void active_affichage(tache_statistiques& statistiques, bool etat) {
  try {
    statistiques.active_affichage(etat);
  } catch (const sync::tache_terminee&) {
  }
}

}  // namespace

void menu_debug_caracteristiques(moteur& jeu, tache_statistiques& statistiques,
                                 bool etat_statistiques) {
  // Done before the first line is printed, so that the summary does not come between the lines of
  // the menu.
  active_affichage(statistiques, false);
  for (;;) {
    pa::put_line(tirets_menu);
    pa::put_line("                 MENU DEBUG CARACTERISTIQUES");
    pa::put_line(tirets_menu);
    pa::new_line();
    pa::put_line(" (1)  Visualise caracteristiques");
    pa::put_line(" (2)  Modifie caracteristiques");
    pa::put_line(" (3)  Quitte le menu");
    pa::new_line();
    const char choix = lit_choix(" Quel est votre choix ? ");
    if (choix == '1') {
      affiche_donnees_robot(jeu, choisis_robot(jeu, true));
      pa::put("   TAPEZ SUR LA TOUCHE ENTER");
      // Waits for the user, since the menu printed next would push the robot's data up the screen.
      pa::skip_line();
    } else if (choix == '2') {
      // With nobody left to edit the selection could never be left; say so and come back.
      if (un_robot_vivant(jeu))
        modifie_caracteristiques(jeu, choisis_robot(jeu, false));
      else
        erreur_saisie(" Erreur :  Aucun robot n'est en vie");
    } else if (choix == '3') {
      break;
    } else {
      erreur_saisie(" Erreur :  Ne saisissez qu'un chiffre");
    }
  }
  // Back to the game: a key typed from here on waits unechoed for the key poll.
  console::passe_en_mode_touche();
  active_affichage(statistiques, etat_statistiques);
}

std::int32_t choisis_robot(moteur& jeu, bool tous_robots) {
  const std::string separateur = " " + std::string(48, '-');
  const std::int32_t nombre_robots = jeu.dims.nombre_robots();
  for (;;) {
    pa::put_line(separateur);
    pa::put_line("                  SELECTION ROBOT");
    pa::put_line(separateur);
    pa::new_line();
    // Counts the robots listed rather than their numbers, so rows stay full when dead ones are
    // left out: with 2, 5, 6, 9 and 11 alive, the line ends after 9.
    std::int32_t nb_robot_selectionnables = 1;
    for (std::int32_t i = 1; i <= nombre_robots; ++i) {
      if (!tous_robots && !est_vivant(jeu, i)) continue;
      pa::put("(" + nombre(i, 2) + ") \"" + std::string(texte(jeu.robots.nom(i))) + "\"   ");
      if (nb_robot_selectionnables % 4 == 0) pa::new_line();
      ++nb_robot_selectionnables;
    }
    pa::new_line(2);
    pa::put(" Votre choix : ");
    const std::optional<std::int64_t> choix = lit_entier_ligne();
    // Tested on the 64-bit value before the cast: 4294967297 would otherwise narrow to 1 and
    // select robot 1. It also keeps est_vivant from being asked about a number outside the table.
    if (choix && *choix >= 1 && *choix <= nombre_robots) {
      const auto numero = static_cast<std::int32_t>(*choix);
      // The number of a dead robot that was not listed falls through to the same message as a bad
      // entry.
      if (tous_robots || est_vivant(jeu, numero)) return numero;
    }
    erreur_saisie(" Mauvaise saisie, recommencez");
  }
}

void affiche_donnees_robot(moteur& jeu, std::int32_t n) {
  const t_coordonnees c = jeu.robots.coordonnees(n);
  // Read once, so the state line tests and prints the same value: 0 gives "Vivant", 12 gives "Mort
  // a 12".
  const naturel duree = jeu.scores.duree_existence(n);
  pa::put_line("Nom               : " + std::string(texte(jeu.robots.nom(n))));
  pa::put_line("Numero robot      : " + nombre(n));
  pa::put_line("Numero d'equipe   : " + nombre(jeu.robots.numero_equipe(n)));
  pa::put_line("Coordonnees       : (" + nombre(c.x) + "," + nombre(c.y) + ")");
  pa::put_line("Direction Regard  : " + std::string(image(jeu.robots.direction(n))));
  pa::put_line("Energie           : " + nombre(jeu.robots.energie(n)));
  pa::put_line("Force             : " + nombre(jeu.robots.force(n)));
  pa::put_line("Vision            : " + nombre(jeu.robots.vision(n)));
  pa::put_line("Vitesse           : " + nombre(jeu.robots.vitesse(n)));
  pa::put_line("Etat              : " +
               (duree == 0 ? std::string("Vivant") : "Mort a " + nombre(duree)));
  pa::put_line("Nb robots detruits : " + nombre(jeu.scores.score_robot(n)));
}

void modifie_caracteristiques(moteur& jeu, std::int32_t n) {
  const std::string separateur = " " + std::string(51, '-');
  for (;;) {
    pa::put_line(separateur);
    pa::put_line("          MODIFICATION DES CARACTERISTIQUES");
    pa::put_line(separateur);
    pa::new_line();
    affiche_donnees_robot(jeu, n);
    pa::new_line();
    pa::put_line(" (1)  Energie");
    pa::put_line(" (2)  Force");
    pa::put_line(" (3)  Vision");
    pa::put_line(" (4)  Vitesse");
    pa::put_line(" (5)  Quitter le menu");
    switch (lit_choix(" Votre choix : ")) {
      case '1':
        change_caracteristique(jeu, n, format_trace::caracteristique::energie,
                               saisie_caracteristique());
        break;
      case '2':
        change_caracteristique(jeu, n, format_trace::caracteristique::force,
                               saisie_caracteristique());
        break;
      case '3':
        change_caracteristique(jeu, n, format_trace::caracteristique::vision,
                               saisie_caracteristique());
        break;
      case '4':
        change_caracteristique(jeu, n, format_trace::caracteristique::vitesse,
                               saisie_caracteristique());
        break;
      case '5':
        return;
      default:
        erreur_saisie(" Erreur :  Ne saisissez qu'un chiffre");
    }
  }
}

naturel saisie_caracteristique() {
  for (;;) {
    pa::new_line();
    pa::put(" Saisissez la nouvelle valeur (positive) : ");
    // A value past the natural range is refused like any other bad input.
    const std::optional<std::int64_t> valeur = lit_entier_ligne();
    // Both bounds are checked before the cast, which is therefore exact. The lower one refuses 0,
    // so this menu cannot bring a characteristic down to zero.
    if (valeur && *valeur >= 1 && *valeur <= naturel_max) return static_cast<naturel>(*valeur);
    erreur_saisie(" Mauvaise saisie, recommencez");
  }
}

}  // namespace tolvek
