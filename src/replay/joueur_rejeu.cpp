/*
 * Plays the replay at the pace of the chosen speed and obeys the keys of both the terminal and the
 * window. joue waits in touche_avant until a key comes or the current turn has been shown long
 * enough; without a key it plays the next turn, with one it tries tape_tour first, then obeit. The
 * moves restart debut_tour_, from which the next deadline is counted. Each method that changes the
 * turn, the pause, the end panel or the typed number also refreshes the window title.
 */
#include "replay/joueur_rejeu.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "game/console.hpp"
#include "game/vitesses.hpp"

namespace tolvek::rejeu {

namespace {

// The game's key poll: the window's keys are looked at least this often.
constexpr std::chrono::milliseconds periode_touches{100};

}  // namespace

const std::array<std::string_view, 15> aide_rejeu = {" Touches accessibles(rejeu):",
                                                     "",
                                                     "   P        ->  change l'etat de la pause",
                                                     "   +        ->  Augmente la vitesse du rejeu",
                                                     "   -        ->  Diminue la vitesse du rejeu",
                                                     "   <espace> ->  Avance d'un tour (en pause)",
                                                     "   <- ou B  ->  Recule d'un tour (en pause)",
                                                     "   ->       ->  Avance d'un tour (en pause)",
                                                     "   PgPrec   ->  Recule de 50 tours",
                                                     "   PgSuiv   ->  Avance de 50 tours",
                                                     "   Debut    ->  Revient au depart",
                                                     "   Fin      ->  Va au dernier tour",
                                                     "   N ENTER  ->  Va au tour N",
                                                     "   Q        ->  Quitte le rejeu",
                                                     "   Echap    ->  Quitte le rejeu"};

joueur_rejeu::joueur_rejeu(tours_rejeu& tours, const bilan_rejeu& bilan, dessin_rejeu& dessin,
                           adagraph::kit& graphique, const dimensions& dims, std::ostream& sortie,
                           reglage_joueur reglage)
    : tours_(tours),
      bilan_(bilan),
      dessin_(dessin),
      graphique_(graphique),
      sortie_(sortie),
      reglage_(reglage),
      panneau_(dims, bilan.fenetre),
      indice_vitesse_(reglage.vitesse) {}

void joueur_rejeu::affiche(std::string_view ligne) { sortie_ << ligne << '\n' << std::flush; }

std::string joueur_rejeu::position() const {
  return "tour " + std::to_string(tours_.tour_courant()) + "/" +
         std::to_string(tours_.dernier_tour());
}

// The end hides the pause, and a number being typed comes last: "tolveK - tour 12/300 pause ->
// 45".
void joueur_rejeu::titre() {
  graphique_.set_window_title("tolveK - " + position() +
                              (fin_montree_ ? " fin"
                               : pause_     ? " pause"
                                            : "") +
                              (tour_tape_.empty() ? "" : " -> " + tour_tape_));
}

// The terminal is asked first; window keys are fetched only when it has none. A key may take
// several characters, so touche_terminal gets a function that reads the next one within a given
// wait.
std::optional<touche_rejeu> joueur_rejeu::touche_en_attente() {
  if (!entree_finie_) {
    try {
      char c = 0;
      if (console::lit_immediat(c))
        return touche_terminal(c, [this](std::chrono::milliseconds attente) -> std::optional<char> {
          char suite = 0;
          try {
            if (console::attend_touche(attente) && console::lit_immediat(suite)) return suite;
          } catch (const console::fin_entree&) {
            // Kept from leaving the function, so that the key already begun is still returned;
            // later calls skip the terminal.
            entree_finie_ = true;
          }
          return std::nullopt;
        });
    } catch (const console::fin_entree&) {
      entree_finie_ = true;
    }
  }
  // One fetch may bring several keys: they wait in `fenetre_` and are given one per call, in
  // order.
  for (const adagraph::key_event& k : graphique_.take_keys()) fenetre_.push_back(touche_fenetre(k));
  if (fenetre_.empty()) return std::nullopt;
  const touche_rejeu t = fenetre_.front();
  fenetre_.pop_front();
  return t;
}

// Returns nothing when the deadline has passed, or when there is none, the replay is not paused
// and the terminal's input has ended. A waiting key goes before a deadline already passed, and a
// closed window counts as the quit key.
std::optional<touche_rejeu> joueur_rejeu::touche_avant(
    std::optional<std::chrono::steady_clock::time_point> echeance) {
  for (;;) {
    if (const std::optional<touche_rejeu> t = touche_en_attente()) return t;
    if (!graphique_.window_shown()) return touche_rejeu::quitte;
    const auto maintenant = std::chrono::steady_clock::now();
    if (echeance && maintenant >= *echeance) return std::nullopt;
    // At the end with no keyboard left the replay is over; paused, the window may still speak.
    if (!echeance && entree_finie_ && !pause_) return std::nullopt;
    // Waiting on the terminal does not watch the window, so a long wait is cut up: with 250 ms
    // left, this pass waits 100 at most, then both are looked at again.
    std::chrono::milliseconds attente = periode_touches;
    if (echeance)
      attente =
          std::min(attente, std::chrono::ceil<std::chrono::milliseconds>(*echeance - maintenant));
    if (entree_finie_)
      graphique_.wait_for_key(attente);
    else
      console::attend_touche(attente);
  }
}

// Called only before the last turn: at the end joue sets no deadline, and the forward keys leave
// the replay.
void joueur_rejeu::tour_suivant() {
  const pas_rejeu pas = tours_.suivant();
  for (const std::string& l : pas.lignes_console) affiche(l);
  dessin_.dessine_cases(tours_.etat(), pas.cases_changees);
  titre();
  debut_tour_ = std::chrono::steady_clock::now();
}

// `n` must lie between the first and last turns of the settings; the callers check or clamp it.
// Unlike tour_suivant, it prints the position reached and not the console lines of the turns
// passed.
void joueur_rejeu::va_au_tour(std::int64_t n) {
  std::vector<t_coordonnees> changees;
  tours_.va_au_tour(n, changees);
  dessin_.dessine_cases(tours_.etat(), changees);
  titre();
  affiche(" Rejeu au " + position());
  debut_tour_ = std::chrono::steady_clock::now();
}

// joue calls it once on reaching the end; the flag, set first, makes the title say "fin" and stops
// the panel from being shown again on each pass.
void joueur_rejeu::montre_fin() {
  fin_montree_ = true;
  for (const std::string& l : bilan_.classement) affiche(l);
  affiche(bilan_.conclusion);
  affiche(" Fin du rejeu : appuyez sur une touche pour quitter");
  panneau_.dessine(graphique_);
  titre();
}

void joueur_rejeu::cache_fin() {
  fin_montree_ = false;
  // Only the cells under the panel are redrawn, with the turn still current; a move that follows
  // then draws its own changes over them.
  dessin_.dessine_cases(tours_.etat(), panneau_.cases_couvertes());
  titre();
}

// Returns true when the key was used up here. Digits gather in `tour_tape_`; ENTER goes to that
// turn, so 4, 2, ENTER leads to turn 42. Another key drops the number and returns false, so that
// the caller still obeys it, as it does an ENTER with nothing typed.
bool joueur_rejeu::tape_tour(touche_rejeu t) {
  if (const int chiffre = chiffre_de(t); chiffre >= 0) {
    // More digits than any turn has are not a turn: the first ones are kept.
    if (tour_tape_.size() < 18) tour_tape_ += static_cast<char>('0' + chiffre);
    titre();
    return true;
  }
  if (tour_tape_.empty()) return false;
  // Emptied before any titre() below, so that the title no longer shows the number.
  const std::string tape = std::exchange(tour_tape_, {});
  if (t != touche_rejeu::entree) {
    titre();
    return false;
  }
  // With 18 digits at most, the value stays below 10^18 and fits in 64 bits.
  const std::int64_t n = std::stoll(tape);
  if (n < reglage_.depuis || n > reglage_.jusqu_a) {
    titre();
    affiche(" Pas de tour " + std::to_string(n) + " dans le rejeu :  tours " +
            std::to_string(reglage_.depuis) + " a " + std::to_string(reglage_.jusqu_a));
    return true;
  }
  // Asking for the last turn while the end is shown leaves the panel up.
  if (fin_montree_ && n < reglage_.jusqu_a) cache_fin();
  va_au_tour(n);
  return true;
}

// Returns false only to quit. A case that breaks out of the switch shows the help: an unknown key,
// or a step of one turn outside the pause.
bool joueur_rejeu::obeit(touche_rejeu t) {
  const std::int64_t courant = tours_.tour_courant();
  switch (t) {
    case touche_rejeu::quitte:
      return false;
    case touche_rejeu::pause:
      pause_ = !pause_;
      affiche(pause_ ? "Pause active" : "Pause desactive");
      titre();
      // The turn on screen gets its full duration again once the pause ends.
      debut_tour_ = std::chrono::steady_clock::now();
      return true;
    // A new speed leaves `debut_tour_` alone: the turn on screen takes the new duration, counted
    // from when it began, and may be over at once.
    case touche_rejeu::plus_vite:
      affiche(augmente_vitesse(indice_vitesse_).ligne);
      return true;
    case touche_rejeu::moins_vite:
      affiche(diminue_vitesse(indice_vitesse_).ligne);
      return true;
    case touche_rejeu::espace:
    case touche_rejeu::avance:
      if (!pause_) break;
      tour_suivant();
      return true;
    case touche_rejeu::recule:
      if (!pause_) break;
      if (courant > reglage_.depuis)
        va_au_tour(courant - 1);
      else
        affiche(" Deja au debut du rejeu :  " + position());
      return true;
    case touche_rejeu::recule_page:
      // Clamped to the first turn: from turn 30, 50 turns back in a replay that starts at 0 gives
      // 0, not -20.
      va_au_tour(std::max(reglage_.depuis, courant - page));
      return true;
    case touche_rejeu::avance_page:
      va_au_tour(std::min(reglage_.jusqu_a, courant + page));
      return true;
    case touche_rejeu::debut:
      va_au_tour(reglage_.depuis);
      return true;
    case touche_rejeu::fin:
      va_au_tour(reglage_.jusqu_a);
      return true;
    case touche_rejeu::chiffre_0:
    case touche_rejeu::chiffre_1:
    case touche_rejeu::chiffre_2:
    case touche_rejeu::chiffre_3:
    case touche_rejeu::chiffre_4:
    case touche_rejeu::chiffre_5:
    case touche_rejeu::chiffre_6:
    case touche_rejeu::chiffre_7:
    case touche_rejeu::chiffre_8:
    case touche_rejeu::chiffre_9:
    // ENTER comes here only with no number typed, as tape_tour has taken the others; it is ignored
    // without showing the help.
    case touche_rejeu::entree:
    case touche_rejeu::rien:
      return true;
    case touche_rejeu::autre:
      break;
  }
  for (const std::string_view l : aide_rejeu) affiche(l);
  return true;
}

void joueur_rejeu::joue() {
  std::vector<t_coordonnees> avant_le_debut;
  tours_.va_au_tour(reglage_.depuis, avant_le_debut);
  dessin_.dessine_depart(tours_.etat());
  titre();
  debut_tour_ = std::chrono::steady_clock::now();
  for (;;) {
    // Judged anew on each pass, since a key may have moved either way; a replay of a single turn
    // shows its end at once.
    const bool au_bout = tours_.tour_courant() >= reglage_.jusqu_a;
    if (au_bout && !fin_montree_) montre_fin();
    std::optional<std::chrono::steady_clock::time_point> echeance;
    // The first turn, then each turn, stays on screen for the turn's duration of the level.
    if (!au_bout && !pause_) echeance = debut_tour_ + tab_vitesses(indice_vitesse_);
    const std::optional<touche_rejeu> t = touche_avant(echeance);
    if (!t) {
      // No key and no deadline: the end is shown and the terminal's input is over, so nothing more
      // is awaited.
      if (!echeance) return;
      tour_suivant();
      continue;
    }
    // Digits, then ENTER, go to the turn they give, from the end too.
    if (tape_tour(*t)) continue;
    if (au_bout) {
      // The end: a key that goes back returns into the game, paused for one turn back; any
      // other leaves.
      if (*t != touche_rejeu::recule && *t != touche_rejeu::recule_page &&
          *t != touche_rejeu::debut)
        return;
      cache_fin();
      // obeit steps back only while paused, so the pause must come before the call below; the
      // other two keys let the replay run on from where they land.
      if (*t == touche_rejeu::recule && !pause_) obeit(touche_rejeu::pause);
    }
    if (!obeit(*t)) return;
  }
}

}  // namespace tolvek::rejeu
