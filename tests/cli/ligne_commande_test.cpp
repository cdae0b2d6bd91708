#include "cli/ligne_commande.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek {
namespace {

using action = ligne_commande::action;

ligne_commande analyse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "tolvek");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return analyse_ligne_commande(static_cast<int>(argv.size()), argv.data());
}

TEST(ligne_commande, sans_argument_le_jeu) { EXPECT_EQ(analyse({}).quoi, action::jouer); }

TEST(ligne_commande, les_formes_du_rejeu) {
  struct cas {
    std::vector<std::string> arguments;
    std::string trace;
    bool images;
    std::string dossier;
  };
  for (const cas& c : std::vector<cas>{
           {{"--rejouer", "t.txt"}, "t.txt", false, ""},
           {{"--rejouer=t.txt"}, "t.txt", false, ""},
           {{"--rejouer", "t.txt", "--images", "d"}, "t.txt", true, "d"},
           {{"--images", "d", "--rejouer", "t.txt"}, "t.txt", true, "d"},
           {{"--images=d", "--rejouer=a=b"}, "a=b", true, "d"},
           // A value is taken as it is, even when it looks like an option.
           {{"--rejouer", "--images"}, "--images", false, ""},
       }) {
    const ligne_commande l = analyse(c.arguments);
    EXPECT_EQ(l.quoi, action::rejouer) << c.arguments[0];
    EXPECT_EQ(l.fichier_trace, c.trace);
    EXPECT_EQ(l.images, c.images);
    EXPECT_EQ(l.dossier_images, c.dossier);
  }
}

TEST(ligne_commande, aide_et_version_l_emportent_sur_le_reste) {
  EXPECT_EQ(analyse({"--help"}).quoi, action::aide);
  EXPECT_EQ(analyse({"--rejouer", "t", "-h"}).quoi, action::aide);
  EXPECT_EQ(analyse({"--version"}).quoi, action::version);
  EXPECT_EQ(analyse({"--version", "--help"}).quoi, action::aide);
  // An error met before them still wins: the line is refused as a whole.
  EXPECT_EQ(analyse({"--x", "--help"}).quoi, action::erreur);
}

TEST(ligne_commande, erreurs_d_usage) {
  struct cas {
    std::vector<std::string> arguments;
    std::string erreur;
  };
  for (const cas& c : std::vector<cas>{
           {{"--rejouer"}, " Erreur :  L'option --rejouer attend un nom de fichier"},
           {{"--rejouer="}, " Erreur :  L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", ""}, " Erreur :  L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", "t", "--images"},
            " Erreur :  L'option --images attend un nom de dossier"},
           {{"--images", "d"}, " Erreur :  L'option --images ne va qu'avec --rejouer FICHIER"},
           {{"--rejouer", "a", "--rejouer", "b"},
            " Erreur :  L'option --rejouer est donnee deux fois"},
           {{"--help=oui"}, " Erreur :  L'option --help ne prend pas de valeur"},
           {{"--version=2"}, " Erreur :  L'option --version ne prend pas de valeur"},
           {{"-x"}, " Erreur :  Option inconnue : -x"},
           {{"trace.txt"}, " Erreur :  Option inconnue : trace.txt"},
           {{"--Rejouer", "t"}, " Erreur :  Option inconnue : --Rejouer"},
       }) {
    const ligne_commande l = analyse(c.arguments);
    EXPECT_EQ(l.quoi, action::erreur) << c.erreur;
    EXPECT_EQ(l.erreur, c.erreur);
  }
}

TEST(ligne_commande, l_usage_nomme_les_trois_formes_et_les_touches) {
  const std::string u(usage());
  for (const char* partie :
       {"tolvek\n", "tolvek --rejouer FICHIER\n", "tolvek --rejouer FICHIER --images DOSSIER\n",
        "tour_00000.png", "--help", "--version", "   P        ->", "   +        ->",
        "   -        ->", "   <espace> ->", "   Q        ->"})
    EXPECT_NE(u.find(partie), std::string::npos) << partie;
  EXPECT_EQ(u.back(), '\n');
}

}  // namespace
}  // namespace tolvek
