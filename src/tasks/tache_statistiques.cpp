#include "tasks/tache_statistiques.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

#include "formats/format_trace.hpp"
#include "game/console.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"

namespace tolvek {
namespace {

namespace pa = p_afficher;

constexpr int lignes_par_page = 20;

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
  const auto lit_bilan = [this] {
    format_trace::bilan b{.ligne = 0, .equipes = {}, .tours = 0};
    for (std::int32_t e = 1; e <= jeu_.dims.nombre_equipes(); ++e)
      b.equipes.push_back({.equipe = e,
                           .robots = jeu_.scores.nombre_robots(e),
                           .detruits = jeu_.scores.score_equipe(e)});
    b.tours = nombre_tours(jeu_.compteur);
    return b;
  };
  const format_trace::bilan console = lit_bilan();
  for (const format_trace::equipe_bilan& e : console.equipes)
    pa::put_line_dans_zone_reserv(format_trace::ligne_bilan_equipe(e));
  pa::put_line_dans_zone_reserv(format_trace::ligne_bilan_tours(console.tours));
  // With the fixed order the trace must not depend on the clock, and where a summary on a timer
  // falls among the turns does: it is shown, not traced.
  if (!jeu_.active_tracage || jeu_.ordre_fixe) return;
  // The trace copy reads every value again: the game may have moved on meanwhile.
  pa::fichier_texte& trace = jeu_.fichier_tracage;
  for (const std::string& ligne : format_trace::lignes_bilan_trace(lit_bilan()))
    pa::put_line_dans_zone_reserv(trace, ligne);
  pa::flush(trace);
}

format_trace::classement tache_statistiques::classement_a_imprimer() {
  format_trace::classement c;
  for (const t_rand& rang : classement_robots_) {
    const std::int32_t n = rang.no_obj;
    c.robots.push_back(
        {.ligne = 0,
         .podium = rang.no_podium,
         .nom = jeu_.robots.nom(n),
         .numero = n,
         .equipe = jeu_.robots.numero_equipe(n),
         .detruits = rang.score_prioritaire,
         .duree_de_vie = rang.score_secondaire == duree_en_vie ? 0 : rang.score_secondaire});
  }
  for (const t_rand& rang : classement_equipes_)
    c.equipes.push_back({.podium = rang.no_podium,
                         .equipe = rang.no_obj,
                         .detruits = rang.score_prioritaire,
                         .vivants = rang.score_secondaire});
  return c;
}

void tache_statistiques::affiche_classements() {
  // One reservation from the first line to the last ENTER: nothing else reaches the console
  // while the user reads. A failure (end of input included) frees it by unwinding.
  pa::zone_reservee zone;
  const bool pauses = presentation_.pauses;
  const auto pages = [pauses](std::size_t k) REQUIRES(pa::reservation_console) {
    if (pauses && k % lignes_par_page == 0) attend_enter("   TAPEZ LA TOUCHE ENTER");
  };
  const format_trace::classement c = classement_a_imprimer();

  if (!presentation_.titre.empty()) pa::put_line_dans_zone_reserv(presentation_.titre);
  pa::put_line_dans_zone_reserv(format_trace::filet_classement);
  pa::put_line_dans_zone_reserv(format_trace::titre_classement_robots);
  pa::new_line_dans_zone_reserv();
  for (std::size_t k = 1; k <= c.robots.size(); ++k) {
    pa::put_line_dans_zone_reserv(format_trace::ligne_rang_robot(c.robots[k - 1]));
    pages(k);
  }
  pa::new_line_dans_zone_reserv();
  if (pauses) attend_enter("   TAPEZ LA TOUCHE ENTER");

  pa::put_line_dans_zone_reserv(format_trace::filet_classement);
  pa::put_line_dans_zone_reserv(format_trace::titre_classement_equipes);
  pa::new_line_dans_zone_reserv();
  for (std::size_t k = 1; k <= c.equipes.size(); ++k) {
    pa::put_line_dans_zone_reserv(format_trace::ligne_rang_equipe(c.equipes[k - 1]));
    pages(k);
  }

  if (jeu_.active_tracage) {
    pa::fichier_texte& trace = jeu_.fichier_tracage;
    for (const std::string& ligne : format_trace::lignes_classement_trace(c))
      pa::put_line_dans_zone_reserv(trace, ligne);
    pa::flush(trace);
  }

  if (pauses) attend_enter("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU");
}

}  // namespace tolvek
