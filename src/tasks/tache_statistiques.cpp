#include "tasks/tache_statistiques.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

#include "game/console.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"

namespace tolvek {
namespace {

namespace pa = p_afficher;

const std::string delimiteur(79, '#');
constexpr int lignes_par_page = 20;

std::string nombre(std::int64_t valeur, int largeur = 0) {
  return pa::es_entier::image(valeur, largeur);
}

// The counter is unsigned 64-bit; what the summary prints must be a natural.
naturel nombre_tours(acces_compteur& compteur) {
  const t_compteur_tour valeur = compteur.valeur();
  if (valeur > static_cast<t_compteur_tour>(naturel_max))
    throw erreur_intervalle("nombre de tours " + std::to_string(valeur));
  return static_cast<naturel>(valeur);
}

// Waits until the user ends an input line; the console reservation stays held meanwhile. The end
// of the input counts as that line, here and at every later wait: nobody is left to press ENTER,
// and the rankings are still printed and traced whole. So does a console whose output has failed:
// nobody sees the prompt; the failure is told when the rankings' reservation is freed.
void attend_enter(std::string_view invite) REQUIRES(pa::reservation_console) {
  pa::put_dans_zone_reserv(invite);
  try {
    pa::skip_line();
  } catch (const console::fin_entree&) {
    // Nothing was echoed: the prompt's line is ended here, so the next line starts on its own.
    pa::new_line_dans_zone_reserv();
  } catch (const sortie_console::erreur_ecriture&) {
  }
}

}  // namespace

tache_statistiques::tache_statistiques(moteur& jeu, const durees& temps,
                                       presentation_classements presentation)
    : jeu_(jeu), temps_(temps), presentation_(std::move(presentation)) {}

void tache_statistiques::lancer(depart_commun* depart) {
  // Closing the entries on every way out lets a caller waiting after a failure get
  // tache_terminee rather than wait for ever.
  tache_.lancer(
      "statistiques", [this] { corps(); }, [this] { entrees_.fermer(); }, depart);
}

void tache_statistiques::corps() {
  bool fin = false;
  demarrer_.accepter([&](bool arret) { fin = arret; });
  if (!fin) {
    boucle_periodique();
    init_classements(jeu_.dims, jeu_.scores, classement_robots_, classement_equipes_);
    tri_classement(classement_robots_);
    tri_classement(classement_equipes_);
    affiche_classements();
  }
  demarrer_.accepter([](bool) {});
}

void tache_statistiques::boucle_periodique() {
  for (;;) {
    // Each wait starts afresh, so a switch-on is answered at once and then every period.
    const auto echeance = std::chrono::steady_clock::now() + temps_.statistiques;
    const int appel = entrees_.attendre_jusqu_a(echeance, demarrer_, active_affichage_);
    if (appel == 0) {
      demarrer_.accepter([](bool) {});
      return;
    }
    if (appel == 1)
      active_affichage_.accepter([this](bool etat) { etat_active_affichage_ = etat; });
    if (etat_active_affichage_) affiche_resume();
  }
}

void tache_statistiques::affiche_resume() {
  pa::zone_reservee zone;
  const std::int32_t equipes = jeu_.dims.nombre_equipes();
  const auto ligne_equipe_resume = [this](std::int32_t e) {
    return "Equipe " + nombre(e) + ", possede " + nombre(jeu_.scores.nombre_robots(e)) +
           " robots et a detruit " + nombre(jeu_.scores.score_equipe(e)) + " robots";
  };
  for (std::int32_t e = 1; e <= equipes; ++e) pa::put_line_dans_zone_reserv(ligne_equipe_resume(e));
  pa::put_line_dans_zone_reserv("Nombre de tours : " + nombre(nombre_tours(jeu_.compteur)));
  if (!jeu_.active_tracage) return;
  // The trace copy reads every value again: the game may have moved on meanwhile.
  pa::fichier_texte& trace = jeu_.fichier_tracage;
  pa::new_line_dans_zone_reserv(trace, 2);
  pa::put_line_dans_zone_reserv(trace, " " + delimiteur);
  for (std::int32_t e = 1; e <= equipes; ++e)
    pa::put_line_dans_zone_reserv(trace, " " + ligne_equipe_resume(e));
  pa::put_line_dans_zone_reserv(trace, " Nombre de tours : " + nombre(nombre_tours(jeu_.compteur)));
  pa::put_line_dans_zone_reserv(trace, " " + delimiteur);
  pa::flush(trace);
}

std::string tache_statistiques::ligne_robot(const t_rand& rang) {
  const std::int32_t n = rang.no_obj;
  const std::string duree =
      rang.score_secondaire == duree_en_vie ? "En vie" : nombre(rang.score_secondaire);
  return " " + nombre(rang.no_podium, 2) + "e place : \"" + std::string(texte(jeu_.robots.nom(n))) +
         "\" R" + nombre(n, 2) + "E" + nombre(jeu_.robots.numero_equipe(n), 2) +
         "  Nb Robots detruits : " + nombre(rang.score_prioritaire, 2) +
         "  Duree de vie : " + duree;
}

std::string tache_statistiques::ligne_equipe(const t_rand& rang) {
  return " " + nombre(rang.no_podium, 2) + "e place :  Equipe no" + nombre(rang.no_obj, 2) +
         "  a detruit " + nombre(rang.score_prioritaire, 2) + " robots et possede " +
         nombre(rang.score_secondaire, 2) + " robots vivants";
}

void tache_statistiques::affiche_classements() {
  // One reservation from the first line to the last ENTER: nothing else reaches the console
  // while the user reads. A failure (end of input included) frees it by unwinding.
  pa::zone_reservee zone;
  const bool pauses = presentation_.pauses;
  const auto pages = [pauses](std::int32_t k) REQUIRES(pa::reservation_console) {
    if (pauses && k % lignes_par_page == 0) attend_enter("   TAPEZ LA TOUCHE ENTER");
  };

  if (!presentation_.titre.empty()) pa::put_line_dans_zone_reserv(presentation_.titre);
  pa::put_line_dans_zone_reserv(" " + delimiteur);
  pa::put_line_dans_zone_reserv(" CLASSEMENT ROBOTS");
  pa::new_line_dans_zone_reserv();
  for (std::int32_t k = 1; k <= classement_robots_.taille(); ++k) {
    pa::put_line_dans_zone_reserv(ligne_robot(classement_robots_[k]));
    pages(k);
  }
  pa::new_line_dans_zone_reserv();
  if (pauses) attend_enter("   TAPEZ LA TOUCHE ENTER");

  pa::put_line_dans_zone_reserv(" " + delimiteur);
  pa::put_line_dans_zone_reserv(" CLASSEMENT EQUIPES");
  pa::new_line_dans_zone_reserv();
  for (std::int32_t k = 1; k <= classement_equipes_.taille(); ++k) {
    pa::put_line_dans_zone_reserv(ligne_equipe(classement_equipes_[k]));
    pages(k);
  }

  if (jeu_.active_tracage) {
    pa::fichier_texte& trace = jeu_.fichier_tracage;
    pa::put_line_dans_zone_reserv(trace, " " + delimiteur);
    pa::put_line_dans_zone_reserv(trace, " CLASSEMENT ROBOTS");
    pa::new_line_dans_zone_reserv(trace);
    for (const t_rand& rang : classement_robots_)
      pa::put_line_dans_zone_reserv(trace, ligne_robot(rang));
    pa::new_line_dans_zone_reserv(trace, 2);
    pa::put_line_dans_zone_reserv(trace, " " + delimiteur);
    pa::put_line_dans_zone_reserv(trace, " CLASSEMENT EQUIPES");
    pa::new_line_dans_zone_reserv(trace);
    for (const t_rand& rang : classement_equipes_)
      pa::put_line_dans_zone_reserv(trace, ligne_equipe(rang));
    pa::flush(trace);
  }

  if (pauses) attend_enter("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU");
}

}  // namespace tolvek
