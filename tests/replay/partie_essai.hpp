// A replay on files and a trace given as text: the game's loaders on the maze and robots files,
// the trace (its header added) read and checked by partie_rejouee, and the state drawn back as
// the maze file's characters, robots as their numbers.
#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "formats/chargement.hpp"
#include "replay/deroulement.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek::essai {

class partie_essai {
 public:
  // Raises what partie_rejouee raises for the trace.
  partie_essai(const std::string& labyrinthe, const std::string& robots, const std::string& corps)
      : fichiers_(charge(labyrinthe, robots)), flot_(trace_entete() + corps) {
    if (fichiers_.fin_programme) throw std::invalid_argument(fichiers_.sortie);
    const rejeu::apercu_trace apercu = rejeu::lit_apercu(flot_);
    partie_ = std::make_unique<rejeu::partie_rejouee>(flot_, apercu, *fichiers_.labyrinthe,
                                                      *fichiers_.robots);
  }

  rejeu::partie_rejouee& partie() { return *partie_; }
  const rejeu::etat_rejeu& etat() const { return partie_->etat(); }

  // The state at the end of turn n.
  std::string au_tour(naturel n) {
    partie_->va_au_tour(n);
    return dessin();
  }
  std::string dessin() const {
    std::string d;
    const dimensions& dims = *fichiers_.dims;
    for (std::int32_t y = 1; y <= dims.hauteur_labyrinthe(); ++y) {
      for (std::int32_t x = 1; x <= dims.largeur_labyrinthe(); ++x) {
        const t_case c = etat().case_en({x, y});
        d += c.aspect_physique == t_aspect_physique::mur ? '#'
             : c.no_robot != 0                           ? static_cast<char>('0' + c.no_robot)
             : c.objet_statique == t_objet_statique::generateur    ? 'G'
             : c.objet_statique == t_objet_statique::robot_detruis ? 'T'
                                                                   : ' ';
      }
      d += '\n';
    }
    return d;
  }

 private:
  chargement fichiers_;
  std::istringstream flot_;
  std::unique_ptr<rejeu::partie_rejouee> partie_;
};

// What the replay refuses a trace for.
struct refus {
  std::size_t ligne = 0;
  std::string raison;
  bool contradiction = false;  // the files or the rules, not the trace's format
};

inline std::optional<refus> refus_de(const std::string& labyrinthe, const std::string& robots,
                                     const std::string& corps) {
  try {
    partie_essai p(labyrinthe, robots, corps);
  } catch (const rejeu::contradiction_trace& e) {
    return refus{.ligne = e.ligne(), .raison = e.raison(), .contradiction = true};
  } catch (const rejeu::erreur_trace& e) {
    return refus{.ligne = e.ligne(), .raison = e.raison(), .contradiction = false};
  }
  return std::nullopt;
}

}  // namespace tolvek::essai
