// The replay on the real program: a trace played again in the window with the game's keys, or
// written as pictures; the command line's help, version and usage errors; and every kind of bad
// input, each with its message and its exit status, leaving nothing behind.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/trace_solo.hpp"
#include "fixtures/lit_png.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek {
namespace {

using essai::trace_de_solo;

using namespace std::chrono_literals;
using essai::pty;

// Gives the path, relative to the folder, of each entry below it, folders included. Two listings
// compare equal whatever order the disk gives them in. Only names are kept: a file rewritten under
// the same name leaves the set unchanged. The folder must exist, or the iterator throws.
std::set<std::string> contenu(const std::string& dossier) {
  std::set<std::string> noms;
  for (const auto& f : std::filesystem::recursive_directory_iterator(dossier))
    noms.insert(std::filesystem::relative(f.path(), dossier).string());
  return noms;
}

// The search starts again one character after the start of the last match, so overlapping matches
// count too: "aa" is found twice in "aaa". The pattern used below, " R1E1 en (", cannot overlap
// itself, so the count is the number of lines that robot 1 has printed.
std::size_t compte(std::string_view texte, std::string_view motif) {
  std::size_t n = 0;
  for (std::size_t i = texte.find(motif); i != std::string_view::npos; i = texte.find(motif, i + 1))
    ++n;
  return n;
}

// Each test gets a fresh fixture, so a fresh folder. The usual order is to write the input files,
// start the program, wait for its messages, then call termine for the exit status and the state of
// the terminal.
class rejeu : public testing::Test {
 protected:
  // Writes a consistent set of inputs under fixed names. A second call in the same test replaces
  // the trace, which is how an edited trace is put back to its plain form.
  void fichiers(const std::string& trace) {
    dossier.ecrit("lab.txt", essai::lab_une_piece);
    dossier.ecrit("robots.txt", essai::robots_seul);
    dossier.ecrit("trace.txt", trace);
  }
  // The program runs inside the test's folder, so file names in the arguments can be relative.
  // SDL's dummy driver opens windows without a display. The pty lives on the heap, which lets a
  // test hold several runs and use each one in turn.
  std::unique_ptr<pty> lance(std::vector<std::string> arguments) {
    return std::make_unique<pty>(pty::programme{
        TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, std::move(arguments)});
  }
  // To be called once the run is due to end. An ASSERT in a helper leaves the helper alone, not
  // the test that called it; here it keeps an absent status from being dereferenced.
  void termine(pty& terminal, int code) {
    const auto fin = terminal.attendre_fin();
    ASSERT_TRUE(fin.has_value()) << terminal.ecran();
    EXPECT_TRUE(fin->sorti()) << *fin;
    EXPECT_EQ(fin->code(), code) << terminal.ecran();
    // Line mode and echo must both be on after the exit, in runs that fail as well as in those
    // that succeed, or the user's shell would be left without them.
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  }

  // The terminals are local to the test bodies, so they are destroyed before this folder is.
  essai::dossier_temporaire dossier;
};

// Five turns give seven pictures: 00000 for the start, 00001 to 00005 for the turns, and 00006
// after the last turn of a finished game.
TEST_F(rejeu, images_une_par_tour_et_celle_du_depart) {
  fichiers(trace_de_solo(5));
  // The folder is made when it is missing; the trace is found from another folder.
  std::filesystem::create_directory(dossier.fichier("ailleurs"));
  // Not started through lance, because the working folder differs. No maze or robots file exists
  // in "ailleurs", so the run succeeds only if they are looked for beside the trace and not in the
  // current folder.
  auto terminal =
      std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                           dossier.fichier("ailleurs"),
                                           {"SDL_VIDEODRIVER=dummy"},
                                           {"--rejouer", "../trace.txt", "--images", "../images"}});
  ASSERT_TRUE(terminal->attendre(" 7 images ecrites dans ../images\r\n")) << terminal->ecran();
  termine(*terminal, 0);
  EXPECT_EQ(
      contenu(dossier.fichier("images")),
      (std::set<std::string>{"tour_00000.png", "tour_00001.png", "tour_00002.png", "tour_00003.png",
                             "tour_00004.png", "tour_00005.png", "tour_00006.png"}));
  // Pictures of an unchanged turn are the same, a turn in place included (turn 1); a move
  // changes the picture (turn 2).
  const auto image = [&](const std::string& nom) {
    // Takes the bare file name; the pictures are in the folder next to "ailleurs", as "../images"
    // asked.
    return essai::lit_png(dossier.fichier("images/" + nom));
  };
  EXPECT_TRUE(image("tour_00000.png") == image("tour_00001.png"));
  EXPECT_TRUE(image("tour_00001.png") != image("tour_00002.png"));
  // Nothing moves between the fifth turn and the closing picture.
  EXPECT_TRUE(image("tour_00005.png") == image("tour_00006.png"));
}

TEST_F(rejeu, touches_pause_un_tour_vitesse_et_fin) {
  fichiers(trace_de_solo(6));
  auto terminal = lance({"--rejouer", "trace.txt"});
  // This is turn 2, the first move after the turn in place. Waiting for it proves that the replay
  // is running before a key is typed.
  ASSERT_TRUE(terminal->attendre("\"Solo    \" R1E1 en (3,2) a avance\r\n")) << terminal->ecran();
  terminal->ecrire("P");
  ASSERT_TRUE(terminal->attendre("Pause active\r\n")) << terminal->ecran();
  // Counted only once the pause is confirmed; earlier, turns still being played would make this
  // base number stale.
  const std::size_t joues = compte(terminal->ecran(), " R1E1 en (");
  terminal->ecrire(" ");
  // The start of the turn's line, then its end, so that the line is whole before the next key goes
  // out.
  ASSERT_TRUE(terminal->attendre(" R1E1 en (")) << terminal->ecran();
  ASSERT_TRUE(terminal->attendre("\r\n")) << terminal->ecran();
  // Also serves as a marker: keys are handled in order, so once the new speed is printed the space
  // has been dealt with and the count below is settled. The speed goes from 10 to 11.
  terminal->ecrire("+");
  ASSERT_TRUE(terminal->attendre(" Augmentation de vitesse :  vitesse 11/20\r\n"))
      << terminal->ecran();
  // Paused: space played one turn, and one only.
  EXPECT_EQ(compte(terminal->ecran(), " R1E1 en ("), joues + 1) << terminal->ecran();
  // Two keys in one write must both be handled, one after the other: 11 to 10, then 10 to 9.
  terminal->ecrire("--");
  ASSERT_TRUE(
      terminal->attendre(" Diminution de vitesse :  vitesse 10/20\r\n"
                         " Diminution de vitesse :  vitesse 9/20\r\n"))
      << terminal->ecran();
  // A key with no role during the replay brings up the list of keys. The same key ends the program
  // further down, once the final message is shown.
  terminal->ecrire("x");
  ASSERT_TRUE(terminal->attendre(" Touches accessibles(rejeu):\r\n")) << terminal->ecran();
  // Twelve presses from 9: eleven reach 20, and the twelfth meets the maximum, which is reported
  // without a change of speed.
  terminal->ecrire("++++++++++++");
  ASSERT_TRUE(
      terminal->attendre(" Augmentation de vitesse :  vitesse 20/20\r\n"
                         " Deja vitesse maximum :  vitesse 20/20\r\n"))
      << terminal->ecran();
  // The pause was set with a capital P and is lifted with a small one, so both cases are covered.
  terminal->ecrire("p");
  ASSERT_TRUE(terminal->attendre("Pause desactive\r\n")) << terminal->ecran();
  ASSERT_TRUE(terminal->attendre(" Fin du rejeu : appuyez sur une touche pour quitter\r\n"))
      << terminal->ecran();
  // Every turn was shown once, in order, and the ranking after them.
  EXPECT_EQ(compte(terminal->ecran(), " R1E1 en ("), 6u) << terminal->ecran();
  EXPECT_NE(terminal->ecran().find(" CLASSEMENT ROBOTS"), std::string::npos);
  terminal->ecrire("x");
  termine(*terminal, 0);
}

// The trace has 200 turns so that plenty are left when the key arrives; a short one could finish
// first and hide a key that does nothing.
TEST_F(rejeu, q_quitte_en_cours_de_partie) {
  fichiers(trace_de_solo(200));
  auto terminal = lance({"--rejouer", "trace.txt"});
  ASSERT_TRUE(terminal->attendre(" R1E1 en (")) << terminal->ecran();
  // The answer to the minus shows that the first key was read, and the Q behind it in the same
  // write must still be seen.
  terminal->ecrire("-Q");
  ASSERT_TRUE(terminal->attendre(" Diminution de vitesse :  vitesse 9/20\r\n"))
      << terminal->ecran();
  termine(*terminal, 0);
  // The closing message and a full count of 200 would both mean that the replay had run to its end
  // instead of being quit.
  EXPECT_EQ(terminal->ecran().find(" Fin du rejeu"), std::string::npos);
  EXPECT_LT(compte(terminal->ecran(), " R1E1 en ("), 200u);
}

TEST_F(rejeu, sans_clavier_le_rejeu_va_jusqu_au_bout) {
  fichiers(trace_de_solo(3));
  // Run by the shell and not in a pty, so that the input is no terminal and the two outputs stay
  // apart. The last command is the echo, which makes the shell's own status 0 even when the
  // program fails; the program's status is read from the file "code".
  const std::string commande = "cd '" + dossier.chemin() + "' && SDL_VIDEODRIVER=dummy '" +
                               TOLVEK_BINAIRE +
                               "' --rejouer trace.txt </dev/null >sortie 2>erreurs; echo $? >code";
  ASSERT_EQ(std::system(commande.c_str()), 0);
  EXPECT_EQ(dossier.lit("code"), "0\n");
  // With no key to wait for, the program must still play all three turns and then end by itself.
  EXPECT_EQ(compte(dossier.lit("sortie"), " R1E1 en ("), 3u) << dossier.lit("sortie");
  EXPECT_EQ(dossier.lit("erreurs"), "");
}

// A trace that breaks the fixed rule: every mode refuses it as --verifier does, with the same
// line and reason on the error output, before it shows or writes anything.
TEST_F(rejeu, chaque_mode_refuse_une_decision_hors_regle_comme_verifier) {
  // Solo turns left instead of right, then advances east: it faces west.
  std::string trace = trace_de_solo(3);
  // Both texts are 18 characters long and only the first match changes, so the lines keep their
  // numbers. A text not found would make replace throw, not pass unnoticed.
  trace.replace(trace.find(" a tourne a droite"), 18, " a tourne a gauche");
  fichiers(trace);
  const std::string attendu =
      " Erreur :  La trace ne correspond pas aux fichiers de la partie, ligne 36 :\n"
      "           le robot 1 avance vers l'est, il regarde vers l'ouest\n";
  // The outputs and the status go to a second folder; in the first they would change the listing
  // that is compared before and after.
  essai::dossier_temporaire sorties;
  const std::set<std::string> avant = contenu(dossier.chemin());
  // Each mode is one string, left unquoted in the command so that the shell splits it into
  // separate arguments.
  for (const std::string mode : {"--rejouer trace.txt", "--rejouer trace.txt --images images",
                                 "--rejouer trace.txt --animation rejeu.gif",
                                 "--rejouer trace.txt --page rejeu.html", "--verifier trace.txt"}) {
    SCOPED_TRACE(mode);
    const std::string commande = "cd '" + dossier.chemin() + "' && SDL_VIDEODRIVER=dummy '" +
                                 TOLVEK_BINAIRE + "' " + mode + " </dev/null >'" +
                                 sorties.fichier("sortie") + "' 2>'" + sorties.fichier("erreurs") +
                                 "'; echo $? >'" + sorties.fichier("code") + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    EXPECT_EQ(sorties.lit("code"), "1\n");
    EXPECT_EQ(sorties.lit("sortie"), "");
    EXPECT_EQ(sorties.lit("erreurs"), attendu);
    EXPECT_EQ(contenu(dossier.chemin()), avant);
  }
  // Unedited, the same trace replays.
  fichiers(trace_de_solo(3));
  // No echo ends this command, so the shell returns the program's own status and 0 means that the
  // trace was accepted.
  const std::string commande = "cd '" + dossier.chemin() + "' && '" + TOLVEK_BINAIRE +
                               "' --verifier trace.txt 2>'" + sorties.fichier("erreurs") + "'";
  EXPECT_EQ(std::system(commande.c_str()), 0) << sorties.lit("erreurs");
}

// The folder of pictures must be a folder, or one that can be made where it is named.
TEST_F(rejeu, un_dossier_d_images_impossible) {
  fichiers(trace_de_solo(2));
  dossier.ecrit("fichier", "x");
  // "fichier" exists but is an ordinary file; "absent/images" has no parent folder. Only the last
  // level of a path may be created, so both are refused and nothing is added.
  for (const std::string nom : {"fichier", "absent/images"}) {
    SCOPED_TRACE(nom);
    const std::set<std::string> avant = contenu(dossier.chemin());
    auto terminal = lance({"--rejouer", "trace.txt", "--images", nom});
    ASSERT_TRUE(
        terminal->attendre(" Erreur :  Impossible de creer le dossier des images :\r\n"
                           "           " +
                           nom + "\r\n"))
        << terminal->ecran();
    termine(*terminal, 1);
    EXPECT_EQ(contenu(dossier.chemin()), avant);
  }
}

// A maze too wide for the screen: the window cannot open, and the pictures, off-screen, can.
TEST_F(rejeu, sans_fenetre_le_rejeu_s_arrete_et_les_images_restent_possibles) {
  // Four rows of 200 columns: two full walls and, between them, two rows of 1 + 198 + 1
  // characters. The open rows leave room for the one move of the two-turn trace.
  const std::string large = essai::entete(8) + "4 200\n" + std::string(200, '#') + "\n#" +
                            std::string(198, ' ') + "#\n#" + std::string(198, ' ') + "#\n" +
                            std::string(200, '#') + "\n";
  dossier.ecrit("lab.txt", large);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", trace_de_solo(2));
  // Wider than the screen (2035 pixels on the dummy driver's 1024): shown scaled down.
  auto reduite = lance({"--rejouer", "trace.txt", "--vitesse", "20"});
  ASSERT_TRUE(reduite->attendre(" Fin du rejeu : appuyez sur une touche pour quitter\r\n"))
      << reduite->ecran();
  reduite->ecrire("q");
  termine(*reduite, 0);
  // No screen at all.
  auto fenetre =
      std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                           dossier.chemin(),
                                           {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY="},
                                           {"--rejouer", "trace.txt"}});
  ASSERT_TRUE(fenetre->attendre(" Erreur :  La fenetre du rejeu ne peut pas s'ouvrir :\r\n"))
      << fenetre->ecran();
  termine(*fenetre, 1);
  // Same wide maze, full run: two turns give four pictures, the start and the closing one
  // included.
  auto images = lance({"--rejouer", "trace.txt", "--images", "images"});
  ASSERT_TRUE(images->attendre(" 4 images ecrites dans images\r\n")) << images->ecran();
  termine(*images, 0);
}

// The command line, with the standard output and error kept apart.
TEST_F(rejeu, aide_version_et_erreurs_d_usage) {
  // One command line and what it must give. Status 2 marks a usage error, where a bad input file
  // gives 1.
  struct cas {
    std::string arguments;
    int code;
    std::string sortie;  // a part of it, or empty for none
    std::string erreurs;
  };
  // An empty name counts as a missing one, and an option is not taken as the name that the
  // previous option expects. A shortened option such as --vers is accepted. These lines need no
  // input file: the errors come before any file is opened.
  const std::vector<cas> table = {
      {"--help", 0, " Usage :  tolvek\n", ""},
      {"-h", 0, "   Q        ->  Quitte le rejeu\n", ""},
      {"--version", 0, " tolvek 1.0\n", ""},
      {"--rejouer", 2, "", " Erreur :  L'option --rejouer attend un nom de fichier\n Usage :"},
      {"--rejouer=", 2, "", " Erreur :  L'option --rejouer attend un nom de fichier\n"},
      {"--rejouer t --images", 2, "", " Erreur :  L'option --images attend un nom de dossier\n"},
      {"--images d", 2, "", " Erreur :  L'option --images ne va qu'avec --rejouer FICHIER\n"},
      {"--rejouer a --rejouer b", 2, "", " Erreur :  L'option --rejouer est donnee deux fois\n"},
      {"--jouer", 2, "", " Erreur :  Option inconnue : --jouer\n Usage :  tolvek\n"},
      {"trace.txt", 2, "",
       " Erreur :  Argument inattendu : trace.txt (pour rejouer une trace : tolvek --rejouer "
       "trace.txt)\n"},
      {"--rejouer --images d", 2, "", " Erreur :  L'option --rejouer attend un nom de fichier\n"},
      {"--vers", 0, " tolvek 1.0\n", ""},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.arguments);
    // The three result files are overwritten at each pass, so a case reads only its own results.
    const std::string commande = "cd '" + dossier.chemin() + "' && '" + TOLVEK_BINAIRE + "' " +
                                 c.arguments + " </dev/null >sortie 2>erreurs; echo $? >code";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    EXPECT_EQ(dossier.lit("code"), std::to_string(c.code) + "\n");
    const std::string sortie = dossier.lit("sortie");
    const std::string erreurs = dossier.lit("erreurs");
    // An empty expectation is strict: that output must hold nothing at all.
    if (c.sortie.empty())
      EXPECT_EQ(sortie, "");
    else
      EXPECT_NE(sortie.find(c.sortie), std::string::npos) << sortie;
    // Position 0 is required: the error must be the first thing printed, while the usage text may
    // follow it.
    if (c.erreurs.empty())
      EXPECT_EQ(erreurs, "");
    else
      EXPECT_EQ(erreurs.find(c.erreurs), 0u) << erreurs;
  }
}

// One bad input with its expected outcome. The trace file is written even when its text is empty,
// unlike the other two, for which empty text means that the file does not exist.
struct cas_mauvais {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string nom;
  std::string trace;
  std::string labyrinthe;  // empty: no file
  std::string robots;
  std::vector<std::string> message;  // the lines printed
  int code;
};

// GoogleTest finds this by the type's namespace and shows the short name in its reports instead of
// the raw bytes of the structure.
void PrintTo(const cas_mauvais& c, std::ostream* os) { *os << c.nom; }

// Changes the first match only, in a copy. The text must be present: otherwise replace throws, and
// for the constants below that would end the program before a test runs.
std::string remplace(std::string texte, const std::string& de, const std::string& par) {
  return texte.replace(texte.find(de), de.size(), par);
}

const std::string trace_3 = trace_de_solo(3);
// The robot starts at (2,4) while the trace has it turning in place at (2,2), so the first turn is
// already an impossible move.
const std::string robots_deplace = remplace(essai::robots_seul, "2 2 50", "2 4 50");
// The inner call raises the counts from 1 to 2, the outer one adds the second robot's line. The
// turns name robot 1 only and still fit; the mismatch shows up at the ranking.
const std::string deux_robots = remplace(remplace(essai::robots_seul, "1 1\n1\n", "2 1\n2\n"),
                                         "Solo\n", "Solo\n4 4 50 10 3 1 Duo\n");

class mauvaise_entree : public rejeu, public testing::WithParamInterface<cas_mauvais> {};

// The files are written one by one, not through fichiers, because a case may need one to be
// missing.
TEST_P(mauvaise_entree, message_et_statut) {
  const cas_mauvais& c = GetParam();
  dossier.ecrit("trace.txt", c.trace);
  if (!c.labyrinthe.empty()) dossier.ecrit("lab.txt", c.labyrinthe);
  if (!c.robots.empty()) dossier.ecrit("robots.txt", c.robots);
  const std::set<std::string> avant = contenu(dossier.chemin());
  auto terminal = lance({"--rejouer", "trace.txt", "--images", "images"});
  std::string attendu;
  // The lines must follow one another exactly, each ended by CR LF as the terminal receives them.
  for (const std::string& l : c.message) attendu += l + "\r\n";
  ASSERT_TRUE(terminal->attendre(attendu)) << terminal->ecran();
  termine(*terminal, c.code);
  if (c.code != 0) {
    // Nothing written, not even the folder of pictures.
    EXPECT_EQ(contenu(dossier.chemin()), avant);
  } else {
    // The one case that succeeds is a game cut short after turn 2: the start and two turns make
    // three pictures, without the closing one that a finished game adds.
    EXPECT_EQ(contenu(dossier.fichier("images")).size(), 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    rejeu, mauvaise_entree,
    testing::Values(
        cas_mauvais{"trace_absente",
                    "",
                    essai::lab_une_piece,
                    essai::robots_seul,
                    {" Erreur :  Le fichier de tracage est incorrect, ligne 1 :",
                     "           le fichier est vide, ce n'est pas un fichier de tracage"},
                    1},
        cas_mauvais{"pas_une_trace",
                    essai::lab_une_piece,
                    essai::lab_une_piece,
                    essai::robots_seul,
                    {" Erreur :  Le fichier de tracage est incorrect, ligne 1 :",
                     "           fin de ligne sans retour chariot (CR LF attendu)"},
                    1},
        cas_mauvais{"coupee_au_milieu_d_une_ligne",
                    trace_3.substr(0, trace_3.find(" a tourne a droite") + 4),
                    essai::lab_une_piece,
                    essai::robots_seul,
                    {" Erreur :  Le fichier de tracage est incorrect, ligne 30 :",
                     "           ligne coupee : le fichier s'arrete au milieu de la ligne"},
                    1},
        cas_mauvais{"fins_de_ligne_melangees",
                    remplace(trace_3, " a tourne a droite\r\n", " a tourne a droite\n"),
                    essai::lab_une_piece,
                    essai::robots_seul,
                    {" Erreur :  Le fichier de tracage est incorrect, ligne 30 :",
                     "           fin de ligne sans retour chariot (CR LF attendu)"},
                    1},
        cas_mauvais{
            "ligne_que_le_jeu_n_ecrit_pas",
            remplace(trace_3, " a tourne a droite\r\n", " a tourne a droite\r\n Bonjour\r\n"),
            essai::lab_une_piece,
            essai::robots_seul,
            {" Erreur :  Le fichier de tracage est incorrect, ligne 31 :",
             "           ligne que le programme n'ecrit pas"},
            1},
        cas_mauvais{"labyrinthe_disparu",
                    trace_3,
                    "",
                    essai::robots_seul,
                    {" Erreur :  Le fichier du labyrinthe n'existe pas ou le",
                     "           disque est corrompu!"},
                    1},
        cas_mauvais{"robots_disparus",
                    trace_3,
                    essai::lab_une_piece,
                    "",
                    {" Erreur :  Le fichier des robots n'existe pas ou le",
                     "           disque est corrompu!"},
                    1},
        cas_mauvais{"labyrinthe_abime",
                    trace_3,
                    remplace(essai::lab_une_piece, "# G #", "# X #"),
                    essai::robots_seul,
                    {" Erreur :  Le labyrinthe decrit dans le fichier labyrinthe",
                     "           comporte des caracteres inconnus!"},
                    1},
        cas_mauvais{"robot_deplace_dans_le_fichier",
                    trace_3,
                    essai::lab_une_piece,
                    robots_deplace,
                    {" Erreur :  La trace ne correspond pas aux fichiers de la partie, ligne 30 :",
                     "           le robot 1 ne peut pas aller de (2,4) en (2,2)"},
                    1},
        cas_mauvais{"robot_au_dela_du_fichier",
                    remplace(trace_3, "\"Solo    \" R1E1", "\"Solo    \" R2E1"),
                    essai::lab_une_piece,
                    essai::robots_seul,
                    {" Erreur :  La trace ne correspond pas aux fichiers de la partie, ligne 30 :",
                     "           robot 2 absent du fichier des robots (1 robots)"},
                    1},
        cas_mauvais{"autre_fichier_de_robots",
                    trace_3,
                    essai::lab_une_piece,
                    deux_robots,
                    {" Erreur :  La trace ne correspond pas aux fichiers de la partie, ligne 43 :",
                     "           le classement compte 1 robots, le fichier des robots 2"},
                    1},
        cas_mauvais{
            "partie_tuee",
            trace_de_solo(2, false),
            essai::lab_une_piece,
            essai::robots_seul,
            {" Partie non terminee : la trace s'arrete au tour 2", " 3 images ecrites dans images"},
            0}),
    [](const testing::TestParamInfo<cas_mauvais>& info) { return info.param.nom; });

}  // namespace
}  // namespace tolvek
