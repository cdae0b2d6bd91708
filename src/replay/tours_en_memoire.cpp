/*
 * Plays the trace turn by turn on a private copy of the maze, with courant_ counting the turns
 * played since the start. Moves in both directions go through suivant(), so a jump forward costs
 * the turns it crosses and a jump back costs every turn from the start to its target. Cells, state
 * and counter are reset together, which keeps them in step.
 */
#include "replay/tours_en_memoire.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tolvek::rejeu {

tours_en_memoire::tours_en_memoire(const trace_partie& trace, const t_labyrinthe& labyrinthe,
                                   const t_tab_donnees_robots& robots)
    : trace_(trace),
      robots_(robots),
      labyrinthe_(std::make_unique<t_labyrinthe>(labyrinthe.dims(), t_labyrinthe::a_remplir)) {
  const dimensions& dims = labyrinthe.dims();
  depart_.reserve(labyrinthe.nombre_cases());
  for (std::int32_t y = 1; y <= dims.hauteur_labyrinthe(); ++y)
    for (std::int32_t x = 1; x <= dims.largeur_labyrinthe(); ++x)
      depart_.push_back(labyrinthe(x, y));
  // Comes last because it fills the new maze from depart_ and builds the first state on it.
  repart_du_debut();
}

std::int64_t tours_en_memoire::dernier_tour() const {
  return static_cast<std::int64_t>(trace_.tours.size());
}

void tours_en_memoire::repart_du_debut() {
  etat_.reset();
  std::copy(depart_.begin(), depart_.end(), labyrinthe_->donnees());
  etat_ = std::make_unique<etat_rejeu>(*labyrinthe_, robots_);
  courant_ = 0;
}

pas_rejeu tours_en_memoire::suivant() {
  if (courant_ >= dernier_tour())
    throw std::out_of_range("pas de tour apres le tour " + std::to_string(courant_));
  // courant_ is also the zero-based index of the next turn: at turn 3, tours[3] is played and
  // becomes turn 4.
  pas_rejeu pas = joue_tour(trace_, static_cast<std::size_t>(courant_), *etat_);
  ++courant_;
  if (courant_ == dernier_tour() && trace_.classement) {
    // Capped so that the unsigned subtraction below cannot wrap.
    const std::size_t n = std::min(pas.lignes_console.size(), trace_.classement->lignes.size());
    pas.lignes_console.resize(pas.lignes_console.size() - n);
  }
  return pas;
}

void tours_en_memoire::va_au_tour(std::int64_t n, std::vector<t_coordonnees>& changees) {
  if (n < 0 || n > dernier_tour())
    throw std::out_of_range("tour " + std::to_string(n) + " hors de la trace");
  if (n >= courant_) {
    while (courant_ < n) {
      const pas_rejeu pas = suivant();
      changees.insert(changees.end(), pas.cases_changees.begin(), pas.cases_changees.end());
    }
    return;
  }
  // Taken before the replay overwrites these cells; a cell that ends up as it was is not reported.
  const std::vector<t_case> avant(labyrinthe_->donnees(),
                                  labyrinthe_->donnees() + labyrinthe_->nombre_cases());
  repart_du_debut();
  while (courant_ < n) suivant();
  // The cells lie line after line.
  const std::int32_t largeur = labyrinthe_->dims().largeur_labyrinthe();
  const t_case* apres = labyrinthe_->donnees();
  // With a width of 10, index 23 gives x = 4 and y = 3.
  for (std::size_t i = 0; i < avant.size(); ++i)
    if (!(avant[i] == apres[i]))
      changees.push_back({static_cast<std::int32_t>(i % static_cast<std::size_t>(largeur)) + 1,
                          static_cast<std::int32_t>(i / static_cast<std::size_t>(largeur)) + 1});
}

}  // namespace tolvek::rejeu
