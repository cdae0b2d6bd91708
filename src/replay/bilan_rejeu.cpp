/*
 * Turns what is known of a trace (last turn, ranking if any, end reached or not) into the closing
 * texts of a replay. Three outcomes are tested in order, and the first two return at once: the
 * replay was stopped early, the trace breaks off, or the game ended. The full sentence goes to the
 * console line, and the same facts, cut shorter, to the panel.
 */
#include "replay/bilan_rejeu.hpp"

#include <cctype>

#include "formats/format_trace.hpp"

namespace tolvek::rejeu {

namespace {

std::string au_tour(std::int64_t n) { return "tour " + std::to_string(n); }

}  // namespace

std::string ligne_non_terminee(std::int64_t dernier) {
  return " Partie non terminee : la trace s'arrete au " + au_tour(dernier);
}

bilan_rejeu bilan_de(const apercu_trace& apercu, bool finie, std::int64_t fin) {
  bilan_rejeu b;
  const std::int64_t dernier = apercu.nombre_tours;
  // This test comes first, so a replay stopped early tells neither ranking nor winner: with fin 12
  // and dernier 40 it names both turns and leaves `classement` empty.
  if (fin < dernier) {
    b.conclusion =
        " Rejeu arrete au " + au_tour(fin) + " : la partie va jusqu'au " + au_tour(dernier);
    b.fenetre = {"Rejeu arrete au " + au_tour(fin), "La partie va jusqu'au " + au_tour(dernier)};
    return b;
  }
  if (apercu.classement) {
    // Filled before `finie` is tested, so an unfinished trace that holds a ranking still shows it.
    b.classement = format_trace::lignes_classement_trace(*apercu.classement);
    // A killed game's trace stops after the robots' ranking.
    if (!apercu.classement->complet) b.classement.resize(3 + apercu.classement->robots.size() + 1);
  }
  if (!finie) {
    b.conclusion = ligne_non_terminee(dernier);
    b.fenetre = {"Partie non terminee", "La trace s'arrete au " + au_tour(dernier)};
    return b;
  }
  std::vector<format_trace::rang_equipe> rangs;
  // Without a ranking `rangs` stays empty, so `issue` does too, and the texts give the last turn
  // alone.
  if (apercu.classement) rangs = apercu.classement->equipes;
  std::vector<naturel> en_vie;
  for (const format_trace::rang_equipe& r : rangs)
    if (r.vivants > 0) en_vie.push_back(r.equipe);
  std::string issue;
  // Survivors of 0, 3 and 0 robots make the second team the winner; 1, 3 and 0 give no winner and
  // 2 teams left.
  if (en_vie.size() == 1)
    issue = "l'equipe " + std::to_string(en_vie.front()) + " gagne";
  else if (en_vie.empty() && !rangs.empty())
    issue = "aucune equipe n'a plus de robot";
  else if (!rangs.empty())
    issue = "pas de vainqueur, " + std::to_string(en_vie.size()) + " equipes ont encore des robots";
  b.conclusion = " Fin de la partie au " + au_tour(dernier) + (issue.empty() ? "" : " : " + issue);
  b.fenetre = {"Fin de la partie au " + au_tour(dernier)};
  if (!issue.empty()) {
    // Capitalised only now, since the console line above uses it in mid-sentence. The cast
    // matters: toupper is undefined for a negative char.
    issue[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(issue[0])));
    b.fenetre.push_back(issue);
  }
  for (const format_trace::rang_equipe& r : rangs)
    b.fenetre.push_back(std::to_string(r.podium) + ". equipe " + std::to_string(r.equipe) + " : " +
                        std::to_string(r.vivants) + " vivants, " + std::to_string(r.detruits) +
                        " detruits");
  return b;
}

}  // namespace tolvek::rejeu
