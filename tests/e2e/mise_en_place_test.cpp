// The set-up dialogue of the real program on a terminal: every question answered as a user
// would, each answer typed once its prompt is on the screen, so the screen (with the echo of the
// answers) is known to the byte.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "setup/session_terminal.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek {
namespace {

using essai::aujourd_hui;
using essai::deroule;
using essai::dossier_temporaire;
using essai::etape;
using essai::pty;
using essai::sans_cr;

// Source of the maze and robots files. Each test copies some of them into a temporary folder,
// starts the program there on a pseudo-terminal, plays a list of prompt and answer steps, then
// checks the exit code, the screen and usually the trace file. The exit codes expected here are 0
// for a game left from its menu, 1 for a set-up error, 2 when the input ends and 3 when a file
// cannot be read.
const std::string fixtures = std::string(TOLVEK_SOURCES) + "/tests/formats/fixtures/";

// Copies fixtures into the folder under the names the program asks for.
void prepare(const dossier_temporaire& dossier,
             const std::vector<std::pair<std::string, std::string>>& fichiers) {
  // Each pair is the name in the folder, then the fixture. A file left out of the list stays
  // absent, which is how the missing maze is tested. copy_file throws if the fixture does not
  // exist, so a misspelt name cannot pass for a missing file.
  for (const auto& [nom, fixture] : fichiers)
    std::filesystem::copy_file(fixtures + fixture, dossier.fichier(nom));
}

// The program starts with the folder given here, where the default names lead to the prepared
// files. SDL's dummy driver lets it run without a display.
pty lance(const dossier_temporaire& dossier) {
  return pty(pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}});
}

// The screen from its first byte to the first question. The " > " prompt is left out, because what
// follows it depends on the answer typed in each test.
const std::string debut =
    " @@######################################################@@\n"
    " @@                       Tolvek                         @@\n"
    " @@######################################################@@\n"
    "\n"
    " Bienvenue dans Tolvek !\n"
    " Pour demarrer une partie, il est necessaire que vous fas-\n"
    " siez differents choix.\n"
    "\n"
    " ==------------------------------------------------------==\n"
    " ==                 Saisie des fichiers                  ==\n"
    " ==------------------------------------------------------==\n"
    "\n"
    " Si vous pressez sur la touche ENTER lors de la saisie des\n"
    " noms des fichiers, les noms par defaut seront choisis.\n"
    "\n"
    " Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\n";
const std::string question_robots = " Entrez le nom du fichier des robots (defaut=robots.txt) :\n";
// No newline at the end: the answer is echoed on the same line, so expected screens continue with
// "oui\n" or "N\n".
const std::string question_trace =
    " Voulez-vous une trace de la partie dans un fichier\n"
    " texte (ralentit l'execution!) (o/n) ? ";
const std::string question_nom_trace =
    " Entrez le nom du fichier de tracage (defaut=trace.txt) :\n";
// The final newline comes from the program. The ENTER typed afterwards echoes a second one, hence
// the appuyez + "\n" at the end of the expected screens, except where the input has ended and
// nothing is typed.
const std::string appuyez = " Appuyez sur la touche ENTER pour quitter le jeu\n";

TEST(mise_en_place, tout_le_dialogue_avec_les_noms_par_defaut_et_une_trace) {
  dossier_temporaire dossier;
  prepare(dossier, {{"lab.txt", "lab_cr_lf.txt"}, {"robots.txt", "robots.txt"}});
  // An older trace is already there: the header must be found at the very start of the file at the
  // end, so the old text has to be replaced, not added to.
  dossier.ecrit("trace.txt", "ancienne trace\n");
  pty p = lance(dossier);
  // The answers also cover the forms accepted: "oui" counts as yes, "x" makes the question come
  // back, and a capital "O" is taken on the second try. That is why the statistics question uses
  // two steps.
  std::vector<etape> etapes = {{" > ", "\n"},      {" > ", "\n"},       {"(o/n) ? ", "oui\n"},
                               {" > ", "\n"},      {"(o/n) ? ", "x\n"}, {"(o/n) ? ", "O\n"},
                               {"(o/n) ? ", "n\n"}};
  // Answers alternate over the seven message kinds, starting with yes: AVANCE (0) gets o,
  // TIRE_DEVANT (1) gets n, and so on to EST_DETRUIT (6), which gets o.
  for (int genre = 0; genre < 7; ++genre) etapes.push_back({"? ", genre % 2 == 0 ? "o\n" : "n\n"});
  ASSERT_TRUE(deroule(p, etapes));
  // Each answer appears on the screen as its echo.
  const std::string attendu = debut + " > \n" + question_robots + " > \n" + question_trace +
                              "oui\n" + question_nom_trace + " > \n" +
                              "\n"
                              " ==------------------------------------------------------==\n"
                              " ==              Saisie des options d'execution          ==\n"
                              " ==------------------------------------------------------==\n"
                              "\n"
                              " Desirez-vous activer les statistiques (o/n) ? x\n"
                              "\n"
                              " Veuillez repondre par o ou n\n"
                              "\n"
                              " Desirez-vous activer les statistiques (o/n) ? O\n"
                              " Desirez-vous activer le mode debug (o/n) ? n\n"
                              "\n"
                              " Vous allez choisir (par o ou n) quels messages les robots\n"
                              " peuvent afficher dans la console (ainsi que dans le fich-\n"
                              " ier de tracage)\n"
                              "\n"
                              " message AVANCE ? o\n"
                              " message TIRE_DEVANT ? n\n"
                              " message TOURNE_DROITE ? o\n"
                              " message TOURNE_GAUCHE ? n\n"
                              " message FUT_ATTAQUE ? o\n"
                              " message PREND_GENERATEUR ? n\n"
                              " message EST_DETRUIT ? o\n";
  // The game, once it runs, has its own menu; leaving it ends the program.
  if (p.attendre(" Quel est votre choix ? ")) {
    // Choice 2 asks for a confirmation before leaving. These waits are plain conditions: if a
    // prompt never comes, the checks on the end of the program below report the failure with the
    // screen.
    p.ecrire("2\n");
    if (p.attendre(" Est-vous sur de quitter le jeu (o/n) ? ")) p.ecrire("o\n");
  }
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 0) << *fin << "\n" << p.ecran();
  // Only the beginning is compared, since the game's own output follows the dialogue. Carriage
  // returns are removed first because the terminal adds one to each newline.
  EXPECT_EQ(sans_cr(p.ecran()).substr(0, attendu.size()), attendu);
  // The header comes first; the game may have written after it.
  const std::string entete =
      essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", aujourd_hui());
  EXPECT_EQ(dossier.lit("trace.txt").substr(0, entete.size()), entete);
}

// One set-up that must fail: the files provided, the answers leading to the error, then what the
// screen and the folder must hold.
struct cas_erreur {
  const char* nom;
  std::vector<std::pair<std::string, std::string>> fichiers;
  std::vector<etape> etapes;  // up to the answer before the error
  std::string fin_ecran;      // the screen ends with it, the ENTER at the end included
  bool trace;                 // a trace header was written and must stay
};

class erreur_de_mise_en_place : public testing::TestWithParam<cas_erreur> {};

// Common course of the failing set-ups: the message, a wait for ENTER, then exit code 1. The cases
// differ only in their data, so a new error needs just a new entry in the table.
TEST_P(erreur_de_mise_en_place, affiche_son_message_puis_attend_enter) {
  const cas_erreur& c = GetParam();
  dossier_temporaire dossier;
  prepare(dossier, c.fichiers);
  pty p = lance(dossier);
  ASSERT_TRUE(deroule(p, c.etapes));
  // The newline is dropped from the text to wait for, as the raw screen has a carriage return
  // before it and the full constant would not match.
  ASSERT_TRUE(p.attendre(appuyez.substr(0, appuyez.size() - 1))) << p.ecran();
  // It waits for ENTER before it ends.
  EXPECT_FALSE(p.attendre_fin(std::chrono::milliseconds(200)).has_value());
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin;
  const std::string ecran = sans_cr(p.ecran());
  // Only the end is compared, but the expected text starts before the message, with the last
  // question or prompt, which shows that nothing else was printed between the answer and the
  // error.
  EXPECT_TRUE(ecran.ends_with(c.fin_ecran)) << ecran;
  // A header written before the error must stay complete and alone in the file. In the other cases
  // no trace.txt may have been created, either because the trace was refused or never reached, or
  // because another name was typed.
  if (c.trace)
    EXPECT_EQ(dossier.lit("trace.txt"),
              essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", aujourd_hui()));
  else
    EXPECT_FALSE(dossier.existe("trace.txt"));
}

// Answers up to the trace's name. Errors that appear after these steps come once the header is
// written, so the cases using them expect it to remain.
const std::vector<etape> fichiers_et_trace = {
    {" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "o\n"}, {" > ", "\n"}};
// The trace is refused with a capital N, so no name is asked for and the error follows the answer
// directly.
const std::vector<etape> fichiers_sans_trace = {{" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "N\n"}};

// Some cases pair two faulty files so that the message shown reveals which is examined first. The
// name of a case becomes part of the test's name: it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    tableau, erreur_de_mise_en_place,
    testing::Values(
        cas_erreur{"labyrinthe_non_ferme",
                   {{"lab.txt", "lab_ouvert.txt"}, {"robots.txt", "robots.txt"}},
                   fichiers_et_trace,
                   question_nom_trace + " > \n" +
                       " Erreur :  Le fichier du labyrinthe est incorrect.\n"
                       "           Le labyrinthe n'est pas ferme (il n'est\n"
                       "           pas completement entoure de murs) !\n" +
                       appuyez + "\n",
                   true},
        // The robots question is never asked.
        cas_erreur{"labyrinthe_absent",
                   {{"robots.txt", "robots.txt"}},
                   {{" > ", "absent.txt\n"}},
                   debut + " > absent.txt\n" +
                       " Erreur :  Le fichier du labyrinthe n'existe pas ou le\n"
                       "           disque est corrompu!\n" +
                       appuyez + "\n",
                   false},
        // The robot counts are read before any cell of the maze.
        cas_erreur{"comptes_avant_les_cases",
                   {{"lab.txt", "lab_inconnu.txt"}, {"robots.txt", "robots_comptes.txt"}},
                   fichiers_et_trace,
                   " > \n"
                   " Erreur :  Le nombre de robots ou d'equipes ne sont pas\n"
                   "           corrects (dans le fichier des robots)\n" +
                       appuyez + "\n",
                   true},
        // The cells of the maze are read before any robot.
        cas_erreur{"cases_avant_les_robots",
                   {{"lab.txt", "lab_inconnu.txt"}, {"robots.txt", "robots_mur.txt"}},
                   fichiers_sans_trace,
                   question_trace + "N\n" +
                       " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe\n"
                       "           comporte des caracteres inconnus!\n" +
                       appuyez + "\n",
                   false},
        cas_erreur{"robot_sur_un_mur",
                   {{"lab.txt", "lab_cr_lf.txt"}, {"robots.txt", "robots_mur.txt"}},
                   fichiers_et_trace,
                   " > \n"
                   " Erreur :  La ligne 12 du fichier des robots est incorrecte :\n"
                   "           Le robot sera place sur un mur\n" +
                       appuyez + "\n",
                   true},
        cas_erreur{"memoire_insuffisante",
                   {{"lab.txt", "lab_geant.txt"}, {"robots.txt", "robots.txt"}},
                   fichiers_sans_trace,
                   question_trace + "N\nErreur :  Memoire insuffisante!\n" + appuyez + "\n",
                   false},
        cas_erreur{"trace_impossible_a_creer",
                   {{"lab.txt", "lab_cr_lf.txt"}, {"robots.txt", "robots.txt"}},
                   {{" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "o\n"}, {" > ", "absent/t.txt\n"}},
                   question_nom_trace + " > absent/t.txt\n" +
                       " Erreur :  Impossible de creer le fichier de trace\n" + appuyez + "\n",
                   false}),
    [](const auto& info) { return std::string(info.param.nom); });

// "\x04" is Ctrl-D: typed at the start of a line, it makes the terminal report the end of the
// input. With nobody left to press ENTER, the program must print its last line and end by itself.
TEST(mise_en_place, la_fin_de_l_entree_termine_le_dialogue_sans_attendre) {
  dossier_temporaire dossier;
  prepare(dossier, {{"lab.txt", "lab_cr_lf.txt"}, {"robots.txt", "robots.txt"}});
  pty p = lance(dossier);
  ASSERT_TRUE(deroule(
      p, {{" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "o\n"}, {" > ", "\n"}, {"(o/n) ? ", "\x04"}}));
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 2) << *fin;
  const std::string ecran = sans_cr(p.ecran());
  // The newline after the question is the program's own, since no ENTER was typed there; without
  // it the closing line would follow the question on the same line.
  EXPECT_TRUE(ecran.ends_with(" Desirez-vous activer les statistiques (o/n) ? \n" + appuyez))
      << ecran;
  // The header was complete before the input ended: it stays.
  EXPECT_EQ(dossier.lit("trace.txt"),
            essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", aujourd_hui()));
}

// Differs from the absent maze, which is refused at the first question with code 1. Here the name
// is accepted, the dialogue goes on to the trace question, and the failure shows only when the
// contents are read.
TEST(mise_en_place, un_fichier_illisible_est_une_panne_du_peripherique) {
  dossier_temporaire dossier;
  // No lab.txt is needed, as another path is typed for the maze. Reading /proc/self/mem from its
  // start fails because nothing is mapped at address 0.
  prepare(dossier, {{"robots.txt", "robots.txt"}});
  pty p = lance(dossier);
  // The file opens, but every read of it fails.
  ASSERT_TRUE(deroule(p, {{" > ", "/proc/self/mem\n"}, {" > ", "\n"}, {"(o/n) ? ", "n\n"}}));
  ASSERT_TRUE(p.attendre(appuyez.substr(0, appuyez.size() - 1))) << p.ecran();
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  // Code 3 separates a failing read from a file whose contents are wrong, which gives 1.
  EXPECT_EQ(fin->code(), 3) << *fin;
  EXPECT_TRUE(
      sans_cr(p.ecran()).ends_with(question_trace +
                                   "n\n"
                                   " Erreur :  Le programme ne peut se terminer correctement du a\n"
                                   "           des problemes avec votre peripherique de stockage.\n"
                                   "\n" +
                                   appuyez + "\n"))
      << p.ecran();
}

}  // namespace
}  // namespace tolvek
