/*
 * Plays the setup dialogues in a child process attached to a terminal, with the typed input given
 * in advance, and compares everything the child put on its screen. The child prints its results
 * and final state between angle brackets, and montre turns the two exceptions that can end a
 * dialogue into such marks, so one text shows the questions, the outcome and their order.
 * Dialogues that open files run inside a temporary folder, where relative and default names
 * resolve. The date format and the trace header are also checked directly, without a terminal.
 */
#include "setup/dialogues.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <iostream>

#include "formats/fin_programme.hpp"
#include "game/console.hpp"
#include "session_terminal.hpp"
#include "trace_attendue.hpp"

namespace tolvek {
namespace {

using essai::champ;
using essai::dans_un_terminal;
using essai::dossier_temporaire;
using essai::entete_attendu;

// The result of a dialogue, printed by the child after it.
int montre(const std::function<void()>& dialogue) {
  // These two exceptions are expected ends of a dialogue: they become text and the child still
  // returns 0. Any other exception goes through.
  try {
    dialogue();
  } catch (const FIN_PROGRAMME&) {
    std::cout << "<FIN_PROGRAMME>\n";
  } catch (const console::fin_entree&) {
    std::cout << "<fin_entree>\n";
  }
  // Pushes the text out here, so that it does not depend on how the child process ends.
  std::cout.flush();
  return 0;
}

const std::string refus = "\n Veuillez repondre par o ou n\n\n";

// One line of the table: what is typed, then the full screen expected. The typed characters are
// not part of that screen.
struct cas_oui_non {
  const char* nom;
  std::string saisie;
  std::string ecran;
};

class oui_non : public testing::TestWithParam<cas_oui_non> {};

TEST_P(oui_non, ne_regarde_que_le_premier_caractere_de_la_ligne) {
  // "suite" is typed after each answer and must come back whole from lit_ligne. For "oui merci"
  // the o decides, and "ui merci" has to be dropped with its line end.
  const auto s = dans_un_terminal(
      [] {
        return montre([] {
          const bool oui = reponse_oui_non(" Q ? ");
          std::cout << (oui ? "<oui>" : "<non>") << '\n';
          // The rest of the answer line is gone: the next read gets the next line.
          std::cout << "<" << console::lit_ligne() << ">\n";
        });
      },
      GetParam().saisie + "suite\n");
  // s.fin is tested before its code is read, and a failure prints the screen.
  ASSERT_TRUE(s.fin && s.fin->code() == 0) << s.ecran;
  EXPECT_EQ(s.ecran, GetParam().ecran);
}

// A leading blank counts as the first character and is refused, whereas an empty line is passed
// over without a refusal or a new question. "yes" is refused for its y.
INSTANTIATE_TEST_SUITE_P(
    tableau, oui_non,
    testing::Values(
        cas_oui_non{"o", "o\n", " Q ? <oui>\n<suite>\n"},
        cas_oui_non{"O_majuscule", "O\n", " Q ? <oui>\n<suite>\n"},
        cas_oui_non{"n", "n\n", " Q ? <non>\n<suite>\n"},
        cas_oui_non{"N_majuscule", "N\n", " Q ? <non>\n<suite>\n"},
        cas_oui_non{"oui", "oui merci\n", " Q ? <oui>\n<suite>\n"},
        cas_oui_non{"non_puis_oui", "nOOO\n", " Q ? <non>\n<suite>\n"},
        // ENTER alone is no answer: the question waits for a line with a character.
        cas_oui_non{"lignes_vides", "\n\n\no\n", " Q ? <oui>\n<suite>\n"},
        cas_oui_non{"blanc_avant_o", " o\nn\n", " Q ? " + refus + " Q ? <non>\n<suite>\n"},
        cas_oui_non{"autres_reponses", "x\n1\nyes\nO\n",
                    " Q ? " + refus + " Q ? " + refus + " Q ? " + refus + " Q ? <oui>\n<suite>\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(oui_non, la_fin_de_l_entree_interrompt_la_question) {
  // The \x04 at the start of a line is the terminal's end of input. The x before it shows that a
  // refusal asks again, and that the second question is the one cut short.
  const auto s =
      dans_un_terminal([] { return montre([] { reponse_oui_non(" Q ? "); }); }, "x\n\x04");
  ASSERT_TRUE(s.fin && s.fin->code() == 0) << s.ecran;
  EXPECT_EQ(s.ecran, " Q ? " + refus + " Q ? <fin_entree>\n");
}

TEST(trace, la_question_est_posee_en_entier_apres_un_refus) {
  const auto s = dans_un_terminal(
      [] { return montre([] { std::cout << (saisie_choix_tracage() ? "<oui>\n" : "<non>\n"); }); },
      "peut-etre\nN\n");
  // The question spans two lines, and both must come back after the refusal, not just the last
  // one.
  const std::string question =
      " Voulez-vous une trace de la partie dans un fichier\n"
      " texte (ralentit l'execution!) (o/n) ? ";
  EXPECT_EQ(s.ecran, question + refus + question + "<non>\n");
}

// What the child's maze and robots file dialogues left: the name fields and the open files.
int dialogue_fichiers() {
  return montre([] {
    // Declared outside the try block, so that the handler can still look at the maze file after a
    // failure.
    fichier_entree fichier_labyrinthe;
    fichier_entree fichier_robots;
    t_nom_fichier nom_lab;
    t_nom_fichier nom_robots;
    try {
      ouvre_fichier_labyrinthe(fichier_labyrinthe, nom_lab);
      std::cout << "<" << nom_lab.champ() << ">\n";
      std::string premiere;
      // Reading a first line shows that the stream is open and at its start, and its text tells
      // which file was chosen.
      std::getline(fichier_labyrinthe, premiere);
      std::cout << "<lu " << premiere << ">\n";
      // The maze file is passed too: when the robots file cannot be opened, the maze file must be
      // closed before the exception leaves, as the robots_absents case expects.
      ouvre_fichier_robots(fichier_robots, nom_robots, fichier_labyrinthe);
      std::cout << "<" << nom_robots.champ() << ">\n";
    } catch (const FIN_PROGRAMME&) {
      std::cout << "<labyrinthe " << (fichier_labyrinthe.is_open() ? "ouvert" : "ferme") << ">\n";
      // Thrown again so that montre adds its own mark after the state of the file.
      throw;
    }
  });
}

const std::string question_lab = " Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\n > ";
const std::string question_robots =
    " Entrez le nom du fichier des robots (defaut=robots.txt) :\n > ";
// Exactly as long as the name field, so it fills the field with no padding.
const std::string nom_long(80, 'n');

struct cas_fichiers {
  const char* nom;
  std::string saisie;
  std::string ecran;
};

class dialogue_des_fichiers : public testing::TestWithParam<cas_fichiers> {};

TEST_P(dialogue_des_fichiers, ouvre_le_fichier_nomme_ou_celui_par_defaut) {
  // Each file has its own first line, so the "<lu ...>" mark cannot be right if the wrong one was
  // opened.
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", "defaut\n");
  dossier.ecrit("autre lab", "autre\n");
  dossier.ecrit("robots.txt", "robots\n");
  dossier.ecrit(nom_long, "long\n");
  std::filesystem::create_directory(dossier.fichier("dossier"));
  const auto s = dans_un_terminal(dialogue_fichiers, GetParam().saisie, dossier.chemin());
  ASSERT_TRUE(s.fin && s.fin->code() == 0) << s.ecran;
  EXPECT_EQ(s.ecran, GetParam().ecran);
}

// In the long case 83 characters are typed: the first 80 name the file, and "xyz" must not be
// taken as the answer to the robots question. The empty line after it is that answer and gives
// robots.txt.
INSTANTIATE_TEST_SUITE_P(
    tableau, dialogue_des_fichiers,
    testing::Values(
        cas_fichiers{"defauts", "\n\n",
                     question_lab + "<" + champ("lab.txt") + ">\n<lu defaut>\n" + question_robots +
                         "<" + champ("robots.txt") + ">\n"},
        // Trailing blanks are not part of the name; inner ones are.
        cas_fichiers{"blancs_finaux", "autre lab   \nrobots.txt\n",
                     question_lab + "<" + champ("autre lab") + ">\n<lu autre>\n" + question_robots +
                         "<" + champ("robots.txt") + ">\n"},
        // Only 80 characters are taken; the rest of the line is dropped with its line end.
        cas_fichiers{"plus_de_80_caracteres", nom_long + "xyz\n\n",
                     question_lab + "<" + nom_long + ">\n<lu long>\n" + question_robots + "<" +
                         champ("robots.txt") + ">\n"},
        // The robots question is never asked.
        cas_fichiers{"labyrinthe_absent", "absent.txt\n\n",
                     question_lab +
                         " Erreur :  Le fichier du labyrinthe n'existe pas ou le\n"
                         "           disque est corrompu!\n<labyrinthe ferme>\n<FIN_PROGRAMME>\n"},
        // A folder is not said to be missing: its own message, with its name.
        cas_fichiers{"labyrinthe_dossier", "dossier\n",
                     question_lab + " Erreur :  Le fichier du labyrinthe est un dossier :\n"
                                    "           dossier\n<labyrinthe ferme>\n<FIN_PROGRAMME>\n"},
        cas_fichiers{"robots_dossier", "\ndossier\n",
                     question_lab + "<" + champ("lab.txt") + ">\n<lu defaut>\n" + question_robots +
                         " Erreur :  Le fichier des robots est un dossier :\n"
                         "           dossier\n<labyrinthe ferme>\n<FIN_PROGRAMME>\n"},
        cas_fichiers{"robots_absents", "\nabsent.txt\n",
                     question_lab + "<" + champ("lab.txt") + ">\n<lu defaut>\n" + question_robots +
                         " Erreur :  Le fichier des robots n'existe pas ou le\n"
                         "           disque est corrompu!\n<labyrinthe ferme>\n<FIN_PROGRAMME>\n"},
        cas_fichiers{"fin_de_l_entree", "\n\x04",
                     question_lab + "<" + champ("lab.txt") + ">\n<lu defaut>\n" + question_robots +
                         "<fin_entree>\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

// The fields are day, month and year; {5, 3, 2002} gives "5.3.2002", with no zero added to the day
// or the month.
TEST(date, sans_zeros_en_tete) {
  EXPECT_EQ(image_date({5, 3, 2002}), "5.3.2002");
  EXPECT_EQ(image_date({31, 12, 1999}), "31.12.1999");
  EXPECT_EQ(image_date({1, 10, 2030}), "1.10.2030");
}

// Builds a name field in one expression, for calls that take it as an argument.
t_nom_fichier nom_fichier(const std::string& nom) {
  t_nom_fichier n;
  n.ecrit(nom);
  return n;
}

TEST(entete_trace, onze_lignes_cr_lf_avec_les_champs_de_80_caracteres) {
  dossier_temporaire dossier;
  p_afficher::fichier_texte fichier;
  p_afficher::create(fichier, dossier.fichier("t.txt"));
  {
    p_afficher::zone_reservee zone;
    ecrit_entete_trace(fichier, nom_fichier("t.txt"), nom_fichier("lab.txt"),
                       nom_fichier("mes robots.txt"), {5, 3, 2002});
  }
  p_afficher::close(fichier);
  const std::string contenu = dossier.lit("t.txt");
  // Compares the whole text first; the lengths measured below then fix the layout without going
  // through entete_attendu.
  EXPECT_EQ(contenu, entete_attendu("t.txt", "lab.txt", "mes robots.txt", "5.3.2002"));
  std::vector<std::size_t> longueurs;
  // Measures each stretch up to a CR LF and goes on 2 characters after it. An LF without its CR
  // would not end a line here and would change the lengths.
  for (std::size_t debut = 0, fin; (fin = contenu.find("\r\n", debut)) != std::string::npos;
       debut = fin + 2)
    longueurs.push_back(fin - debut);
  // A name takes 80 characters whatever its length: a label of 22 and the field make 102, and the
  // two input names make 35 + 80 = 115 each. The zeros are empty lines.
  EXPECT_EQ(longueurs,
            (std::vector<std::size_t>{80, 22 + 80, 30, 0, 35 + 80, 35 + 80, 0, 78, 80, 80, 0}));
}

int dialogue_trace() {
  return montre([] {
    // Outside the try block, so that the handler can tell whether the trace was open when the
    // dialogue failed.
    p_afficher::fichier_texte fichier;
    t_nom_fichier nom_trace;
    try {
      cree_fichier_trace(fichier, nom_trace, nom_fichier("lab.txt"), nom_fichier("robots.txt"));
      std::cout << "<" << nom_trace.nom() << ">\n";
    } catch (const FIN_PROGRAMME&) {
      std::cout << "<trace " << (fichier.est_ouvert() ? "ouverte" : "fermee") << ">\n";
      throw;
    }
  });
}

const std::string question_trace = " Entrez le nom du fichier de tracage (defaut=trace.txt) :\n > ";

TEST(cree_fichier_trace, par_defaut_remplace_trace_txt_par_l_entete) {
  dossier_temporaire dossier;
  // Much longer than the header, which takes about 700 bytes: if the old file were not emptied
  // first, some x would remain after it.
  dossier.ecrit("trace.txt", std::string(5000, 'x'));
  // Taken on both sides of the dialogue, so that one of the two dates matches even when the day
  // changes in between.
  const std::string avant = image_date(date_du_jour());
  const auto s = dans_un_terminal(dialogue_trace, "\n", dossier.chemin());
  const std::string apres = image_date(date_du_jour());
  EXPECT_EQ(s.ecran, question_trace + "<trace.txt>\n");
  const std::string contenu = dossier.lit("trace.txt");
  // The date is read at the start of the dialogue; midnight may pass meanwhile.
  EXPECT_TRUE(contenu == entete_attendu("trace.txt", "lab.txt", "robots.txt", avant) ||
              contenu == entete_attendu("trace.txt", "lab.txt", "robots.txt", apres))
      << contenu;
}

TEST(cree_fichier_trace, un_fichier_impossible_a_creer_termine_le_programme) {
  dossier_temporaire dossier;
  // The folder "absent" does not exist, so creation itself fails: the file is not open when the
  // exception arrives.
  const auto s = dans_un_terminal(dialogue_trace, "absent/trace.txt\n", dossier.chemin());
  EXPECT_EQ(s.ecran, question_trace +
                         " Erreur :  Impossible de creer le fichier de trace\n<trace fermee>\n"
                         "<FIN_PROGRAMME>\n");
}

TEST(cree_fichier_trace, un_entete_qui_ne_peut_etre_ecrit_laisse_la_trace_ouverte) {
  dossier_temporaire dossier;
  const auto s = dans_un_terminal(
      [] {
        // The disk takes only 100 bytes of any file.
        ::signal(SIGXFSZ, SIG_IGN);
        // Both limits are 100 bytes, and the header is longer. With SIGXFSZ ignored, a write
        // beyond the limit returns an error instead of killing the process. The limit is set in
        // the child, so the test's own process keeps its own.
        const rlimit limite{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        return dialogue_trace();
      },
      "t.txt\n", dossier.chemin());
  // Creation succeeds and writing fails, so the message is the same as for a file that cannot be
  // created, but the trace is still open when the exception is caught.
  EXPECT_EQ(s.ecran, question_trace +
                         " Erreur :  Impossible de creer le fichier de trace\n<trace ouverte>\n"
                         "<FIN_PROGRAMME>\n");
}

}  // namespace
}  // namespace tolvek
