// The command line: no argument plays the game with its console dialogue; --rejouer replays a
// trace file, in the window or, with --images, into a folder of pictures; --help and --version
// print and end. Options take their value as the next argument or after "=".
#pragma once

#include <string>
#include <string_view>

namespace tolvek {

constexpr std::string_view version_tolvek = "tolvek 1.0";

// Exit status of a command line that cannot be understood.
constexpr int fin_sur_usage = 2;

struct ligne_commande {
  enum class action { jouer, aide, version, rejouer, erreur };
  action quoi = action::jouer;
  std::string fichier_trace;   // rejouer
  std::string dossier_images;  // rejouer, with images
  bool images = false;
  std::string erreur;  // erreur: the error line, printed before the usage
};

ligne_commande analyse_ligne_commande(int argc, const char* const* argv);

// The usage text, several lines, each ending with a line end.
std::string_view usage();

}  // namespace tolvek
