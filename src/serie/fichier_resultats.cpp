/*
 * Turns a game's result into comma-separated rows and appends them to a file created at
 * construction. lignes_csv builds the rows without touching the file; ecrit_dans_zone_reserv hands
 * them over and flushes once per game. The constructor takes the console reservation itself for
 * the header, whereas ecrit_dans_zone_reserv expects its caller to hold it.
 */
#include "serie/fichier_resultats.hpp"

#include <iterator>

namespace tolvek::serie {

std::string champ_csv(std::string_view texte) {
  if (texte.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(texte);
  std::string champ = "\"";
  for (char c : texte) {
    // The quote is added once here and once below: a"b is written "a""b".
    if (c == '"') champ += '"';
    champ += c;
  }
  return champ + '"';
}

std::string ligne_entete_csv() {
  return "partie,tours,equipe,nom_equipe,robots_depart,survivants,destructions,victoire,fin,"
         "tour_dernier_mort,cerveau,echecs_cerveau,graine";
}

std::vector<std::string> lignes_csv(const resultat_partie& r) {
  std::vector<std::string> lignes;
  const std::optional<std::int32_t> vainqueur = r.vainqueur();
  for (const resultat_equipe& e : r.equipes) {
    // The order must match ligne_entete_csv, column for column. Only the team's name and script
    // are free text, so only they go through champ_csv.
    const std::string champs[] = {
        std::to_string(r.numero),
        std::to_string(r.tours),
        std::to_string(e.numero),
        champ_csv(e.nom),
        std::to_string(e.robots_depart),
        std::to_string(e.survivants),
        std::to_string(e.destructions),
        vainqueur == e.numero ? "1" : "0",
        std::string(image(r.cause)),
        e.tour_dernier_mort ? std::to_string(*e.tour_dernier_mort) : std::string(),
        champ_csv(e.cerveau),
        std::to_string(e.echecs_cerveau),
        std::to_string(r.graine),
    };
    std::string ligne = champs[0];
    // Starting at the second field puts commas between fields and none at the end.
    for (std::size_t i = 1; i < std::size(champs); ++i) ligne += "," + champs[i];
    lignes.push_back(ligne);
  }
  return lignes;
}

fichier_resultats::fichier_resultats(const std::string& nom,
                                     const std::vector<p_afficher::identite_fichier>& entrees,
                                     bool entete) {
  p_afficher::create(fichier_, nom, entrees);
  if (!entete) return;
  // Lives to the end of the constructor, so it spans both the write and the flush.
  p_afficher::zone_reservee zone;
  p_afficher::put_line_dans_zone_reserv(fichier_, ligne_entete_csv());
  p_afficher::flush(fichier_);
}

void fichier_resultats::ecrit_dans_zone_reserv(const resultat_partie& resultat) {
  for (const std::string& ligne : lignes_csv(resultat))
    p_afficher::put_line_dans_zone_reserv(fichier_, ligne);
  // A game's rows in one write, kept whole or not at all.
  p_afficher::flush_entier(fichier_);
}

void fichier_resultats::ferme() { p_afficher::close(fichier_); }

}  // namespace tolvek::serie
