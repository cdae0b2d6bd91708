// Which turn each robot line of a trace was played in.
//
// The supervisor writes a turn's header after it has released that turn's robots, and before it
// releases those of the next turn, so a robot's line of turn n lies under the header of turn
// n - 1 or under that of turn n, and the lines before the first header belong to turn 1. The
// rules make every robot act exactly once per turn, printing " a ete attaque" first when it was
// hit. So while every kind of action is traced, a robot's k-th action line (" est mort"
// included) is its turn k, and a hit's line belongs to the turn of the action after it: the
// turns are exact, and a line out of its place is refused.
//
// When some kinds of action are missing, a robot may have played turns that left no line. The
// rules still place some lines: those before the first header, and two lines of one robot under
// one header, which are its two turns; counting starts again from them while every action is
// traced. Any other line takes the earliest turn its robot's lines allow: the turn after the
// robot's line before it, as if that turn had left a line, or the earlier of its header's two
// turns when that is later, and early enough for the robot's lines after it under the header.
// On the example game's trace, with its advances taken out, 85 % of the lines left get their
// turn; with one other kind of action taken out, 94 % or more; with hits or destructions, all.
//
// The summaries go with the turn they number. Turns are given in order, once every line of the
// turn has been read: every turn that has a header, then the lines of the turn after the last
// header, if any.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "formats/format_trace.hpp"
#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {

// What the trace held when a line was written, from the option blocks before it.
struct contexte_ligne {
  bool options_connues = false;      // an option block came before the line
  bool avances_tracees = false;      // advances were traced when it was written
  std::uint32_t epoque_avances = 0;  // changes of the advances' tracing before it
  bool tout_trace = false;           // every kind was traced from the first block until it
  bool prises_tracees = false;       // every pick-up was traced from the first block until it
  // For both turns, the five actions, the hits: the blocks before it that left a kind of the
  // group out, `rompue` when the line's own block does. A group with the same count at two
  // lines was traced all the time between them.
  static constexpr std::uint32_t rompue = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t epoque_virages = rompue;
  std::uint32_t epoque_actions = rompue;
  std::uint32_t epoque_coups = rompue;
  std::uint8_t actions_tracees = 0;  // the line's block's, a bit for each t_action
  // Every shot of this turn on was traced, as far as the blocks up to the line tell; the
  // largest turn while shots are not traced, or before the first block.
  naturel tirs_depuis = std::numeric_limits<naturel>::max();
};

struct ligne_jouee {
  format_trace::ligne_robot ligne;
  naturel tour = 0;
  naturel en_tete = 0;  // the header it is written under, 0 before the first
  bool sure = false;    // its turn follows from the rules, it is no guess
  contexte_ligne contexte;
};

// A change of characteristics goes with the turn of the header it is written under (turn 1
// before the first): what shows it (the page's energies) takes it among that turn's lines.
using element_tour =
    std::variant<ligne_jouee, format_trace::bilan, format_trace::modification_caracteristique>;

struct tour_attribue {
  naturel numero = 0;
  // The next turn's header closes it: none of its lines can come later. The last turns of a
  // killed game, or those cut by an error, may lack lines.
  bool complet = false;
  // The turn the game stopped at, its last header, when this is it or the one after: no robot
  // plays there. 0 while the game's end is not known.
  naturel tour_arret = 0;
  std::vector<element_tour> elements;  // in file order
};

// An error of the trace met while reading ahead, kept until the turns before it are played.
struct erreur_differee {
  std::size_t ligne = 0;
  std::exception_ptr erreur;
};

class attribution_tours {
 public:
  // Checks of a line against the game's files, made when it is read; they raise to refuse it.
  using verification_robot = std::function<void(const format_trace::ligne_robot&)>;
  using verification_classement = std::function<void(const format_trace::classement&)>;
  using verification_modification =
      std::function<void(const format_trace::modification_caracteristique&)>;

  // `lecteur` must outlive this. A change of characteristics is only checked here: the state
  // knows them all from the first reading.
  attribution_tours(lecteur_trace& lecteur, std::int32_t nombre_robots,
                    verification_robot verifie_robot, verification_classement verifie_classement,
                    verification_modification verifie_modification = {});

  // The next turn, once all its lines are read; nothing after the last. An error of the file
  // ends the turns as its end would, after every turn whose lines all come before the error;
  // the error is then in erreur().
  std::optional<tour_attribue> tour_suivant();
  const std::optional<erreur_differee>& erreur() const { return erreur_; }

  naturel nombre_en_tetes() const { return en_tete_; }
  // An option block was read: the game was started.
  bool options_lues() const { return un_bloc_; }
  const std::optional<format_trace::classement>& classement() const { return classement_; }
  const std::optional<format_trace::fin_partie>& fin() const { return fin_; }
  // The kinds that some option block switched off, all of them when there is no block.
  std::vector<t_message_robot> genres_absents() const;

  // Where the attribution stands between two turns, to take it up again there.
  struct etat;
  etat capture() const;
  void restaure(const etat& e);

 private:
  struct suivi_robot {
    std::int64_t creneau = 0;   // of its last line placed: 2 * turn, + 1 for an action
    naturel tour_action = 0;    // of its last action
    bool sur = false;           // that placement follows from the rules
    std::uint32_t rupture = 0;  // breaks of the actions' tracing before that placement
    bool en_attente = false;    // a line of it under the current header waits for its end
    bool sur_avant = false;     // `sur` before that line
  };
  struct element_segment {
    element_tour element;
    naturel tour = 0;           // 0 while it waits
    std::uint32_t rupture = 0;  // breaks of the actions' tracing before it
  };

  void lit_suivant();
  void robot(format_trace::ligne_robot l);
  void options(const format_trace::options& o);
  void bilan(format_trace::bilan b);
  // The current header's lines are all read: places those that wait, gives turn en_tete_
  // (closed by the next header when `ferme`).
  void termine_segment(bool ferme);
  // The slots each waiting line of a robot can take whatever the guesses before: the earliest
  // after its lines known and its earlier lines under the header, the latest before its later
  // ones. Raises when the lines do not fit. A line whose slots lie in one turn is known.
  void borne_attentes(std::int32_t numero, const std::vector<std::size_t>& indices,
                      std::vector<std::int64_t>& au_plus_tot,
                      std::vector<std::int64_t>& au_plus_tard);
  void place_attentes(std::int32_t numero, const std::vector<std::size_t>& indices,
                      const std::vector<std::int64_t>& au_plus_tot,
                      const std::vector<std::int64_t>& au_plus_tard);

  lecteur_trace& lecteur_;
  verification_robot verifie_robot_;
  verification_classement verifie_classement_;
  verification_modification verifie_modification_;
  std::optional<erreur_differee> erreur_;
  std::optional<format_trace::classement> classement_;
  std::optional<format_trace::fin_partie> fin_;
  bool fini_ = false;
  bool en_termine_ = false;  // in termine_segment

  naturel en_tete_ = 0;
  std::vector<element_segment> segment_;  // under the current header, in file order
  std::vector<element_tour> reportes_;    // of turn en_tete_ + 1, read under en_tete_
  std::deque<tour_attribue> prets_;
  t_tableau<suivi_robot> suivis_;
  contexte_ligne contexte_;
  bool actions_tracees_ = false;  // every kind of action is traced now
  std::uint32_t ruptures_ = 0;    // blocks that left a kind of action out
  bool une_ligne_lue_ = false;
  bool un_bloc_ = false;
  t_tab_activation_message presents_;
  std::array<std::uint32_t, nombre_genres_message> coupures_{};  // the blocks without each kind
};

struct attribution_tours::etat {
  position_lecture position;
  naturel en_tete = 0;
  std::vector<element_tour> reportes;
  std::deque<tour_attribue> prets;
  t_tableau<suivi_robot> suivis;
  contexte_ligne contexte;
  bool actions_tracees = false;
  std::uint32_t ruptures = 0;
  bool une_ligne_lue = false;
  bool un_bloc = false;
  t_tab_activation_message presents;
  std::array<std::uint32_t, nombre_genres_message> coupures{};
  bool fini = false;
};

}  // namespace tolvek::rejeu
