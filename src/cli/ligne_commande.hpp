// The command line of every mode: no argument plays the game with its console dialogue;
// --rejouer replays a trace file (in the window, as pictures or as an animation); --partie plays
// games with no question and no key; --help and --version print and end. It follows
// getopt_long's conventions: "--opt=valeur" or "--opt valeur", unambiguous prefixes of long
// options, "--" ends the options. It only reads the line: what the options mean is the modes'
// business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/jeu.hpp"
#include "game/reproduction.hpp"

namespace tolvek {

constexpr std::string_view version_tolvek = "tolvek 1.0";

// Exit status of a command line that cannot be understood.
constexpr int fin_sur_usage = 2;

// tolvek --rejouer FICHIER [...], or tolvek --verifier FICHIER [--labyrinthe F] [--robots F]
struct demande_rejeu {
  std::string fichier_trace;
  std::optional<std::string> dossier_images;  // pictures into it, no window
  std::optional<std::string> animation;       // one animated GIF, no window
  std::optional<std::string> page;            // one web page, no window
  std::optional<std::string> labyrinthe;      // the files the trace names, given explicitly
  std::optional<std::string> robots;
  std::optional<std::int64_t> depuis;   // first turn shown
  std::optional<std::int64_t> jusqu_a;  // last turn shown
  std::int64_t pas = 1;                 // one picture every `pas` turns
  std::optional<std::int32_t> vitesse;  // speed level, 1 to 20
  bool ecraser = false;                 // old tour_*.png of the folder, or the page, replaced
  bool verifier = false;                // --verifier: checked only, nothing shown or written
  bool silencieux = false;              // no robot line on the console
};

// The longest script name --cerveau takes: the trace names it on the line
// " Equipe N : script FICHIER", which with a team number of 10 digits must stay within the 1024
// characters (its CR included) that the trace reader takes.
constexpr std::size_t longueur_nom_cerveau_max = 995;

// --cerveau N=FICHIER.lua (one per team) and --budget-cerveau I, for every mode that plays.
struct demande_cerveaux {
  struct cerveau {
    std::int64_t equipe = 0;
    std::string fichier;
  };
  std::vector<cerveau> equipes;        // in the order given
  std::optional<std::int64_t> budget;  // Lua instructions per decision
};

// tolvek --partie LABYRINTHE ROBOTS [...]
struct demande_partie {
  std::string fichier_labyrinthe;
  std::string fichier_robots;
  std::optional<std::string> trace;
  t_tab_activation_message messages;  // none unless --messages
  std::optional<std::int64_t> tours;  // turn limit
  bool statistiques = false;
  bool sans_fenetre = false;
  double duree_tour = 0.0;  // seconds
  std::int64_t parties = 1;
  std::int64_t parallele = 1;
  std::optional<std::string> resultats;  // CSV file
  std::int64_t premiere_partie = 1;      // number of the first game of this series
  bool morceau = false;                  // --premiere-partie given: a piece of a longer series
  std::optional<bool> entete;            // header row of the CSV; by default at game 1 only
  demande_cerveaux cerveaux;
  reproduction reproduire;  // --graine, --ordre-fixe
};

struct ligne_commande {
  enum class action { jouer, aide, version, rejouer, partie, erreur };
  action quoi = action::jouer;
  demande_rejeu rejeu;        // rejouer
  demande_partie partie;      // partie
  demande_cerveaux cerveaux;  // jouer and partie (a copy in partie)
  reproduction reproduire;    // jouer and partie (also in `partie`)
  std::string erreur;         // erreur: the error line, printed before the usage
};

ligne_commande analyse_ligne_commande(int argc, const char* const* argv);

// The usage text, several lines, each ending with a line end.
std::string_view usage();

}  // namespace tolvek
