/*
 * Checks how the words typed after the program name become a ligne_commande: quoi says which mode
 * was asked for, rejeu, partie and reproduire hold that mode's options, and erreur holds the
 * message when the line is refused. Each test but the last passes its words through analyse, which
 * builds an argc and argv like main's, and then compares the fields. Most work from a table with
 * one command line and its expected result per row. The tests share no state and create no file,
 * so names such as t.txt only have to come back as typed.
 */
#include "cli/ligne_commande.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolvek {
namespace {

using action = ligne_commande::action;

// Takes its arguments by value because it adds a word to them. The pointers in argv reach into
// that copy, which is destroyed on return, while the tests read the result afterwards; a result
// that kept those pointers instead of copying the text would dangle.
ligne_commande analyse(std::vector<std::string> arguments) {
  // This has to come before the first c_str(): inserting at the front moves the strings and may
  // reallocate the vector, and pointers taken earlier would no longer be valid.
  arguments.insert(arguments.begin(), "tolvek");
  // Unlike main's argv, this one gets no null pointer at its end, so the parser has to stop at the
  // count it is given.
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return analyse_ligne_commande(static_cast<int>(argv.size()), argv.data());
}

// With no words, argv still holds the program name, so the parser sees a count of 1, not 0.
TEST(ligne_commande, sans_argument_le_jeu) { EXPECT_EQ(analyse({}).quoi, action::jouer); }

TEST(ligne_commande, les_formes_du_rejeu) {
  struct cas {
    std::vector<std::string> arguments;
    std::string trace;
    // Empty when the line has no --images, which is not the same as a folder with an empty name.
    std::optional<std::string> dossier;
  };
  // The two options may come in either order. Only the first "=" separates name from value:
  // "--rejouer=a=b" gives the trace "a=b". A lone "-" is an ordinary value, and in the last row
  // the first "--" ends the options while the second is the trace's name.
  for (const cas& c : std::vector<cas>{
           {{"--rejouer", "t.txt"}, "t.txt", {}},
           {{"--rejouer=t.txt"}, "t.txt", {}},
           {{"--rejouer", "t.txt", "--images", "d"}, "t.txt", "d"},
           {{"--images", "d", "--rejouer", "t.txt"}, "t.txt", "d"},
           {{"--images=d", "--rejouer=a=b"}, "a=b", "d"},
           // Unambiguous prefixes, and a value after "=" taken as it is.
           {{"--rej", "t.txt", "--im=--d"}, "t.txt", "--d"},
           {{"--rejouer=-", "--images", "-"}, "-", "-"},
           // "--" ends the options, also where a value is awaited: what follows it is the value.
           {{"--rejouer", "--", "-t.txt"}, "-t.txt", {}},
           {{"--rejouer", "--", "--images"}, "--images", {}},
           {{"--rejouer", "t.txt", "--images", "--", "-d"}, "t.txt", "-d"},
           {{"--images", "d", "--rejouer", "--", "--"}, "--", "d"},
       }) {
    const ligne_commande l = analyse(c.arguments);
    // ASSERT leaves the whole test at the first row that is not a replay, so the rows after it are
    // not tried. Printing arguments[0] relies on every row having at least one word.
    ASSERT_EQ(l.quoi, action::rejouer) << c.arguments[0] << l.erreur;
    EXPECT_EQ(l.rejeu.fichier_trace, c.trace);
    EXPECT_EQ(l.rejeu.dossier_images, c.dossier);
  }
}

TEST(ligne_commande, les_options_du_rejeu) {
  // Each option gets a different value, so one stored in another's field would show. The numbers
  // also keep to the rules tested in erreurs_d_usage: 3 is not after 9, --pas has the --animation
  // it needs, and 20 is the highest speed accepted.
  const ligne_commande l =
      analyse({"--rejouer", "t", "--animation", "a.gif", "--depuis", "3", "--jusqu-a=9", "--pas",
               "2", "--vitesse", "20", "--labyrinthe", "l", "--robots", "r"});
  ASSERT_EQ(l.quoi, action::rejouer) << l.erreur;
  EXPECT_EQ(l.rejeu.animation, "a.gif");
  EXPECT_EQ(l.rejeu.depuis, 3);
  EXPECT_EQ(l.rejeu.jusqu_a, 9);
  EXPECT_EQ(l.rejeu.pas, 2);
  EXPECT_EQ(l.rejeu.vitesse, 20);
  EXPECT_EQ(l.rejeu.labyrinthe, "l");
  EXPECT_EQ(l.rejeu.robots, "r");
  EXPECT_FALSE(l.rejeu.ecraser);
  // This needs a line of its own: --ecraser is accepted only with --images, and --images cannot be
  // combined with the --animation used above.
  EXPECT_TRUE(analyse({"--rejouer", "t", "--images", "d", "--ecraser"}).rejeu.ecraser);
}

// --verifier takes the trace and the game's files only: it shows and writes nothing.
TEST(ligne_commande, la_verification) {
  const ligne_commande l = analyse({"--verifier", "t", "--labyrinthe", "l", "--robots=r"});
  // A check is not a mode of its own: it comes back as a replay, with its trace in the same field,
  // and only the verifier flag tells the two apart. Code that acts on rejouer has to look at that
  // flag.
  ASSERT_EQ(l.quoi, action::rejouer) << l.erreur;
  EXPECT_TRUE(l.rejeu.verifier);
  EXPECT_EQ(l.rejeu.fichier_trace, "t");
  EXPECT_EQ(l.rejeu.labyrinthe, "l");
  EXPECT_EQ(l.rejeu.robots, "r");
  EXPECT_FALSE(analyse({"--rejouer", "t"}).rejeu.verifier);
  struct cas {
    std::vector<std::string> arguments;
    std::string erreur;
  };
  // Options that a replay accepts, such as --images and --depuis, are refused here by name. When
  // two modes clash, --verifier is named first even if --partie was typed before it. A stray word
  // still gets the hint about --rejouer.
  for (const cas& c : std::vector<cas>{
           {{"--verifier"}, "L'option --verifier attend un nom de fichier"},
           {{"--verifier", "t", "--images", "d"}, "L'option --images ne va pas avec --verifier"},
           {{"--verifier", "t", "--depuis", "3"}, "L'option --depuis ne va pas avec --verifier"},
           {{"--verifier", "t", "--rejouer", "t"},
            "Les options --verifier et --rejouer ne vont pas ensemble"},
           {{"--partie", "l", "r", "--verifier", "t"},
            "Les options --verifier et --partie ne vont pas ensemble"},
           {{"--verifier", "t", "x"},
            "Argument inattendu : x (pour rejouer une trace : tolvek --rejouer x)"},
       }) {
    const ligne_commande e = analyse(c.arguments);
    EXPECT_EQ(e.quoi, action::erreur) << c.erreur;
    EXPECT_EQ(e.erreur, " Erreur :  " + c.erreur);
  }
}

TEST(ligne_commande, les_options_de_la_partie) {
  // "--partie" is also the beginning of "--parties", yet it is not ambiguous: a name typed in full
  // wins over the longer ones it starts.
  ligne_commande l = analyse({"--partie", "lab.txt", "robots.txt"});
  ASSERT_EQ(l.quoi, action::partie) << l.erreur;
  EXPECT_EQ(l.partie.fichier_labyrinthe, "lab.txt");
  EXPECT_EQ(l.partie.fichier_robots, "robots.txt");
  EXPECT_EQ(l.partie.messages, t_tab_activation_message{});
  EXPECT_EQ(l.partie.parties, 1);
  EXPECT_EQ(l.partie.parallele, 1);
  EXPECT_EQ(l.partie.premiere_partie, 1);
  EXPECT_EQ(l.partie.duree_tour, 0.0);
  // A single check covers the four, so a failure says that at least one was set without being
  // asked for, not which.
  EXPECT_FALSE(l.partie.tours || l.partie.trace || l.partie.resultats || l.partie.entete);

  // Options before, between and after the two files; "--" ends the options.
  l = analyse({"--tours",
               "7",
               "lab.txt",
               "--messages=avance,EST_DETRUIT",
               "--partie",
               "--statistiques",
               "--sans-fenetre",
               "--duree-tour",
               "0.25",
               "--parties",
               "40",
               "--parallele",
               "4",
               "--resultats",
               "r.csv",
               "--premiere-partie",
               "41",
               "--sans-entete",
               "--trace",
               "t.txt",
               "--",
               "-robots.txt"});
  ASSERT_EQ(l.quoi, action::partie) << l.erreur;
  // The two files need not follow --partie directly: lab.txt comes before it and the other at the
  // very end. They are told apart by their order alone, the labyrinth first.
  EXPECT_EQ(l.partie.fichier_labyrinthe, "lab.txt");
  EXPECT_EQ(l.partie.fichier_robots, "-robots.txt");
  EXPECT_EQ(l.partie.tours, 7);
  // Starts with every kind off and turns on the two that were named. Comparing whole tables also
  // checks that no other kind was switched on, and "avance" in small letters shows that case does
  // not matter in --messages.
  t_tab_activation_message attendus;
  attendus[t_message_robot::avance] = attendus[t_message_robot::est_detruit] = true;
  EXPECT_EQ(l.partie.messages, attendus);
  EXPECT_TRUE(l.partie.statistiques);
  EXPECT_TRUE(l.partie.sans_fenetre);
  // 0.25 has an exact binary form, so comparing for strict equality is sound here; a value like
  // 0.1 would depend on how the text was rounded.
  EXPECT_EQ(l.partie.duree_tour, 0.25);
  EXPECT_EQ(l.partie.parties, 40);
  EXPECT_EQ(l.partie.parallele, 4);
  EXPECT_EQ(l.partie.resultats, "r.csv");
  EXPECT_EQ(l.partie.premiere_partie, 41);
  EXPECT_EQ(l.partie.entete, false);
  EXPECT_EQ(l.partie.trace, "t.txt");
}

// --graine and --ordre-fixe go with every mode that plays: the interactive game and --partie.
TEST(ligne_commande, graine_et_ordre_fixe_pour_toute_partie) {
  struct cas {
    std::vector<std::string> arguments;
    action quoi;
    // Optional because 0 is a seed like any other: "--graine 0" must give a value, not the absence
    // of one.
    std::optional<std::uint64_t> graine;
    bool ordre_fixe;
  };
  // 18446744073709551615 is 2^64 - 1, the largest value the type holds; the next number up is
  // refused in erreurs_d_usage. The last row uses shortened names, "--ordre" and "--gr".
  for (const cas& c : std::vector<cas>{
           {{}, action::jouer, std::nullopt, false},
           {{"--graine", "0"}, action::jouer, 0, false},
           {{"--ordre-fixe"}, action::jouer, std::nullopt, true},
           {{"--graine=18446744073709551615", "--ordre-fixe"},
            action::jouer,
            18446744073709551615ULL,
            true},
           {{"--partie", "l", "r", "--graine", "42"}, action::partie, 42, false},
           {{"--ordre", "--partie", "l", "r", "--gr", "7"}, action::partie, 7, true},
       }) {
    const ligne_commande l = analyse(c.arguments);
    ASSERT_EQ(l.quoi, c.quoi) << l.erreur;
    EXPECT_EQ(l.reproduire.graine, c.graine);
    EXPECT_EQ(l.reproduire.ordre_fixe, c.ordre_fixe);
    // True as soon as one of the two was given, so "--graine 0" counts although its value is zero.
    EXPECT_EQ(l.reproduire.demandee(), c.graine.has_value() || c.ordre_fixe);
    // The games without questions get the same.
    EXPECT_EQ(l.partie.reproduire.graine, c.graine);
    EXPECT_EQ(l.partie.reproduire.ordre_fixe, c.ordre_fixe);
  }
  // Only --premiere-partie makes a single game a piece of a series.
  EXPECT_FALSE(analyse({"--partie", "l", "r"}).partie.morceau);
  // The number given, 1, is also the default, so morceau cannot be worked out from
  // premiere_partie: the parser has to note that the option was typed.
  EXPECT_TRUE(analyse({"--partie", "l", "r", "--premiere-partie", "1"}).partie.morceau);
}

TEST(ligne_commande, aide_et_version_l_emportent_sur_le_reste) {
  EXPECT_EQ(analyse({"--help"}).quoi, action::aide);
  EXPECT_EQ(analyse({"--rejouer", "t", "-h"}).quoi, action::aide);
  EXPECT_EQ(analyse({"--version"}).quoi, action::version);
  // Help wins over the version even when the version was asked for first.
  EXPECT_EQ(analyse({"--version", "--help"}).quoi, action::aide);
  // An error met before them still wins: the line is refused as a whole.
  EXPECT_EQ(analyse({"--x", "--help"}).quoi, action::erreur);
}

TEST(ligne_commande, erreurs_d_usage) {
  struct cas {
    std::vector<std::string> arguments;
    std::string erreur;
  };
  // A separate word that starts with "-" is not taken as a value, so "--parties -3" reports a
  // missing number, while "--parties=-3" is read and refused for its range. Numbers must be plain
  // digits throughout: "1e3", "0x10", "+3" and "12 " all fail. "nan" needs care, since every
  // ordered comparison with it is false and a test for "below 0 or above 3600" would let it pass.
  // The comma ending "AVANCE," leaves an empty kind, which is refused, and a repeated option is an
  // error even with the same value.
  for (const cas& c : std::vector<cas>{
           {{"--rejouer"}, "L'option --rejouer attend un nom de fichier"},
           {{"--rejouer="}, "L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", ""}, "L'option --rejouer attend un nom de fichier"},
           // An option where the value should be is a forgotten value.
           {{"--rejouer", "--images", "d"}, "L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", "t", "--images"}, "L'option --images attend un nom de dossier"},
           {{"--images", "d"}, "L'option --images ne va qu'avec --rejouer FICHIER"},
           {{"--depuis", "2"}, "L'option --depuis ne va qu'avec --rejouer FICHIER"},
           {{"--rejouer", "a", "--rejouer", "b"}, "L'option --rejouer est donnee deux fois"},
           {{"--help=oui"}, "L'option --help ne prend pas de valeur"},
           {{"--vers=2"}, "L'option --version ne prend pas de valeur"},
           {{"-x"}, "Option inconnue : -x"},
           {{"--Rejouer", "t"}, "Option inconnue : --Rejouer"},
           {{"--r", "t"}, "L'option --r est ambigue (--rejouer, --robots, --resultats)"},
           {{"--p=2"},
            "L'option --p est ambigue (--pas, --partie, --parties, --parallele, "
            "--premiere-partie)"},
           {{"trace.txt"},
            "Argument inattendu : trace.txt (pour rejouer une trace : tolvek --rejouer "
            "trace.txt)"},
           {{"--rejouer", "t", "u"},
            "Argument inattendu : u (pour rejouer une trace : tolvek --rejouer u)"},
           // The hint is a command that works as typed: a name that reads as an option comes
           // after "--", one the shell would split or expand is quoted.
           {{"--", "-t.txt"},
            "Argument inattendu : -t.txt (pour rejouer une trace : tolvek --rejouer -- -t.txt)"},
           {{"ma trace.txt"},
            "Argument inattendu : ma trace.txt (pour rejouer une trace : tolvek --rejouer "
            "'ma trace.txt')"},
           {{"l'*.txt"},
            "Argument inattendu : l'*.txt (pour rejouer une trace : tolvek --rejouer "
            "'l'\\''*.txt')"},
           // After "--" everything is an operand, options included.
           {{"--rejouer", "--", "t", "--images", "d"},
            "Argument inattendu : --images (pour rejouer une trace : tolvek --rejouer -- "
            "--images)"},
           {{"--rejouer", "--"}, "L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", "--", ""}, "L'option --rejouer attend un nom de fichier"},
           {{"--rejouer", "t", "--depuis", "x"},
            "L'option --depuis attend un nombre entier d'au moins 0, pas : x"},
           {{"--rejouer", "t", "--depuis", "5", "--jusqu-a", "4"},
            "L'option --depuis donne un tour apres celui de --jusqu-a"},
           {{"--rejouer", "t", "--pas", "0", "--images", "d"},
            "L'option --pas attend un nombre entier d'au moins 1, pas : 0"},
           {{"--rejouer", "t", "--pas", "2"},
            "L'option --pas ne va qu'avec --images DOSSIER ou --animation FICHIER"},
           {{"--rejouer", "t", "--vitesse", "21"},
            "L'option --vitesse attend un nombre entier de 1 a 20, pas : 21"},
           {{"--rejouer", "t", "--images", "d", "--animation", "a.gif"},
            "Les options --images et --animation ne vont pas ensemble"},
           {{"--rejouer", "t", "--ecraser"}, "L'option --ecraser ne va qu'avec --images DOSSIER"},
           {{"--partie", "l"}, "L'option --partie attend deux noms de fichier : LABYRINTHE ROBOTS"},
           {{"--partie", "l", "r", "x"},
            "L'option --partie attend deux noms de fichier : LABYRINTHE ROBOTS"},
           {{"--tours", "3"}, "L'option --tours ne va qu'avec --partie LABYRINTHE ROBOTS"},
           {{"--partie", "l", "r", "--rejouer", "t"},
            "Les options --rejouer et --partie ne vont pas ensemble"},
           {{"--partie", "l", "r", "--tours", "0"},
            "L'option --tours attend un nombre entier d'au moins 1, pas : 0"},
           {{"--partie", "l", "r", "--parties", "-3"},
            "L'option --parties attend un nombre de parties"},
           {{"--partie", "l", "r", "--parties=-3"},
            "L'option --parties attend un nombre entier d'au moins 1, pas : -3"},
           {{"--partie", "l", "r", "--parallele", "0"},
            "L'option --parallele attend un nombre entier de 1 a 4096, pas : 0"},
           {{"--partie", "l", "r", "--parties", "1e3"},
            "L'option --parties attend un nombre entier d'au moins 1, pas : 1e3"},
           {{"--partie", "l", "r", "--duree-tour", "-1"},
            "L'option --duree-tour attend une duree en secondes"},
           {{"--partie", "l", "r", "--duree-tour", "nan"},
            "L'option --duree-tour attend une duree en secondes de 0 a 3600, pas : nan"},
           {{"--partie", "l", "r", "--messages", "AVANCE,VOLE"},
            "L'option --messages ne connait pas le genre \"VOLE\" (genres : AVANCE,TIRE_DEVANT,"
            "TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT)"},
           {{"--partie", "l", "r", "--messages", "AVANCE,"},
            "L'option --messages ne connait pas le genre \"\" (genres : AVANCE,TIRE_DEVANT,"
            "TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT)"},
           {{"--partie", "l", "r", "--entete", "--sans-entete"},
            "Les options --entete et --sans-entete ne vont pas ensemble"},
           {{"--graine"}, "L'option --graine attend un nombre entier (la graine)"},
           {{"--graine", "-1"}, "L'option --graine attend un nombre entier (la graine)"},
           {{"--graine=-1"},
            "L'option --graine attend un nombre entier de 0 a 18446744073709551615, pas : -1"},
           {{"--partie", "l", "r", "--graine", "18446744073709551616"},
            "L'option --graine attend un nombre entier de 0 a 18446744073709551615, pas : "
            "18446744073709551616"},
           {{"--graine", "0x10"},
            "L'option --graine attend un nombre entier de 0 a 18446744073709551615, pas : 0x10"},
           {{"--graine", "+3"},
            "L'option --graine attend un nombre entier de 0 a 18446744073709551615, pas : +3"},
           {{"--graine", "12 "},
            "L'option --graine attend un nombre entier de 0 a 18446744073709551615, pas : 12 "},
           {{"--graine", "1", "--graine", "1"}, "L'option --graine est donnee deux fois"},
           {{"--ordre-fixe=oui"}, "L'option --ordre-fixe ne prend pas de valeur"},
           {{"--rejouer", "t", "--ordre-fixe"},
            "L'option --ordre-fixe ne va pas avec --rejouer (elle sert aux parties)"},
           {{"--graine", "5", "--rejouer", "t"},
            "L'option --graine ne va pas avec --rejouer (elle sert aux parties)"},
       }) {
    const ligne_commande l = analyse(c.arguments);
    EXPECT_EQ(l.quoi, action::erreur) << c.erreur;
    // The whole text is compared, with the leading space and the two spaces after the colon that
    // begin every message; the table holds only what follows them. A change of wording in the
    // parser therefore has to be made here too.
    EXPECT_EQ(l.erreur, " Erreur :  " + c.erreur);
  }
}

TEST(ligne_commande, l_usage_nomme_les_trois_formes_et_les_touches) {
  const std::string u(usage());
  // The line breaks matter: without its "\n", "tolvek --rejouer FICHIER" would also be found
  // inside the longer form with --images. The spaces before each arrow are part of the match, so
  // realigning the list of keys makes this fail.
  for (const char* partie :
       {"tolvek\n", "tolvek --rejouer FICHIER\n", "tolvek --rejouer FICHIER --images DOSSIER\n",
        "tour_00000.png", "--help", "-h", "--version", "tolvek --partie LABYRINTHE ROBOTS\n",
        "   P        ->", "   +        ->", "   -        ->", "   <espace> ->", "   Q        ->"})
    EXPECT_NE(u.find(partie), std::string::npos) << partie;
  EXPECT_EQ(u.back(), '\n');
}

}  // namespace
}  // namespace tolvek
