// Games without questions on the real program: one game with its exact rankings and a trace the
// replay takes, a series with its results file, SIGINT once (the games end in order) and twice
// (at once), and every kind of bad input, refused before anything is played or written.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using essai::sans_cr;

// The limit on each wait. It is far below the 3600 s turn of the second-SIGINT test, so a program
// that waited for its turn to end there would fail the test by running out of time.
constexpr pty::duree longtemps = 120s;

// getline cuts at '\n', then one trailing '\r' is dropped, so text with CR LF and text with LF
// give the same lines: "a\r\nb\n" gives "a" and "b". A final newline adds no empty line and an
// empty text gives no line at all, which the row counts below rely on.
std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream flot(texte);
  for (std::string ligne; std::getline(flot, ligne);) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    l.push_back(ligne);
  }
  return l;
}

// Splits on commas alone, without any notion of quotes: a field that held a comma would become two
// and upset the 13 columns expected below. Empty fields in the middle are kept.
std::vector<std::string> champs(const std::string& ligne) {
  std::vector<std::string> c;
  std::istringstream flot(ligne);
  for (std::string champ; std::getline(flot, champ, ',');) c.push_back(champ);
  // getline reports no empty field after a last comma: "a,b," yields only "a" and "b". The third
  // one is added here, so a row that is not empty has one field more than it has commas.
  if (!ligne.empty() && ligne.back() == ',') c.emplace_back();
  return c;
}

// The folder and the terminal come from the conversation base. A test calls fichiers, then lance,
// and only then fin, statut or ecran, which all use the terminal that lance creates.
class partie_sans_question : public testing::Test, protected essai::conversation {
 protected:
  void fichiers(const std::string& labyrinthe, const std::string& robots) {
    dossier.ecrit("lab.txt", labyrinthe);
    dossier.ecrit("robots.txt", robots);
  }
  // The program runs in the test's folder, so the relative names given here and in the options
  // point to the files that fichiers wrote. The caller's options come after the four fixed
  // arguments.
  void lance(std::vector<std::string> arguments) {
    std::vector<std::string> a{"--partie", "lab.txt", "robots.txt", "--sans-fenetre"};
    a.insert(a.end(), arguments.begin(), arguments.end());
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, a});
  }
  // A program still running at the limit is recorded with ADD_FAILURE, because the ASSERT macros
  // can only be used in functions returning void. The test has then already failed and goes on
  // with a value built from 0.
  essai::fin_processus fin() {
    const auto f = terminal->attendre_fin(longtemps);
    if (!f) {
      ADD_FAILURE() << "toujours en cours :\n" << terminal->ecran();
      return {0};
    }
    return *f;
  }
  // For programs expected to exit by themselves. A status such as 128 + SIGINT is therefore
  // checked as an exit code, apart from a death by the signal, which the second-SIGINT test checks
  // through fin.
  int statut() {
    const essai::fin_processus f = fin();
    EXPECT_TRUE(f.sorti()) << f << "\n" << terminal->ecran();
    return f.code();
  }
  std::string ecran() const { return sans_cr(terminal->ecran()); }
};

// The two rooms' rankings, on the console or as the trace copies them (one more empty line
// between the two).
std::string classements_deux_pieces(bool trace = false) {
  // Both robots and both teams stand at 1e place because they are tied: nobody destroyed anything
  // and everybody is alive. This text holds only for games in which the two robots never harm each
  // other.
  const std::string c =
      " " + std::string(79, '#') +
      "\n CLASSEMENT ROBOTS\n\n"
      "  1e place : \"Ouest   \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie\n"
      "  1e place : \"Est     \" R 2E 2  Nb Robots detruits :  0  Duree de vie : En vie\n\n" +
      std::string(trace ? "\n " : " ") + std::string(79, '#') +
      "\n CLASSEMENT EQUIPES\n\n"
      "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants\n"
      "  1e place :  Equipe no 2  a detruit  0 robots et possede  1 robots vivants\n";
  // The trace is compared with its CR LF line ends as read from the disk, while the screen has
  // been through sans_cr, hence the two forms.
  return trace ? essai::avec_cr_lf(c) : c;
}

// The messages are given once in small letters and once in capitals, and the robots must turn all
// the same. The screen and the trace are copied into strings before the replay takes over the
// terminal.
TEST_F(partie_sans_question, une_partie_ses_classements_exacts_et_une_trace_que_le_rejeu_joue) {
  fichiers(essai::lab_deux_pieces, essai::robots_separes);
  lance({"--tours", "4", "--trace", "trace.txt", "--messages", "tourne_droite,TOURNE_GAUCHE"});
  EXPECT_EQ(statut(), 0);
  const std::string e = ecran();
  // The robot lines, then the rankings straight through, then the game's line with its seed,
  // drawn since none was given.
  const std::string debut_fin =
      classements_deux_pieces() +
      " Partie 1 (1/1) : 4 tours, limite de tours, sans vainqueur, graine ";
  // From this position to the end of the screen there must be only the rankings, the game's line,
  // its seed and a newline; whatever follows would end up in graine and fail the digit check.
  const std::size_t position_fin = e.rfind(debut_fin);
  ASSERT_NE(position_fin, std::string::npos) << e;
  const std::string graine = e.substr(position_fin + debut_fin.size());
  ASSERT_TRUE(graine.size() >= 2 && graine.back() == '\n') << e;
  // The first character that is not a digit must be the last one: for "123\n", index 3 with size
  // 4. The size check above is needed too, since a lone "\n" would pass here with 0 and 0.
  EXPECT_EQ(graine.find_first_not_of("0123456789"), graine.size() - 1) << graine;
  const std::string fin = e.substr(position_fin);
  EXPECT_EQ(e.find("TAPEZ"), std::string::npos);
  // What precedes the rankings must be robot lines only, as each is checked for a turn below. Any
  // other message printed during the game would make the loop fail.
  const std::vector<std::string> robots = lignes(e.substr(0, e.size() - fin.size()));
  ASSERT_FALSE(robots.empty());
  const std::string trace = dossier.lit("trace.txt");
  for (const std::string& l : robots) {
    EXPECT_TRUE(l.find(" a tourne a ") != std::string::npos) << l;
    EXPECT_NE(trace.find(" " + l + "\r\n"), std::string::npos) << l;
  }
  // With --tours 4 the trace closes on a turn 5, the stop turn, followed by the rankings and the
  // end block.
  EXPECT_TRUE(
      trace.ends_with(essai::trace_tour(5) + classements_deux_pieces(true) + essai::trace_fin()))
      << trace;

  // The replay reads the trace the game has just written, so it can start only after statut has
  // seen the game end. From here on, ecran and statut speak of the replay.
  terminal =
      std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                           dossier.chemin(),
                                           {"SDL_VIDEODRIVER=dummy"},
                                           {"--rejouer", "trace.txt", "--images", "images"}});
  // The start, four turns and the stop turn.
  EXPECT_TRUE(terminal->attendre(" 6 images ecrites dans images\r\n", longtemps)) << ecran();
  EXPECT_EQ(statut(), 0);
}

TEST_F(partie_sans_question, une_serie_ses_resultats_et_ses_classements_concordent) {
  fichiers(essai::lab_couloir, essai::robots_duel);
  lance({"--parties", "8", "--parallele", "3", "--resultats", "r.csv"});
  EXPECT_EQ(statut(), 0);
  const std::string e = ecran();

  const std::vector<std::string> r = lignes(dossier.lit("r.csv"));
  // One header and two rows a game, one for each team: 1 + 8 * 2 = 17. The check is fatal because
  // r[0] is read just after it.
  ASSERT_EQ(r.size(), 1u + 8 * 2);
  EXPECT_EQ(r[0],
            "partie,tours,equipe,nom_equipe,robots_depart,survivants,destructions,victoire,fin,"
            "tour_dernier_mort,cerveau,echecs_cerveau,graine");
  std::map<int, int> gagnants;
  // emplace leaves an existing entry alone and returns it, so the first row of a game sets its
  // seed and the other row is compared with that one.
  std::map<int, std::string> graines;
  std::set<int> parties;
  for (std::size_t i = 1; i < r.size(); ++i) {
    const std::vector<std::string> c = champs(r[i]);
    // The indices below follow the header checked above: 0 partie, 2 equipe, 3 nom_equipe, 5
    // survivants, 6 destructions, 7 victoire, 8 fin, 10 cerveau, 11 echecs_cerveau, 12 graine. A
    // shorter row must stop the test before they are used.
    ASSERT_EQ(c.size(), 13u) << r[i];
    EXPECT_EQ(c[10], "regle fixe");
    EXPECT_EQ(c[11], "0");
    const int partie = std::stoi(c[0]);
    // One seed a game, on each of its rows and at the end of its progress line.
    EXPECT_EQ(graines.emplace(partie, c[12]).first->second, c[12]) << r[i];
    const std::string equipe = c[2];
    parties.insert(partie);
    if (c[7] == "1") ++gagnants[partie];
    EXPECT_EQ(c[3], "Equipe " + equipe);
    EXPECT_EQ(c[8], "equipe_seule");
    // The survivors of the row are those of the game's team ranking on the screen.
    const std::size_t titre = e.find(" PARTIE " + c[0] + "\n");
    ASSERT_NE(titre, std::string::npos) << e;
    const std::string rang = "Equipe no " + equipe + "  a detruit  " + c[6] +
                             " robots et possede  " + c[5] + " robots vivants\n";
    const std::size_t trouve = e.find(rang, titre);
    // The ranking line must come before the title of the next game, or it would belong to another
    // one. After the last title find returns npos, the largest size_t, so any position found is
    // below it.
    EXPECT_TRUE(trouve != std::string::npos && trouve < e.find(" PARTIE ", titre + 1))
        << rang << e.substr(titre, 900);
  }
  // Compared as a set: three games run side by side, and the test asks for no order among the
  // rows.
  EXPECT_EQ(parties, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Exactly one winning row a game. A game without any has no entry in gagnants, and operator[]
  // then gives 0, which fails as it should.
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(gagnants[p], 1) << "partie " << p;
  std::set<std::string> differentes;
  for (const auto& [partie, graine] : graines) {
    differentes.insert(graine);
    // The " (" after the number marks the progress line, apart from the " PARTIE " title in
    // capitals, and keeps game 1 from matching a game 10 if the series grew.
    const std::size_t debut = e.find(" Partie " + std::to_string(partie) + " (");
    ASSERT_NE(debut, std::string::npos) << e;
    const std::string ligne = e.substr(debut, e.find('\n', debut) - debut);
    EXPECT_TRUE(ligne.ends_with(", graine " + graine)) << ligne;
  }
  EXPECT_EQ(differentes.size(), 8u);
  // The count in brackets is looked for apart from the game number, so games that end out of order
  // still pass.
  for (int i = 1; i <= 8; ++i)
    EXPECT_NE(e.find(" (" + std::to_string(i) + "/8) : "), std::string::npos) << e;
  EXPECT_NE(e.find(" Bilan de 8 partie(s) : 8 finie(s) avec une equipe seule"), std::string::npos)
      << e;
}

TEST_F(partie_sans_question, une_serie_interrompue_garde_les_lignes_de_ses_parties_finies) {
  fichiers(essai::lab_une_piece, essai::robots_seul);
  lance({"--parties", "1000000000", "--resultats", "r.csv"});
  // Games of a single team end after a turn or two: three of them are reported soon.
  attend(" (3/1000000000) : ", longtemps);
  terminal->signaler(SIGINT);
  attend(" Interruption : les parties en cours s'arretent a la fin du tour", longtemps);
  EXPECT_EQ(statut(), 128 + SIGINT);

  // More games may finish between the third report and the signal, so the number is counted on the
  // final screen and not assumed to be 3. The results file and the summary must then agree with
  // it.
  int finies = 0;
  for (const std::string& l : lignes(ecran()))
    if (l.starts_with(" Partie ") && l.find("/1000000000) : ") != std::string::npos) ++finies;
  const std::vector<std::string> r = lignes(dossier.lit("r.csv"));
  ASSERT_GE(finies, 3);
  ASSERT_EQ(r.size(), 1u + finies);
  // Without --parallele the rows are expected in game order, so row n begins with "n,"; the comma
  // keeps 1 from matching 10. The fatal size check above keeps r[n] within bounds.
  for (int n = 1; n <= finies; ++n) EXPECT_TRUE(r[n].starts_with(std::to_string(n) + ",")) << r[n];
  EXPECT_NE(ecran().find(" Bilan de " + std::to_string(finies) + " partie(s)"), std::string::npos);
}

TEST_F(partie_sans_question, sigint_arrete_la_partie_en_ordre_a_la_fin_du_tour) {
  fichiers(essai::lab_deux_pieces, essai::robots_separes);
  lance({"--trace", "trace.txt", "--messages", "TOURNE_DROITE,TOURNE_GAUCHE"});
  attend(" a tourne a ", longtemps);
  terminal->signaler(SIGINT);
  EXPECT_EQ(statut(), 128 + SIGINT);
  const std::string e = ecran();
  EXPECT_NE(e.find(classements_deux_pieces() + " Partie 1 : interrompue apres "), std::string::npos)
      << e;
  // The turn the signal falls in is not known in advance, so only the end of the trace is
  // compared, without a turn number, and the replay below is not held to a number of images.
  const std::string trace = dossier.lit("trace.txt");
  EXPECT_TRUE(trace.ends_with(classements_deux_pieces(true) + essai::trace_fin()));

  terminal =
      std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                           dossier.chemin(),
                                           {"SDL_VIDEODRIVER=dummy"},
                                           {"--rejouer", "trace.txt", "--images", "images"}});
  EXPECT_TRUE(terminal->attendre(" images ecrites dans images\r\n", longtemps)) << ecran();
  EXPECT_EQ(statut(), 0);
}

TEST_F(partie_sans_question, un_second_sigint_termine_tout_de_suite) {
  fichiers(essai::lab_deux_pieces, essai::robots_separes);
  // An hour a turn: the first SIGINT would end the game only after it.
  lance({"--duree-tour", "3600", "--messages", "TOURNE_DROITE,TOURNE_GAUCHE"});
  attend(" a tourne a ", longtemps);
  terminal->signaler(SIGINT);
  attend("(Ctrl-C encore pour quitter tout de suite)", longtemps);
  // Sent only once the first message is on the screen: a second SIGINT arriving while the first is
  // still pending would merge with it, and the program would see just one.
  terminal->signaler(SIGINT);
  const essai::fin_processus f = fin();
  EXPECT_TRUE(f.signale() && f.signal() == SIGINT) << f << "\n" << ecran();
  EXPECT_EQ(ecran().find("CLASSEMENT"), std::string::npos);
}

// In the table below, status 2 goes with options refused for what they say, and 1 with files that
// cannot be read, created or accepted. The message is searched for in the screen, so a case may
// give only its beginning.
struct mauvaise_entree {
  const char* nom;
  std::vector<std::string> arguments;  // after --partie lab.txt robots.txt --sans-fenetre
  int statut;
  std::string message;  // on the screen
};

class entrees_refusees : public testing::TestWithParam<mauvaise_entree>,
                         protected essai::conversation {};

TEST_P(entrees_refusees, un_message_un_statut_et_rien_de_joue_ni_d_ecrit) {
  const mauvaise_entree c = GetParam();
  dossier.ecrit("lab.txt", essai::lab_couloir);
  dossier.ecrit("robots.txt", essai::robots_duel);
  dossier.ecrit("robots_sur_un_mur.txt", essai::entete(8) + "1 1\n1\n1 1 5 5 3 1 Mur\n");
  std::filesystem::create_directory(dossier.fichier("dossier"));
  // lien.txt and t-2.txt are the maze under other names, by a symbolic and a hard link, so
  // comparing names would not reveal them. t-2.txt is also the name that game 2 of a series takes
  // with --trace t.txt.
  std::filesystem::create_symlink("lab.txt", dossier.fichier("lien.txt"));
  std::filesystem::create_hard_link(dossier.fichier("lab.txt"), dossier.fichier("t-2.txt"));
  const auto avant = std::filesystem::directory_iterator(dossier.chemin());
  std::set<std::string> noms_avant;
  for (const auto& f : avant) noms_avant.insert(f.path().filename().string());

  std::vector<std::string> a{"--partie", "lab.txt", "robots.txt", "--sans-fenetre"};
  // A case that starts with --partie brings its own input files and replaces the whole default
  // command, --sans-fenetre included.
  if (c.arguments.size() > 0 && c.arguments[0] == "--partie") a.clear();
  a.insert(a.end(), c.arguments.begin(), c.arguments.end());
  terminal = std::make_unique<pty>(
      pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, a});
  const auto fin = terminal->attendre_fin(longtemps);
  ASSERT_TRUE(fin) << terminal->ecran();
  const std::string e = sans_cr(terminal->ecran());
  EXPECT_TRUE(fin->sorti() && fin->code() == c.statut) << *fin << "\n" << e;
  EXPECT_NE(e.find(c.message), std::string::npos) << e;
  EXPECT_EQ(e.find("CLASSEMENT"), std::string::npos) << e;

  std::set<std::string> noms_apres;
  for (const auto& f : std::filesystem::directory_iterator(dossier.chemin()))
    noms_apres.insert(f.path().filename().string());
  // The names were noted after the setup and before the launch, so a results or trace file created
  // before the refusal would show up here.
  EXPECT_EQ(noms_apres, noms_avant);
  // An input opened for writing would keep its name but lose its content, which the comparison of
  // names cannot see. For lab.txt this also covers writes through its two links.
  EXPECT_EQ(dossier.lit("lab.txt"), essai::lab_couloir);
  EXPECT_EQ(dossier.lit("robots.txt"), essai::robots_duel);
}

// 77 + 4 = 81 characters, one more than the 80 named in the message, even before a series adds the
// game's number.
const std::string ligne_80 = std::string(77, 't') + ".txt";

// u-4.txt does not exist when its case starts: the clash must be found from the names the five
// games will give their traces, not from files on the disk.
INSTANTIATE_TEST_SUITE_P(
    cas, entrees_refusees,
    testing::Values(
        mauvaise_entree{"resultats_sur_le_labyrinthe",
                        {"--resultats", "lab.txt"},
                        2,
                        " Erreur :  Le fichier de resultats lab.txt est un fichier d'entree\n"},
        mauvaise_entree{"trace_sur_les_robots",
                        {"--trace", "robots.txt"},
                        2,
                        " Erreur :  Le fichier de trace robots.txt est un fichier d'entree\n"},
        mauvaise_entree{"trace_par_un_lien_vers_le_labyrinthe",
                        {"--trace", "lien.txt"},
                        2,
                        " Erreur :  Le fichier de trace lien.txt est un fichier d'entree\n"},
        mauvaise_entree{"trace_d_une_partie_de_la_serie_sur_une_entree",
                        {"--parties", "3", "--trace", "t.txt"},
                        2,
                        " Erreur :  Le fichier de trace t-2.txt est un fichier d'entree\n"},
        mauvaise_entree{"resultats_et_trace_le_meme_fichier",
                        {"--trace", "x.txt", "--resultats", "x.txt"},
                        2,
                        " Erreur :  Le fichier de resultats x.txt est aussi un fichier de trace\n"},
        mauvaise_entree{
            "resultats_sur_la_trace_d_une_partie_a_venir",
            {"--parties", "5", "--trace", "u.txt", "--resultats", "u-4.txt"},
            2,
            " Erreur :  Le fichier de resultats u-4.txt est aussi un fichier de trace\n"},
        mauvaise_entree{"nom_de_trace_trop_long",
                        {"--parties", "10", "--trace", ligne_80},
                        2,
                        " Erreur :  Le nom de la trace depasse 80 caracteres,\n"},
        mauvaise_entree{"resultats_dans_un_dossier_absent",
                        {"--resultats", "absent/r.csv"},
                        1,
                        " Erreur :  Impossible de creer le fichier de resultats absent/r.csv\n"
                        "           le dossier absent n'existe pas\n"},
        mauvaise_entree{"resultats_sur_un_dossier",
                        {"--resultats", "dossier"},
                        1,
                        " Erreur :  Impossible de creer le fichier de resultats dossier\n"},
        mauvaise_entree{"trace_dans_un_dossier_absent",
                        {"--trace", "absent/t.txt"},
                        1,
                        " Erreur :  Impossible de creer le fichier de trace absent/t.txt\n"},
        mauvaise_entree{"labyrinthe_absent",
                        {"--partie", "absent.txt", "robots.txt", "--resultats", "r.csv"},
                        1,
                        " Erreur :  Le fichier du labyrinthe n'existe pas ou le\n"
                        "           disque est corrompu!\n"},
        mauvaise_entree{"robots_dans_un_dossier",
                        {"--partie", "lab.txt", "dossier", "--resultats", "r.csv"},
                        1,
                        " Erreur :  Le fichier des robots est un dossier :\n"
                        "           dossier\n"},
        mauvaise_entree{"robot_sur_un_mur",
                        {"--partie", "lab.txt", "robots_sur_un_mur.txt", "--trace", "t.txt"},
                        1,
                        " Erreur :  La ligne 11 du fichier des robots est incorrecte :\n"
                        "           Le robot sera place sur un mur\n"},
        mauvaise_entree{"aucune_partie",
                        {"--parties", "0"},
                        2,
                        " Erreur :  L'option --parties attend un nombre entier d'au moins 1, pas : "
                        "0\n"},
        mauvaise_entree{"parallele_nul",
                        {"--parallele", "0"},
                        2,
                        " Erreur :  L'option --parallele attend un nombre entier de 1 a 4096"},
        mauvaise_entree{"zero_tour",
                        {"--tours", "0"},
                        2,
                        " Erreur :  L'option --tours attend un nombre entier d'au moins 1"},
        mauvaise_entree{"resultats_sans_nom",
                        {"--resultats"},
                        2,
                        " Erreur :  L'option --resultats attend un nom de fichier\n"},
        mauvaise_entree{
            "option_inconnue", {"--turbo"}, 2, " Erreur :  Option inconnue : --turbo\n"}),
    [](const testing::TestParamInfo<mauvaise_entree>& info) {
      // GoogleTest puts this in the test's name, so each nom must be unique and made of letters,
      // digits and underscores.
      return std::string(info.param.nom);
    });

}  // namespace
}  // namespace tolvek
