#include "replay/bilan_rejeu.hpp"

#include <cctype>
#include <cstdio>

namespace tolvek::rejeu {

namespace {

struct rang_equipe {
  int place = 0;
  int equipe = 0;
  int detruits = 0;
  int vivants = 0;
};

// The team lines of the ranking, in their order.
std::vector<rang_equipe> equipes(const classement_final& classement) {
  std::vector<rang_equipe> rangs;
  for (const std::string& l : classement.lignes) {
    rang_equipe r;
    char reste = 0;
    if (std::sscanf(l.c_str(),
                    " %de place :  Equipe no%d  a detruit %d robots et possede %d robots "
                    "vivant%c",
                    &r.place, &r.equipe, &r.detruits, &r.vivants, &reste) == 5 &&
        reste == 's')
      rangs.push_back(r);
  }
  return rangs;
}

std::string au_tour(std::int64_t n) { return "tour " + std::to_string(n); }

}  // namespace

std::string ligne_non_terminee(std::int64_t dernier) {
  return " Partie non terminee : la trace s'arrete au " + au_tour(dernier);
}

bilan_rejeu bilan_de(const trace_partie& trace, std::int64_t fin) {
  bilan_rejeu b;
  const std::int64_t dernier = trace.tours.empty() ? 0 : trace.tours.back().numero;
  if (fin < dernier) {
    b.conclusion =
        " Rejeu arrete au " + au_tour(fin) + " : la partie va jusqu'au " + au_tour(dernier);
    b.fenetre = {"Rejeu arrete au " + au_tour(fin), "La partie va jusqu'au " + au_tour(dernier)};
    return b;
  }
  if (trace.classement) b.classement = trace.classement->lignes;
  if (!trace.fin_de_partie) {
    b.conclusion = ligne_non_terminee(dernier);
    b.fenetre = {"Partie non terminee", "La trace s'arrete au " + au_tour(dernier)};
    return b;
  }
  std::vector<rang_equipe> rangs;
  if (trace.classement) rangs = equipes(*trace.classement);
  std::vector<int> en_vie;
  for (const rang_equipe& r : rangs)
    if (r.vivants > 0) en_vie.push_back(r.equipe);
  std::string issue;
  if (en_vie.size() == 1)
    issue = "l'equipe " + std::to_string(en_vie.front()) + " gagne";
  else if (en_vie.empty() && !rangs.empty())
    issue = "aucune equipe n'a plus de robot";
  else if (!rangs.empty())
    issue = "pas de vainqueur, " + std::to_string(en_vie.size()) + " equipes ont encore des robots";
  b.conclusion = " Fin de la partie au " + au_tour(dernier) + (issue.empty() ? "" : " : " + issue);
  b.fenetre = {"Fin de la partie au " + au_tour(dernier)};
  if (!issue.empty()) {
    issue[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(issue[0])));
    b.fenetre.push_back(issue);
  }
  for (const rang_equipe& r : rangs)
    b.fenetre.push_back(std::to_string(r.place) + ". equipe " + std::to_string(r.equipe) + " : " +
                        std::to_string(r.vivants) + " vivants, " + std::to_string(r.detruits) +
                        " detruits");
  return b;
}

}  // namespace tolvek::rejeu
