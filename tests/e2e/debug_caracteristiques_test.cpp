// The interactive game in debug mode with characteristics changed in the 'C' menu, before the
// first turn and in the middle of the game: each change is a block of the trace, and the trace
// verifies and replays. Without its blocks, the same trace is refused at the line that needs the
// change, as the replay refused such games when the changes were not traced.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using essai::sans_cr;
using strings = std::vector<std::string>;

const std::string invite_menu = " Quel est votre choix ? ";
const std::string invite_choix = " Votre choix : ";
const std::string invite_valeur = " Saisissez la nouvelle valeur (positive) : ";

// Two rooms three cells wide and eight high, a wall apart: the teams never meet. Robot 1 stands
// at the bottom of its room facing north with nothing ahead: it advances as far as its speed
// takes it. Robot 2 has no vision: left so, it never advances.
const std::string lab_deux_salles = essai::entete(8) +
                                    "10 9\n"
                                    "#########\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#   #   #\n"
                                    "#########\n";
const std::string robots_a_changer = essai::entete(8) +
                                     "2 2\n"
                                     "1 1\n"
                                     "2 9 50 10 3 1 Ouest\n"
                                     "6 9 50 10 0 1 Est\n";

std::string bloc_modification(int robot, const std::string& caracteristique, int valeur) {
  const std::string egaux = " " + std::string(79, '=');
  return egaux + "\r\n MODIFICATION DES CARACTERISTIQUES\r\n\r\n ROBOT " + std::to_string(robot) +
         " " + caracteristique + " : " + std::to_string(valeur) + "\r\n" + egaux + "\r\n";
}

std::size_t occurrences(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  for (std::size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

struct changement {
  int robot;
  char menu;  // '1' energy .. '4' speed
  std::string nom;
  int valeur;
};

class debug_caracteristiques : public testing::Test, protected essai::conversation {
 protected:
  void lance(std::vector<std::string> arguments = {}) {
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, arguments});
  }
  int statut() {
    const auto f = terminal->attendre_fin(120s);
    if (!f) {
      ADD_FAILURE() << "toujours en cours :\n" << terminal->ecran();
      return -1;
    }
    EXPECT_TRUE(f->sorti()) << *f << "\n" << terminal->ecran();
    return f->code();
  }
  // The changes of one robot, from the game held to the game held again.
  void change(int robot, const std::vector<changement>& changements) {
    terminal->ecrire("C");
    repond(invite_menu, "2\n");
    repond(invite_choix, std::to_string(robot) + "\n");
    for (const changement& c : changements) {
      repond(invite_choix, std::string(1, c.menu) + "\n");
      repond(invite_valeur, std::to_string(c.valeur) + "\n");
    }
    repond(invite_choix, "5\n");
    repond(invite_menu, "3\n");
  }
  // One turn at the space bar: robot 1's line of it is on the screen.
  void un_tour() {
    terminal->ecrire(" ");
    attend("\" R1E1 en (");
  }
  // The interactive game: set up with every message kind, debug mode, a trace; changes once the
  // game is held (the first turn may still be playing), six turns, changes again, four turns,
  // and the end.
  std::string joue_partie() {
    dossier.ecrit("lab.txt", lab_deux_salles);
    dossier.ecrit("robots.txt", robots_a_changer);
    lance();
    repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
    repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
    repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
    repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", "o\n");
    for (const char* genre : {"AVANCE", "TIRE_DEVANT", "TOURNE_DROITE", "TOURNE_GAUCHE",
                              "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"})
      repond(std::string(" message ") + genre + " ? ", "o\n");
    repond(invite_menu, "1\n");
    change(1, {{1, '4', "VITESSE", 3}, {1, '2', "FORCE", 20}});
    change(2, {{2, '1', "ENERGIE", 80}, {2, '3', "VISION", 3}});
    for (int i = 0; i < 6; ++i) un_tour();
    change(1, {{1, '4', "VITESSE", 2}, {1, '3', "VISION", 1}, {1, '1', "ENERGIE", 70}});
    for (int i = 0; i < 4; ++i) un_tour();
    terminal->ecrire("M");
    repond(invite_menu, "2\no\n");
    repond("   TAPEZ LA TOUCHE ENTER", "\n");
    repond("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n");
    EXPECT_EQ(statut(), 0);
    EXPECT_EQ(essai::echecs_vus(terminal->ecran()), strings{}) << terminal->ecran();
    return dossier.lit("trace.txt");
  }
};

TEST_F(debug_caracteristiques, chaque_changement_est_trace_et_la_trace_se_verifie_et_se_rejoue) {
  const std::string trace = joue_partie();
  ASSERT_FALSE(HasFatalFailure());
  for (const auto& [robot, nom, valeur] :
       std::vector<std::tuple<int, std::string, int>>{{1, "VITESSE", 3},
                                                      {1, "FORCE", 20},
                                                      {2, "ENERGIE", 80},
                                                      {2, "VISION", 3},
                                                      {1, "VITESSE", 2},
                                                      {1, "VISION", 1},
                                                      {1, "ENERGIE", 70}})
    EXPECT_EQ(occurrences(trace, bloc_modification(robot, nom, valeur)), 1u)
        << robot << " " << nom << "\n"
        << trace;
  // The changes took effect: robot 1 advances more than one cell at once (up its column, from
  // y = 9), and robot 2 of vision 0 advances.
  EXPECT_TRUE(std::regex_search(trace, std::regex(R"(" R1E1 en \(2,[1-7]\) a avance)"))) << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex(R"(" R2E2 en \(\d+,\d+\) a avance)"))) << trace;
  // The second changes come in the middle of the turns.
  EXPECT_GT(trace.find(bloc_modification(1, "VITESSE", 2)), trace.find(" NO TOUR :  5\r\n"));

  lance({"--verifier", "trace.txt"});
  EXPECT_EQ(statut(), 0) << terminal->ecran();
  EXPECT_NE(terminal->ecran().find(" decisions verifiees"), std::string::npos) << terminal->ecran();

  lance({"--rejouer", "trace.txt", "--images", "images"});
  EXPECT_EQ(statut(), 0) << terminal->ecran();
  EXPECT_NE(sans_cr(terminal->ecran()).find(" images ecrites dans images\n"), std::string::npos)
      << terminal->ecran();

  // The same game with one of its first changes left out of the trace: the line that needed
  // it is refused.
  struct sans_bloc {
    int robot;
    std::string nom;
    int valeur;
    std::string raison;
  };
  for (const sans_bloc& c :
       std::vector<sans_bloc>{{1, "VITESSE", 3, "le robot 1 ne peut pas aller de (2,"},
                              {2, "VISION", 3, "le robot 2, de vision 0, ne peut pas avancer"}}) {
    std::string amputee = trace;
    const std::string bloc = bloc_modification(c.robot, c.nom, c.valeur);
    amputee.erase(amputee.find(bloc), bloc.size());
    dossier.ecrit("amputee.txt", amputee);
    lance({"--verifier", "amputee.txt", "--labyrinthe", "lab.txt", "--robots", "robots.txt"});
    EXPECT_EQ(statut(), 1) << c.nom << "\n" << terminal->ecran();
    EXPECT_NE(terminal->ecran().find(c.raison), std::string::npos) << c.nom << "\n"
                                                                   << terminal->ecran();
  }
}

}  // namespace
}  // namespace tolvek
