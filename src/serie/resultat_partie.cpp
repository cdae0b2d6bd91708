/*
 * Turns a game's end into words and derives its winner from the cause of the end and the teams'
 * survivors.
 */
#include "serie/resultat_partie.hpp"

namespace tolvek::serie {

std::string_view image(cause_fin cause) {
  switch (cause) {
    case cause_fin::equipe_seule:
      return "equipe_seule";
    case cause_fin::limite_tours:
      return "limite_tours";
    case cause_fin::interruption:
      return "interruption";
  }
  // Reached only by a value that is none of the enumerators; the view is then empty.
  return {};
}

std::optional<std::int32_t> resultat_partie::vainqueur() const {
  if (cause != cause_fin::equipe_seule) return std::nullopt;
  std::optional<std::int32_t> seule;
  for (const resultat_equipe& e : equipes) {
    if (e.survivants == 0) continue;
    // A second team with survivors means there is no single winner, whatever the cause says.
    if (seule) return std::nullopt;
    seule = e.numero;
  }
  return seule;
}

std::string nom_equipe(std::int32_t numero) { return "Equipe " + std::to_string(numero); }

}  // namespace tolvek::serie
