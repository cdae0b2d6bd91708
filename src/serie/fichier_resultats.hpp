// The results file of a series: one row per game and team, as comma-separated values after
// RFC 4180 (CR LF line ends, a field quoted when it holds a comma, a quote or a line end, its
// quotes doubled). The columns, in the order of the header row:
//   partie, tours, equipe, nom_equipe, robots_depart, survivants, destructions, victoire (0/1),
//   fin (equipe_seule or limite_tours), tour_dernier_mort (empty when the team lost no robot),
//   cerveau (the team's script as given, or "regle fixe"), echecs_cerveau (its failed decisions),
//   graine (the game's seed)
// Rows are written as games end and flushed at once, so an interrupted series keeps the rows of
// every game it finished. A game's rows go in whole or not at all: a write that fails (a full
// disk, a size limit) leaves the file at the end of the game before; the files of several shards
// concatenate into one table when only the first carries the header row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/p_afficher.hpp"
#include "serie/resultat_partie.hpp"

namespace tolvek::serie {

// One field as it is written.
std::string champ_csv(std::string_view texte);
std::string ligne_entete_csv();
// The game's rows, without line ends.
std::vector<std::string> lignes_csv(const resultat_partie& resultat);

class fichier_resultats {
 public:
  // Creates (or empties) the file; never one of `entrees`, whatever name leads to it. Raises
  // p_afficher::erreur_fichier.
  fichier_resultats(const std::string& nom,
                    const std::vector<p_afficher::identite_fichier>& entrees, bool entete);
  fichier_resultats(const fichier_resultats&) = delete;
  fichier_resultats& operator=(const fichier_resultats&) = delete;

  // Inside the console reservation, since the guard's file state is shared; flushed before it
  // returns. Raises p_afficher::erreur_fichier, and then none of the game's rows is in the file.
  void ecrit_dans_zone_reserv(const resultat_partie& resultat)
      REQUIRES(p_afficher::reservation_console);
  // Raises p_afficher::erreur_fichier when a write failed.
  void ferme() EXCLUDES(p_afficher::reservation_console);
  // True once a write failed (and was raised).
  bool a_echoue() const { return fichier_.a_echoue(); }

 private:
  p_afficher::fichier_texte fichier_;
};

}  // namespace tolvek::serie
