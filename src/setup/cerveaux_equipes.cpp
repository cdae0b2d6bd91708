/*
 * Loads the scripts chosen for the teams, then presents that one list in the form each user needs:
 * a refusal message, a table indexed by team, a sorted block for the trace, or a name. Teams count
 * from 1 throughout, and a team missing from the list plays by the fixed rule.
 */
#include "setup/cerveaux_equipes.hpp"

#include <algorithm>

namespace tolvek {

std::optional<std::string> cerveaux_charges::equipe_inconnue(std::int32_t nombre_equipes) const {
  for (const cerveau& c : equipes)
    if (c.equipe > nombre_equipes)
      return "L'option --cerveau " + std::to_string(c.equipe) + "=" + c.programme->fichier +
             " nomme l'equipe " + std::to_string(c.equipe) + ", le fichier des robots en a " +
             std::to_string(nombre_equipes);
  return std::nullopt;
}

cerveaux_partie cerveaux_charges::pour_la_partie(std::int32_t nombre_equipes,
                                                 bool echecs_sur_erreur) const {
  cerveaux_partie p;
  p.echecs_sur_erreur = echecs_sur_erreur;
  // One slot per team, so team 3 goes to index 2; a team without a script keeps its slot as resize
  // made it.
  p.par_equipe.resize(static_cast<std::size_t>(nombre_equipes));
  for (const cerveau& c : equipes)
    if (c.equipe >= 1 && c.equipe <= nombre_equipes)
      p.par_equipe[static_cast<std::size_t>(c.equipe - 1)] = c.programme;
  return p;
}

std::vector<format_trace::cerveau_equipe> cerveaux_charges::pour_la_trace() const {
  std::vector<format_trace::cerveau_equipe> bloc;
  for (const cerveau& c : equipes)
    bloc.push_back({.equipe = static_cast<naturel>(c.equipe), .fichier = c.programme->fichier});
  std::sort(bloc.begin(), bloc.end(),
            [](const auto& a, const auto& b) { return a.equipe < b.equipe; });
  return bloc;
}

std::string cerveaux_charges::nom_cerveau(std::int32_t equipe) const {
  for (const cerveau& c : equipes)
    if (c.equipe == equipe) return c.programme->fichier;
  return nom_regle_fixe;
}

// All or nothing: when one script is refused, the exception discards those already loaded.
cerveaux_charges charge_cerveaux(const std::vector<choix_cerveau>& choix, std::int64_t budget) {
  cerveaux_charges charges;
  for (const choix_cerveau& c : choix)
    charges.equipes.push_back(
        {.equipe = c.equipe, .programme = charge_programme(c.fichier, budget)});
  return charges;
}

}  // namespace tolvek
