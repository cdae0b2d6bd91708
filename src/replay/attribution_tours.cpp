/*
 * Reads the trace and hands out whole turns, deciding which of the two turns allowed by its header
 * each robot line belongs to. Elements collect in segment_ until the next header or the end of the
 * file. termine_segment then places the robot lines that could not be dated when read, gives those
 * of the header's own turn out through prets_ and keeps the rest in reportes_ for the turn after.
 * Robot lines are dated on slots, two per turn, so that the order of hits and actions becomes a
 * comparison of integers.
 */
#include "replay/attribution_tours.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace tolvek::rejeu {

namespace {

using format_trace::ligne_robot;

bool est_action(t_message_robot genre) { return genre != t_message_robot::fut_attaque; }

// A line's place in its robot's turns: a hit's line, then the action, in each turn.
std::int64_t creneau(naturel tour, bool action) {
  // Turn 3 gives slot 6 for the hit and 7 for the action: slots grow in the order a robot prints
  // its lines, and halving one gives the turn back.
  return 2 * std::int64_t{tour} + (action ? 1 : 0);
}
naturel tour_du_creneau(std::int64_t c) { return static_cast<naturel>(c / 2); }

// The turns a line under header `en_tete` can belong to.
naturel premier_tour(naturel en_tete) { return en_tete == 0 ? 1 : en_tete; }
naturel dernier_tour(naturel en_tete) { return en_tete + 1; }

// The first slot after `apres` for a line of this kind.
std::int64_t creneau_suivant(std::int64_t apres, bool action) {
  // Odd slots are actions. After slot 7 an action skips 8 and takes 9, while a hit takes 8; both
  // are in turn 4.
  std::int64_t c = apres + 1;
  if ((c % 2 == 1) != action) ++c;
  return c;
}
// The last slot up to `jusqu_a` for a line of this kind.
std::int64_t creneau_precedent(std::int64_t jusqu_a, bool action) {
  std::int64_t c = jusqu_a;
  if ((c % 2 == 1) != action) --c;
  return c;
}

bool toutes_les_actions(const t_tab_activation_message& m) {
  using g = t_message_robot;
  return m[g::avance] && m[g::tire_devant] && m[g::tourne_droite] && m[g::tourne_gauche] &&
         m[g::prend_generateur];
}

bool tous_les_genres(const t_tab_activation_message& m) {
  for (const t_message_robot genre : genres_message)
    if (!m[genre]) return false;
  return true;
}

std::string sous(naturel en_tete) {
  return en_tete == 0 ? "avant le premier en-tete de tour"
                      : "sous l'en-tete du tour " + std::to_string(en_tete);
}

}  // namespace

attribution_tours::attribution_tours(lecteur_trace& lecteur, std::int32_t nombre_robots,
                                     verification_robot verifie_robot,
                                     verification_classement verifie_classement,
                                     verification_modification verifie_modification)
    : lecteur_(lecteur),
      verifie_robot_(std::move(verifie_robot)),
      verifie_classement_(std::move(verifie_classement)),
      verifie_modification_(std::move(verifie_modification)),
      suivis_(nombre_robots) {
  contexte_.avances_tracees = true;
  // Starts true because each option block is only ANDed into it; genres_absents still reports
  // every kind until a block has been read.
  for (const t_message_robot genre : genres_message) presents_[genre] = true;
}

std::optional<tour_attribue> attribution_tours::tour_suivant() {
  while (prets_.empty() && !fini_) {
    try {
      lit_suivant();
    } catch (const erreur_trace& e) {
      // What comes before the error is still played: a contradiction there is reported
      // first, being earlier in the file.
      erreur_ = erreur_differee{.ligne = e.ligne(), .erreur = std::current_exception()};
      // termine_segment sets en_termine_ and clears it only when it ends normally, so true here
      // means that the placing itself raised the error.
      const bool en_placant = en_termine_;
      fini_ = true;
      en_termine_ = false;
      segment_.clear();
      if (en_placant) {
        // The lines under the header could not all be placed: nothing of them is played.
        reportes_.clear();
        prets_.clear();
      } else {
        // With segment_ empty there is nothing left to place, so this cannot raise a second error;
        // it gives out the lines carried over from the header before, as a turn that is not
        // complete.
        termine_segment(false);
      }
    }
  }
  if (prets_.empty()) return std::nullopt;
  tour_attribue t = std::move(prets_.front());
  prets_.pop_front();
  return t;
}

void attribution_tours::lit_suivant() {
  std::optional<format_trace::element> e = lecteur_.suivant();
  if (!e) {
    // Set first: termine_segment reads it to find the stop turn and to give out the lines carried
    // past the last header.
    fini_ = true;
    termine_segment(false);
    return;
  }
  if (auto* l = std::get_if<ligne_robot>(&*e)) return robot(*l);
  if (const auto* t = std::get_if<format_trace::en_tete_tour>(&*e)) {
    // The segment is closed while en_tete_ still holds its own header. Its lines of turn en_tete_
    // + 1 go out with the header read here, so headers must follow one another by one.
    termine_segment(true);
    en_tete_ = t->numero;
    return;
  }
  if (const auto* o = std::get_if<format_trace::options>(&*e)) return options(*o);
  if (auto* b = std::get_if<format_trace::bilan>(&*e)) return bilan(std::move(*b));
  if (auto* c = std::get_if<format_trace::classement>(&*e)) {
    verifie_classement_(*c);
    classement_ = std::move(*c);
    return;
  }
  if (const auto* m = std::get_if<format_trace::modification_caracteristique>(&*e)) {
    // The debug menu is reached once the game has started.
    if (!un_bloc_)
      throw erreur_trace(m->ligne, "modification des caracteristiques avant le debut de la partie");
    if (verifie_modification_) verifie_modification_(*m);
    segment_.push_back({.element = *m, .tour = premier_tour(en_tete_), .rupture = ruptures_});
    return;
  }
  fin_ = std::get<format_trace::fin_partie>(*e);
}

void attribution_tours::options(const format_trace::options& o) {
  const t_tab_activation_message& m = o.messages;
  const bool actions = toutes_les_actions(m);
  if (!un_bloc_) {
    contexte_.tout_trace = tous_les_genres(m);
    contexte_.prises_tracees = m[t_message_robot::prend_generateur];
    // From the start, every robot's k-th action is its turn k.
    if (actions && !une_ligne_lue_)
      for (suivi_robot& s : suivis_) s = {.creneau = creneau(0, true), .sur = true};
  } else {
    contexte_.tout_trace = contexte_.tout_trace && tous_les_genres(m);
    contexte_.prises_tracees = contexte_.prises_tracees && m[t_message_robot::prend_generateur];
  }
  // Before the first block the start cells are sure; they stay so unless it leaves advances out.
  if (m[t_message_robot::avance] != contexte_.avances_tracees) ++contexte_.epoque_avances;
  contexte_.avances_tracees = m[t_message_robot::avance];
  contexte_.options_connues = true;
  // Robots placed before this block now hold an older count, so their turns are not counted on
  // from there, even once every action is traced again.
  if (!actions) ++ruptures_;
  for (const t_message_robot genre : genres_message)
    if (!m[genre]) ++coupures_[static_cast<std::size_t>(genre)];
  // Sums how many blocks left out a kind of the group. The counts only grow: with everything
  // traced from the start the sum is 0, a block without right turns gives rompue, and the next
  // full block gives 1, so lines on either side of the gap differ.
  const auto epoque = [&](std::initializer_list<t_message_robot> genres) {
    std::uint32_t somme = 0;
    for (const t_message_robot genre : genres) {
      if (!m[genre]) return contexte_ligne::rompue;
      somme += coupures_[static_cast<std::size_t>(genre)];
    }
    return somme;
  };
  using g = t_message_robot;
  contexte_.epoque_virages = epoque({g::tourne_droite, g::tourne_gauche});
  contexte_.epoque_actions =
      epoque({g::avance, g::tire_devant, g::tourne_droite, g::tourne_gauche, g::prend_generateur});
  contexte_.epoque_coups = epoque({g::fut_attaque});
  const std::pair<t_message_robot, t_action> actions_genres[] = {
      {g::avance, t_action::avancer},
      {g::tire_devant, t_action::tirer_devant},
      {g::tourne_droite, t_action::tourner_droite},
      {g::tourne_gauche, t_action::tourner_gauche},
      {g::prend_generateur, t_action::prendre_generateur}};
  contexte_.actions_tracees = 0;
  for (const auto& [genre, action] : actions_genres)
    if (m[genre])
      contexte_.actions_tracees |= static_cast<std::uint8_t>(1u << static_cast<int>(action));
  // A shot left out was printed before this block: in its header's turn or the next at latest.
  constexpr naturel jamais = std::numeric_limits<naturel>::max();
  // Under header 4, a shot printed before this block belongs to turn 4 or 5, so the first turn
  // sure to be traced is 6. A later block that keeps shots on leaves the value as it was.
  if (!m[t_message_robot::tire_devant])
    contexte_.tirs_depuis = jamais;
  else if (!un_bloc_)
    contexte_.tirs_depuis = une_ligne_lue_ ? en_tete_ + 2 : 0;
  else if (contexte_.tirs_depuis == jamais)
    contexte_.tirs_depuis = en_tete_ + 2;
  actions_tracees_ = actions;
  un_bloc_ = true;
  for (const t_message_robot genre : genres_message)
    presents_[genre] = presents_[genre] && m[genre];
}

void attribution_tours::robot(ligne_robot l) {
  // Checked before the number is used as an index, so a line refused here changes no state.
  verifie_robot_(l);
  une_ligne_lue_ = true;
  suivi_robot& s = suivis_[l.numero];
  const bool action = est_action(l.genre);
  ligne_jouee j{.ligne = l, .tour = 0, .en_tete = en_tete_, .sure = false, .contexte = contexte_};
  if (s.sur && !s.en_attente && actions_tracees_ && s.rupture == ruptures_) {
    // Every turn of the robot since its last line left a line: this one is the next turn.
    const naturel tour = s.tour_action + 1;
    if (tour < premier_tour(en_tete_) || tour > dernier_tour(en_tete_))
      throw erreur_trace(l.ligne, "le robot " + std::to_string(l.numero) + " en est a son tour " +
                                      std::to_string(tour) + ", qui ne peut pas etre " +
                                      sous(en_tete_));
    const std::int64_t c = creneau(tour, action);
    // After an action in turn 4, slot 9, a hit takes slot 10 and the next action slot 11; a second
    // hit before that action would take slot 10 again and is refused.
    if (c <= s.creneau)
      throw erreur_trace(l.ligne, "le robot " + std::to_string(l.numero) +
                                      " a ete attaque deux fois sans jouer entre les deux");
    s.creneau = c;
    if (action) s.tour_action = tour;
    s.rupture = ruptures_;
    j.tour = tour;
    j.sure = true;
    segment_.push_back({.element = j, .tour = tour, .rupture = ruptures_});
    return;
  }
  // Only the first waiting line saves sur, since borne_attentes needs to know whether the
  // placement before the whole group is sure. The robot's later lines under this header wait too,
  // because their turns depend on this one.
  if (!s.en_attente) s.sur_avant = s.sur;
  s.en_attente = true;
  segment_.push_back({.element = j, .tour = 0, .rupture = ruptures_});
}

void attribution_tours::bilan(format_trace::bilan b) {
  if (b.tours < premier_tour(en_tete_) || b.tours > dernier_tour(en_tete_))
    throw erreur_trace(b.ligne, "bilan du tour " + std::to_string(b.tours) + " " + sous(en_tete_));
  const naturel tour = b.tours;
  segment_.push_back({.element = std::move(b), .tour = tour, .rupture = ruptures_});
}

void attribution_tours::borne_attentes(std::int32_t numero, const std::vector<std::size_t>& indices,
                                       std::vector<std::int64_t>& au_plus_tot,
                                       std::vector<std::int64_t>& au_plus_tard) {
  const suivi_robot& s = suivis_[numero];
  const std::size_t n = indices.size();
  const std::int64_t dernier_creneau = creneau(dernier_tour(en_tete_), true);
  au_plus_tot.resize(n);
  au_plus_tard.resize(n);
  // Only a sure line before bounds these: a guess may be wrong.
  std::int64_t c = creneau(premier_tour(en_tete_), false) - 1;
  if (s.sur_avant) c = std::max(c, s.creneau);
  // Under header 5 the slots run from 10 to 13. Two actions get 11 and 13 both as earliest and as
  // latest slots, so they are turns 5 and 6 for certain. One action alone can be 11 or 13 and
  // stays open; a third would need 15 and is refused.
  for (std::size_t k = 0; k < n; ++k) {
    const ligne_jouee& j = std::get<ligne_jouee>(segment_[indices[k]].element);
    c = au_plus_tot[k] = creneau_suivant(c, est_action(j.ligne.genre));
    if (c > dernier_creneau)
      throw erreur_trace(j.ligne.ligne, "le robot " + std::to_string(numero) +
                                            " a plus de lignes " + sous(en_tete_) +
                                            " que de tours a y jouer");
  }
  c = dernier_creneau + 1;
  // From the last line back, each one leaves room for those after it. The pass above showed that
  // they fit, so the latest slot is never below the earliest.
  for (std::size_t k = n; k-- > 0;) {
    const ligne_jouee& j = std::get<ligne_jouee>(segment_[indices[k]].element);
    c = au_plus_tard[k] = creneau_precedent(c - 1, est_action(j.ligne.genre));
  }
  for (std::size_t k = 0; k < n; ++k)
    if (tour_du_creneau(au_plus_tot[k]) == tour_du_creneau(au_plus_tard[k])) {
      element_segment& e = segment_[indices[k]];
      ligne_jouee& j = std::get<ligne_jouee>(e.element);
      e.tour = j.tour = tour_du_creneau(au_plus_tot[k]);
      j.sure = true;
    }
}

void attribution_tours::place_attentes(std::int32_t numero, const std::vector<std::size_t>& indices,
                                       const std::vector<std::int64_t>& au_plus_tot,
                                       const std::vector<std::int64_t>& au_plus_tard) {
  suivi_robot& s = suivis_[numero];
  const naturel tot = premier_tour(en_tete_);
  // Counting on from the robot's last line as guessed, unless that guess leaves no room.
  std::int64_t precedent = std::max(s.creneau, creneau(tot, false) - 1);
  std::int64_t c = precedent;
  // A trial run that stores nothing. Under header 5, with the last line guessed at slot 11, an
  // action followed by a hit would start at 13, past the action's latest slot 11; the guess is
  // then dropped and placing starts from the earliest slot.
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const ligne_jouee& j = std::get<ligne_jouee>(segment_[indices[k]].element);
    c = creneau_suivant(c, est_action(j.ligne.genre));
    if (c > au_plus_tard[k]) {
      precedent = au_plus_tot[0] - 1;
      break;
    }
  }
  bool derniere_sure = false;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    element_segment& e = segment_[indices[k]];
    ligne_jouee& j = std::get<ligne_jouee>(e.element);
    const bool action = est_action(j.ligne.genre);
    std::int64_t c;
    if (j.sure) {
      c = creneau(j.tour, action);
    } else {
      c = std::clamp(creneau_suivant(precedent, action), au_plus_tot[k], au_plus_tard[k]);
      e.tour = j.tour = tour_du_creneau(c);
    }
    precedent = s.creneau = c;
    if (action) s.tour_action = j.tour;
    // Only an action lets the count start again: after a sure hit in turn 6, tour_action may still
    // hold an earlier turn, and the next line would be numbered from there.
    derniere_sure = j.sure && action;
    // The count when the line was read, not the current one: a block read since then may have left
    // actions out.
    s.rupture = e.rupture;
  }
  // A line the rules place is where counting the robot's turns starts again.
  s.sur = derniere_sure;
  s.en_attente = false;
}

void attribution_tours::termine_segment(bool ferme) {
  en_termine_ = true;
  if (std::any_of(segment_.begin(), segment_.end(),
                  [](const element_segment& e) { return e.tour == 0; })) {
    std::vector<std::int32_t> ordre;
    std::vector<std::vector<std::size_t>> par_robot;
    std::vector<std::int32_t> rang(static_cast<std::size_t>(suivis_.taille()) + 1, -1);
    for (std::size_t i = 0; i < segment_.size(); ++i) {
      if (segment_[i].tour != 0) continue;
      // Only robot lines wait with turn 0; the other elements enter the segment with a turn of at
      // least 1, so this get cannot fail.
      const std::int32_t n = std::get<ligne_jouee>(segment_[i].element).ligne.numero;
      auto& r = rang[static_cast<std::size_t>(n)];
      if (r < 0) {
        r = static_cast<std::int32_t>(par_robot.size());
        par_robot.emplace_back();
        ordre.push_back(n);
      }
      par_robot[static_cast<std::size_t>(r)].push_back(i);
    }
    std::vector<std::int64_t> plus_tot, plus_tard;
    for (std::size_t k = 0; k < ordre.size(); ++k) {
      borne_attentes(ordre[k], par_robot[k], plus_tot, plus_tard);
      place_attentes(ordre[k], par_robot[k], plus_tot, plus_tard);
    }
  }
  tour_attribue courant{.numero = en_tete_, .complet = ferme, .elements = std::move(reportes_)};
  reportes_.clear();
  for (element_segment& e : segment_) {
    // Lines carried over are already in courant, which keeps file order. Before the first header
    // en_tete_ is 0 while the lines are of turn 1, so they all go to reportes_ and no turn 0 is
    // given out.
    if (e.tour == en_tete_)
      courant.elements.push_back(std::move(e.element));
    else
      reportes_.push_back(std::move(e.element));
  }
  segment_.clear();
  // A finished game's last header is the stop: every robot had ended the turn before.
  const naturel arret = fini_ && fin_ && un_bloc_ ? en_tete_ : 0;
  courant.tour_arret = arret;
  if (en_tete_ > 0) prets_.push_back(std::move(courant));
  // No later header will collect these lines: after a last header 8 they come out as turn 9, not
  // complete.
  if (fini_ && !reportes_.empty()) {
    prets_.push_back({.numero = en_tete_ + 1,
                      .complet = false,
                      .tour_arret = arret,
                      .elements = std::move(reportes_)});
    reportes_.clear();
  }
  en_termine_ = false;
}

std::vector<t_message_robot> attribution_tours::genres_absents() const {
  std::vector<t_message_robot> absents;
  for (const t_message_robot genre : genres_message)
    if (!un_bloc_ || !presents_[genre]) absents.push_back(genre);
  return absents;
}

// Meant for use between two calls of tour_suivant. segment_ is empty then, because a turn becomes
// ready only when its segment is closed, so it is not stored and restaure just clears it. erreur_,
// classement_ and fin_ are not stored either and keep their values through a restaure.
attribution_tours::etat attribution_tours::capture() const {
  return {.position = lecteur_.position(),
          .en_tete = en_tete_,
          .reportes = reportes_,
          .prets = prets_,
          .suivis = suivis_,
          .contexte = contexte_,
          .actions_tracees = actions_tracees_,
          .ruptures = ruptures_,
          .une_ligne_lue = une_ligne_lue_,
          .un_bloc = un_bloc_,
          .presents = presents_,
          .coupures = coupures_,
          .fini = fini_};
}

void attribution_tours::restaure(const etat& e) {
  lecteur_.reprend(e.position);
  en_tete_ = e.en_tete;
  segment_.clear();
  reportes_ = e.reportes;
  prets_ = e.prets;
  suivis_ = e.suivis;
  contexte_ = e.contexte;
  actions_tracees_ = e.actions_tracees;
  ruptures_ = e.ruptures;
  une_ligne_lue_ = e.une_ligne_lue;
  un_bloc_ = e.un_bloc;
  presents_ = e.presents;
  coupures_ = e.coupures;
  fini_ = e.fini;
}

}  // namespace tolvek::rejeu
