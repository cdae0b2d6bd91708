// Whole games of the real program on a terminal: the set-up answered, the game started from the
// main menu, keys typed during it, and the trace file read back. Every maze keeps the teams
// apart or has one team only, so a game ends only where the test wants it to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "setup/session_terminal.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using namespace essai;
using strings = std::vector<std::string>;

const std::string egaux = " " + std::string(79, '=');
const std::string tirets = " " + std::string(79, '-');
const std::string dieses = " " + std::string(79, '#');
const std::string invite_menu = " Quel est votre choix ? ";
const strings fin_de_partie = {"", "", egaux, "                             FIN DE PARTIE", egaux};

// Too wide for any screen, so the window cannot open: two rooms of 99 columns.
const std::string lab_trop_large = entete(8) + "4 200\n" + std::string(200, '#') + "\n" + "#" +
                                   std::string(98, ' ') + "##" + std::string(98, ' ') + "#\n" +
                                   "#" + std::string(98, ' ') + "##" + std::string(98, ' ') +
                                   "#\n" + std::string(200, '#') + "\n";
const std::string robots_loin = entete(8) +
                                "2 2\n"
                                "1 1\n"
                                "2 2 50 10 3 1 Ouest\n"
                                "199 2 50 10 3 1 Est\n";

strings lignes(const std::string& texte) {
  strings resultat;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
    resultat.push_back(texte.substr(debut, fin - debut));
  if (debut < texte.size()) resultat.push_back(texte.substr(debut));
  return resultat;
}

std::string bloc(const strings& l) {
  std::string texte;
  for (const std::string& ligne : l) texte += ligne + "\r\n";
  return texte;
}

class partie : public testing::Test, protected essai::conversation {
 protected:
  // Runs the program on the two files (default names) with a trace, answers the options with
  // every message kind shown, and waits for the main menu.
  void lance(const std::string& lab, const std::string& robots, bool statistiques, bool debug) {
    dossier.ecrit("lab.txt", lab);
    dossier.ecrit("robots.txt", robots);
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}});
    repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
    repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
    repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
    repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", statistiques ? "o\n" : "n\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", debug ? "o\n" : "n\n");
    for (const char* genre : {"AVANCE", "TIRE_DEVANT", "TOURNE_DROITE", "TOURNE_GAUCHE",
                              "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"})
      repond(std::string(" message ") + genre + " ? ", "o\n");
    attend(invite_menu);
  }

  // Presses ENTER at both pauses of the rankings; the program must then end normally.
  void termine_apres_classements(const std::string& echecs_attendus = "") {
    repond("   TAPEZ LA TOUCHE ENTER", "\n");
    repond("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n");
    termine(echecs_attendus);
  }
  void termine(const std::string& echecs_attendus = "") {
    const auto fin = terminal->attendre_fin();
    ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal->ecran();
    std::string echecs;
    const std::regex echec("Exception : [a-z]+");
    for (auto it = std::sregex_iterator(terminal->ecran().begin(), terminal->ecran().end(), echec);
         it != std::sregex_iterator(); ++it)
      echecs += it->str() + "\n";
    EXPECT_EQ(echecs, echecs_attendus) << terminal->ecran();
  }
  std::string entete_trace() const {
    return essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", aujourd_hui());
  }
};

TEST_F(partie, quitter_avant_de_commencer) {
  lance(lab_deux_pieces, robots_separes, false, false);
  terminal->ecrire("2\no\n");
  termine();
  EXPECT_EQ(terminal->ecran().find("CLASSEMENT"), std::string::npos) << terminal->ecran();
  EXPECT_EQ(dossier.lit("trace.txt"), entete_trace() + bloc(fin_de_partie));
}

// A single team: the game ends at the end test 10 s after the user interface started, prints
// both rankings, and leaves a trace whose every line is accounted for.
TEST_F(partie, une_equipe_finit_seule_et_trace_complete) {
  lance(lab_une_piece, robots_seul, false, false);
  terminal->ecrire("1\n");
  attend(bloc({dieses, " CLASSEMENT ROBOTS", "",
               "  1e place : \"Solo    \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie",
               ""}) +
             "   TAPEZ LA TOUCHE ENTER",
         20s);
  terminal->ecrire("\n");
  attend(bloc({dieses, " CLASSEMENT EQUIPES", "",
               "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants"}) +
         "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU");
  terminal->ecrire("\n");
  termine();

  const std::string trace = dossier.lit("trace.txt");
  ASSERT_EQ(trace.rfind(entete_trace(), 0), 0u) << trace;
  strings l = lignes(trace.substr(entete_trace().size()));
  const strings options = {egaux,
                           " MODIFICATION DES OPTIONS DE PARTIE",
                           "",
                           " AFFICHAGE STATISTIQUES : NON",
                           "",
                           " AFFICHAGE MESSAGE AVANCE : OUI",
                           " AFFICHAGE MESSAGE TIRE_DEVANT : OUI",
                           " AFFICHAGE MESSAGE TOURNE_DROITE : OUI",
                           " AFFICHAGE MESSAGE TOURNE_GAUCHE : OUI",
                           " AFFICHAGE MESSAGE FUT_ATTAQUE : OUI",
                           " AFFICHAGE MESSAGE PREND_GENERATEUR : OUI",
                           " AFFICHAGE MESSAGE EST_DETRUIT : OUI",
                           egaux};
  const strings classements = {
      dieses, " CLASSEMENT ROBOTS",
      "",     "  1e place : \"Solo    \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie",
      "",     "",
      dieses, " CLASSEMENT EQUIPES",
      "",     "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants"};
  ASSERT_GT(l.size(), options.size() + fin_de_partie.size());
  EXPECT_EQ(strings(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(options.size())), options);
  EXPECT_EQ(strings(l.end() - static_cast<std::ptrdiff_t>(fin_de_partie.size()), l.end()),
            fin_de_partie);

  // In between: turn headers numbered from 1, the robot's lines, and the rankings once (the
  // last turn's lines may wait for the console while the rankings hold it).
  const std::regex ligne_robot(
      R"( "Solo    " R1E1 en \([2-4],[2-4]\) a (avance|tire devant lui|tourne a droite|tourne a )"
      R"(gauche|pris un generateur))");
  int tours = 0;
  int lignes_robot = 0;
  int fois_classements = 0;
  const std::size_t fin = l.size() - fin_de_partie.size();
  for (std::size_t i = options.size(); i < fin;) {
    if (l[i] == tirets) {
      ASSERT_LE(i + 5, fin);
      EXPECT_EQ(strings(l.begin() + static_cast<std::ptrdiff_t>(i),
                        l.begin() + static_cast<std::ptrdiff_t>(i + 5)),
                (strings{tirets, "", tirets, " NO TOUR :  " + std::to_string(++tours), tirets}));
      i += 5;
    } else if (l[i] == dieses) {
      ASSERT_LE(i + classements.size(), fin);
      EXPECT_EQ(strings(l.begin() + static_cast<std::ptrdiff_t>(i),
                        l.begin() + static_cast<std::ptrdiff_t>(i + classements.size())),
                classements);
      ++fois_classements;
      i += classements.size();
    } else {
      EXPECT_TRUE(std::regex_match(l[i], ligne_robot)) << "ligne " << i << " : " << l[i];
      ++lignes_robot;
      ++i;
    }
  }
  EXPECT_EQ(fois_classements, 1);
  // About 20 turns of 0.5 s in 10 s; the robot acts in every turn but the last, which only
  // brings the stop.
  EXPECT_GE(tours, 10);
  EXPECT_EQ(lignes_robot, tours - 1);
}

TEST_F(partie, touches_pause_et_vitesse) {
  lance(lab_deux_pieces, robots_separes, false, false);
  terminal->ecrire("1\n");
  attend("\"Ouest   \" R1E1 en (");
  // Paused, each key costs at most two 0.1 s polls: the user interface's and the supervisor's.
  terminal->ecrire("p" + std::string(10, '-') + std::string(20, '+') + "p");
  strings attendu = {"Pause active"};
  for (int niveau = 9; niveau >= 1; --niveau)
    attendu.push_back(" Diminution de vitesse :  vitesse " + std::to_string(niveau) + "/20");
  attendu.push_back(" Deja vitesse minimum :  vitesse 1/20");
  for (int niveau = 2; niveau <= 20; ++niveau)
    attendu.push_back(" Augmentation de vitesse :  vitesse " + std::to_string(niveau) + "/20");
  attendu.push_back(" Deja vitesse maximum :  vitesse 20/20");
  attend(bloc(attendu), 20s);
  // The turn that the end of the pause lets go may print before this line.
  attend("Pause desactive\r\n");
  terminal->ecrire("M");
  repond(invite_menu, "2\no\n");
  termine_apres_classements();
}

// In debug mode the space bar plays exactly one turn: the trace holds one turn header between
// the statistics summary printed when the game was held and the one printed after the step.
TEST_F(partie, pas_a_pas_en_mode_debug) {
  lance(lab_deux_pieces, robots_separes, true, true);
  terminal->ecrire("1\n");
  const std::regex nombre_tours(R"(Nombre de tours : (\d+)\r\n)");
  auto dernier_tour = [&] {
    std::smatch m;
    std::string ecran = terminal->ecran();
    int valeur = -1;
    for (auto it = std::sregex_iterator(ecran.begin(), ecran.end(), nombre_tours);
         it != std::sregex_iterator(); ++it)
      valeur = std::stoi((*it)[1]);
    return valeur;
  };
  // One summary when the game starts, one when the menu is left and the game is held.
  attend("Nombre de tours : ");
  attend("Nombre de tours : ");
  attend("\r\n");
  const int avant = dernier_tour();
  terminal->ecrire(" M7\n");
  attend("Nombre de tours : ");
  attend("\r\n");
  const int apres = dernier_tour();
  EXPECT_EQ(apres, avant + 1);
  terminal->ecrire("M");
  repond(invite_menu, "2\no\n");
  termine_apres_classements();

  const strings l = lignes(dossier.lit("trace.txt"));
  const std::string avant_texte = " Nombre de tours : " + std::to_string(avant);
  const std::string apres_texte = " Nombre de tours : " + std::to_string(apres);
  std::size_t debut = 0;
  std::size_t fin = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (l[i] == avant_texte) debut = i;
    if (l[i] == apres_texte && fin == 0) fin = i;
  }
  ASSERT_LT(debut, fin) << dossier.lit("trace.txt");
  strings entetes;
  for (std::size_t i = debut; i < fin; ++i)
    if (l[i].starts_with(" NO TOUR :  ")) entetes.push_back(l[i]);
  EXPECT_EQ(entetes, strings{" NO TOUR :  " + std::to_string(avant)});
}

// The window cannot open: the display reports it once and the game is played and ended in the
// console as usual.
TEST_F(partie, sans_fenetre_la_partie_continue) {
  lance(lab_trop_large, robots_loin, false, false);
  terminal->ecrire("1\n");
  attend("\"Ouest   \" R1E1 en (");
  attend("\"Ouest   \" R1E1 en (");
  terminal->ecrire("M");
  repond(invite_menu, "2\no\n");
  termine_apres_classements("Exception : affichage\n");
  const std::string trace = dossier.lit("trace.txt");
  EXPECT_NE(trace.find(" NO TOUR :  2\r\n"), std::string::npos);
  EXPECT_TRUE(trace.ends_with(bloc(fin_de_partie))) << trace;
}

// Robot 1 stands on a generator with nearly all the energy there is: its pick-up leaves it at the
// largest natural and it plays on (robot threads failing mid-game: trace_incomplete_test.cpp).
TEST_F(partie, un_robot_au_maximum_d_energie_prend_un_generateur_et_continue) {
  const std::string lab_generateur = entete(8) +
                                     "4 7\n"
                                     "#######\n"
                                     "#G #  #\n"
                                     "#  #  #\n"
                                     "#######\n";
  const std::string robots_plein = entete(8) +
                                   "2 2\n"
                                   "1 1\n"
                                   "2 2 2147483640 10 3 1 Plein\n"
                                   "5 2 50 10 3 1 Est\n";
  lance(lab_generateur, robots_plein, false, false);
  terminal->ecrire("1\n");
  attend("\"Plein   \" R1E1 en (2,2) a pris un generateur\r\n");
  // Its thread is still there: it keeps acting in the turns that follow.
  attend("\"Plein   \" R1E1 en (");
  attend("\"Plein   \" R1E1 en (");
  terminal->ecrire("M");
  repond(invite_menu, "2\no\n");
  termine_apres_classements();
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  EXPECT_TRUE(dossier.lit("trace.txt").ends_with(bloc(fin_de_partie)));
}

// The only enemy starts with no energy: it dies in turn 1 without a shot, leaves its team, and
// the game ends by itself at the first end test, with rankings that show it.
TEST_F(partie, le_dernier_ennemi_parti_a_zero_la_partie_finit_seule) {
  const std::string robots_zero = entete(8) +
                                  "2 2\n"
                                  "1 1\n"
                                  "2 2 50 10 3 1 Vivant\n"
                                  "5 2 0 10 3 1 Zero\n";
  lance(lab_deux_pieces, robots_zero, false, false);
  terminal->ecrire("1\n");
  attend("\"Zero    \" R2E2 en (5,2) est mort\r\n");
  const strings robots = {
      "  1e place : \"Vivant  \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie",
      "  2e place : \"Zero    \" R 2E 2  Nb Robots detruits :  0  Duree de vie : 1"};
  const strings equipes = {
      "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants",
      "  2e place :  Equipe no 2  a detruit  0 robots et possede  0 robots vivants"};
  attend(bloc({dieses, " CLASSEMENT ROBOTS", ""}) + bloc(robots) + "\r\n   TAPEZ LA TOUCHE ENTER",
         20s);
  terminal->ecrire("\n");
  attend(bloc({dieses, " CLASSEMENT EQUIPES", ""}) + bloc(equipes) +
         "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU");
  terminal->ecrire("\n");
  termine();
  const std::string trace = dossier.lit("trace.txt");
  EXPECT_NE(trace.find(bloc({dieses, " CLASSEMENT ROBOTS", ""}) + bloc(robots) + bloc({"", ""}) +
                       bloc({dieses, " CLASSEMENT EQUIPES", ""}) + bloc(equipes)),
            std::string::npos)
      << trace;
  EXPECT_TRUE(trace.ends_with(bloc(fin_de_partie))) << trace;
}

// The end of the input (Ctrl-D) at a wait of the rankings counts as ENTER there and at the waits
// after it: both rankings are printed and traced, and the program ends normally.
TEST_F(partie, fin_de_l_entree_aux_classements_compte_comme_enter) {
  struct cas_fin {
    const char* nom;
    bool enter_d_abord;  // ENTER at the first wait, the end of input at the last one
  };
  for (const cas_fin c : {cas_fin{"premiere_attente", false}, {"derniere_attente", true}}) {
    SCOPED_TRACE(c.nom);
    lance(lab_une_piece, robots_seul, false, false);
    const std::string fin_entree(1, static_cast<char>(terminal->modes().c_cc[VEOF]));
    terminal->ecrire("1\n");
    attend("   TAPEZ LA TOUCHE ENTER", 20s);
    const std::string equipes =
        " CLASSEMENT EQUIPES\r\n\r\n"
        "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants\r\n"
        "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU";
    if (c.enter_d_abord) {
      terminal->ecrire("\n");
      attend(equipes);
      terminal->ecrire(fin_entree);
    } else {
      terminal->ecrire(fin_entree);
      // Nothing was echoed: the prompt's line is ended by the program.
      attend("\r\n" + dieses + "\r\n" + equipes);
    }
    attend("\r\n");
    EXPECT_EQ(terminal->suite(), "");
    termine();
    EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
    const std::string trace = dossier.lit("trace.txt");
    EXPECT_NE(trace.find(" CLASSEMENT ROBOTS\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" CLASSEMENT EQUIPES\r\n\r\n  1e place :  Equipe no 1"), std::string::npos)
        << trace;
    EXPECT_TRUE(trace.ends_with(bloc(fin_de_partie))) << trace;
  }
}

// Answers read from a file: its end comes at the first key poll of the game, which ends the game
// as leaving would; the rankings then count it as ENTER, and everything reaches the trace.
TEST_F(partie, entree_d_un_fichier_la_partie_finit_a_sa_fin) {
  dossier.ecrit("lab.txt", lab_une_piece);
  dossier.ecrit("robots.txt", robots_seul);
  dossier.ecrit("reponses.txt", "\n\no\n\nn\nn\no\no\no\no\no\no\no\n1\n");
  const std::string reponses = dossier.fichier("reponses.txt");
  terminal = std::make_unique<pty>(
      [reponses] {
        const int fd = ::open(reponses.c_str(), O_RDONLY);
        if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) return 126;
        ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
        return 127;
      },
      dossier.chemin(), strings{"SDL_VIDEODRIVER=dummy"});
  attend(" CLASSEMENT ROBOTS\r\n", 20s);
  attend("   TAPEZ LA TOUCHE ENTER\r\n");
  attend(" CLASSEMENT EQUIPES\r\n");
  attend("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU\r\n");
  termine();
  const std::string trace = dossier.lit("trace.txt");
  EXPECT_NE(trace.find(" CLASSEMENT EQUIPES\r\n\r\n  1e place :  Equipe no 1"), std::string::npos)
      << trace;
  EXPECT_TRUE(trace.ends_with(bloc(fin_de_partie))) << trace;
}

}  // namespace
}  // namespace tolvek
