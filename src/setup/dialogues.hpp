// The dialogues before the files are read: the banners, the two input file names, the trace
// question and the trace file with its header. Questions are read from the console, texts go
// to std::cout (the program still runs alone).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/fichier_entree.hpp"
#include "formats/format_trace.hpp"
#include "game/jeu.hpp"
#include "game/p_afficher.hpp"

namespace tolvek {

void presentation();
void banniere_saisie_fichiers();

// A yes/no question: `question` is printed as it is (its last line without a line end), then
// the first character of the answer line decides; any answer but o, O, n or N is refused and
// the question asked again. True for o or O.
bool reponse_oui_non(std::string_view question);

// Each asks for the name (ENTER alone gives the default) and opens the file for reading. On a
// failure the error is printed (a missing file, a folder, or the system's reason) and
// FIN_PROGRAMME raised; the robots dialogue first closes the maze file.
void ouvre_fichier_labyrinthe(fichier_entree& fichier_labyrinthe, t_nom_fichier& nom_fichier_lab);
void ouvre_fichier_robots(fichier_entree& fichier_robots, t_nom_fichier& nom_fichier_robots,
                          fichier_entree& fichier_labyrinthe);

bool saisie_choix_tracage();

struct date_calendrier {
  int jour;
  int mois;
  int annee;
};
date_calendrier date_du_jour();
// d.m.yyyy, without leading zeros.
std::string image_date(const date_calendrier& date);

// Writes the 11 header lines into the open trace file, then the block of the scripted teams
// when there is one.
void ecrit_entete_trace(p_afficher::fichier_texte& fichier,
                        const t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots, const date_calendrier& date,
                        const std::vector<format_trace::cerveau_equipe>& cerveaux = {})
    REQUIRES(p_afficher::reservation_console);

// Asks for the trace file's name, creates the file in `fichier_tracage`, writes its header and
// closes it. A name that designates the maze or the robots file is a trace that cannot be
// created: that file is left untouched. On a failure the error is printed and FIN_PROGRAMME
// raised; if the file is still open then, its header is incomplete and the caller deletes it.
void cree_fichier_trace(p_afficher::fichier_texte& fichier_tracage,
                        t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots,
                        const std::vector<format_trace::cerveau_equipe>& cerveaux = {});

}  // namespace tolvek
