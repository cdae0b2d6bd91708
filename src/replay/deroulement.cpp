#include "replay/deroulement.hpp"

namespace tolvek::rejeu {

namespace {

void joue(const std::vector<evenement>& evenements, etat_rejeu& etat, pas_rejeu& pas) {
  for (const evenement& e : evenements) {
    if (const auto* l = std::get_if<ligne_robot>(&e)) pas.lignes_console.push_back(l->texte);
    if (const auto* b = std::get_if<bilan_equipes>(&e))
      pas.lignes_console.insert(pas.lignes_console.end(), b->lignes.begin(), b->lignes.end());
    etat.applique(e, pas.cases_changees);
  }
}

}  // namespace

pas_rejeu joue_tour(const trace_partie& trace, std::size_t indice, etat_rejeu& etat) {
  pas_rejeu pas;
  if (indice == 0) joue(trace.avant_premier_tour, etat, pas);
  if (indice < trace.tours.size()) joue(trace.tours[indice].evenements, etat, pas);
  if (indice + 1 >= trace.tours.size()) {
    if (trace.classement) {
      etat.applique(*trace.classement, pas.cases_changees);
      pas.lignes_console.insert(pas.lignes_console.end(), trace.classement->lignes.begin(),
                                trace.classement->lignes.end());
    }
    etat.verifie_fin();
  }
  return pas;
}

std::vector<std::string> lignes_preambule(const trace_partie& trace) {
  std::vector<std::string> lignes;
  const std::vector<t_message_robot> absents = genres_absents(trace);
  if (!absents.empty()) {
    std::string l = " Messages absents de la trace :";
    for (std::size_t i = 0; i < absents.size(); ++i)
      l += (i == 0 ? " " : ", ") + std::string(image(absents[i]));
    lignes.push_back(l);
  }
  if (!trace.fin_de_partie)
    lignes.push_back(" Partie non terminee : la trace s'arrete au tour " +
                     std::to_string(trace.tours.empty() ? 0 : trace.tours.back().numero));
  return lignes;
}

}  // namespace tolvek::rejeu
