// The replay of a trace, turn by turn, as the player and the image writer take it.
//
// apercu_trace is a first reading of the whole trace: its file names, its turn headers, its
// final ranking, and the first line that is not in the trace's format, if any. partie_rejouee
// then plays and checks every turn against the game's files, and afterwards reaches any turn:
// its state as the game's display showed it at the end of that turn, the cells changed since
// the state reached before, and the console lines the game printed in that turn.
//
// The trace is read as a stream and never held whole. While it is checked, the state is kept
// at most nombre_instantanes_max + 1 times, at turns evenly spaced over the trace; reaching a
// turn plays on from the current state when that is before the turn and no earlier than the
// nearest of those before it, and from that one otherwise. Memory does not grow with the number
// of turns: it is the state's size times the snapshots kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/format_trace.hpp"
#include "replay/attribution_tours.hpp"
#include "replay/etat_rejeu.hpp"
#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {

struct apercu_trace {
  std::string nom_fichier_labyrinthe;
  std::string nom_fichier_robots;
  naturel nombre_tours = 0;  // turn headers, up to the format error if there is one
  std::optional<format_trace::classement> classement;
  // The debug menu's changes, in file order, up to the format error.
  std::vector<format_trace::modification_caracteristique> modifications;
  std::optional<erreur_trace> erreur_format;
};

// Reads `fichier` through. An error of its header is raised: without it nothing is a trace.
apercu_trace lit_apercu(std::istream& fichier);

// Whether the robots' decisions are checked against the fixed rule, and the teams that follow
// another rule, whose decisions are not.
struct regle_de_decision {
  bool verifiee = false;
  std::vector<std::int32_t> equipes_sans_regle;
};

class partie_rejouee {
 public:
  static constexpr std::size_t nombre_instantanes_max = 32;

  // Plays and checks the whole trace `fichier` (read by lit_apercu into `apercu`), on the
  // game's maze and robots; the maze's cells change with the turns. All must outlive this, and
  // `fichier` be open in binary mode. The first faulty line of the file is raised: erreur_trace
  // for one the game does not write there, contradiction_trace for one the files or the rules
  // contradict. The state is then the start, turn 0.
  // With `decisions.verifiee`, the robots' decisions are checked against the fixed rule too.
  partie_rejouee(std::istream& fichier, const apercu_trace& apercu, t_labyrinthe& labyrinthe,
                 const t_tab_donnees_robots& robots, const regle_de_decision& decisions = {});
  partie_rejouee(const partie_rejouee&) = delete;
  partie_rejouee& operator=(const partie_rejouee&) = delete;

  // The turn headers of the trace: turns 1 .. nombre_tours() have a picture.
  naturel nombre_tours() const { return nombre_tours_; }
  naturel tour() const { return etat_->tour(); }
  // The state at the end of turn n, 0 <= n <= nombre_tours(); 0 is the start.
  void va_au_tour(naturel n);
  const etat_rejeu& etat() const { return *etat_; }
  // The cells whose drawing may differ from the state reached before.
  const std::vector<t_coordonnees>& cases_changees() const { return changees_; }
  // What the console showed in the turn reached: robot lines and summaries, in file order. The
  // last turn's add the lines written after its header (a turn that had no header of its own)
  // and the ranking; so does the start when the trace has no header at all.
  const std::vector<std::string>& lignes_console() const { return lignes_; }
  // The debug menu's changes of the turn reached, each with the number of console lines before
  // it.
  const std::vector<std::pair<std::size_t, format_trace::modification_caracteristique>>&
  modifications() const {
    return modifications_;
  }
  // Without them, lignes_console() holds no robot line: the summaries and the ranking stay.
  void montre_lignes_robots(bool oui) { lignes_robots_ = oui; }

  // What the replay says before its first turn: the message kinds the trace lacks, and that
  // the game was not finished. One line each, only when there is something to say.
  const std::vector<std::string>& lignes_preambule() const { return preambule_; }

  // What the check went through: the trace's lines, and the robots' decisions it could judge.
  std::size_t lignes_verifiees() const { return lignes_verifiees_; }
  std::uint64_t decisions_verifiees() const { return decisions_verifiees_; }
  // Cells two robots stood on at the end of a turn, which overlapping turns explained.
  std::uint64_t cases_partagees() const { return cases_partagees_; }

 private:
  struct instantane {
    etat_rejeu::instantane etat;
    attribution_tours::etat attribution;
  };

  void verifie();
  void ajoute_lignes(const tour_attribue& t);
  // The last turn's console lines: those after its header and the ranking.
  void ajoute_fin();

  std::optional<format_trace::classement> classement_;
  naturel nombre_tours_;
  std::unique_ptr<lecteur_trace> lecteur_;
  std::unique_ptr<etat_rejeu> etat_;
  std::unique_ptr<attribution_tours> attribution_;
  std::vector<instantane> instantanes_;  // by turn, the start first
  std::vector<t_coordonnees> changees_;
  std::vector<std::string> lignes_;
  std::vector<std::pair<std::size_t, format_trace::modification_caracteristique>> modifications_;
  std::vector<std::string> preambule_;
  std::size_t lignes_verifiees_ = 0;
  std::uint64_t decisions_verifiees_ = 0;
  std::uint64_t cases_partagees_ = 0;
  bool lignes_robots_ = true;
};

}  // namespace tolvek::rejeu
