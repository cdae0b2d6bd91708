/*
 * Drives the console menu that shows and changes robot values by running it in a child process on
 * a pseudo-terminal and comparing the screen text with exact expected strings. Each child builds
 * its own nine-robot world, so the parent sees results only as printed lines and an exit code. The
 * tests wait for a prompt before typing the answer, since a prompt on screen is the sign that the
 * code is ready for input. Tests of the whole menu also run a statistics thread, which prints to
 * the same screen and has to be ended before the child can leave.
 */
#include "tasks/menu_debug_caracteristiques.hpp"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/pty.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/console.hpp"
#include "game/p_afficher.hpp"
#include "tasks/tache_statistiques.hpp"

namespace tolvek {
namespace {

using essai::fiche_robot;
using essai::monde;
using essai::plan;
using essai::pty;
using essai::terminal_exact;
using namespace std::chrono_literals;

// Nine robots R1 .. R9 in one line; robot 2 (team 2) destroyed robot 1 in turn 3 and was
// destroyed by robot 3 in turn 7. The others are alive.
std::unique_ptr<monde> neuf_robots(bool combats = true) {
  // Index i holds robot i + 1, so fiches[1] is robot 2. The fields left alone keep the fixture's
  // defaults, which the expected texts below show as energy 100, force 10, vision 3 and speed 1.
  std::vector<fiche_robot> fiches(9);
  fiches[1].equipe = 2;
  fiches[1].direction = t_direction::ouest;
  // Coordinates count from 1 and include the wall: digit 1 stands at (2,2), so robot 2 is at (3,2)
  // and robot 3 at (4,2).
  auto m = std::make_unique<monde>(plan{"###########", "#123456789#", "###########"}, fiches);
  if (combats) {
    m->jeu.scores.nouveau_robot_detruis(1, 3);
    // The victim comes first, then the robot credited: robots 2 and 3 each end with one robot
    // destroyed, and robot 1 with none.
    m->jeu.scores.augmente_scores(1, 2);
    m->jeu.scores.nouveau_robot_detruis(2, 7);
    m->jeu.scores.augmente_scores(2, 3);
  }
  return m;
}

// Runs corps on the nine-robot world in a child inside a pseudo-terminal.
std::unique_ptr<pty> enfant(std::function<void(moteur&)> corps, bool combats = true) {
  // The lambda copies its captures, so it holds nothing that belongs to the stack of the calling
  // test.
  return std::make_unique<pty>([corps, combats] {
    terminal_exact();
    auto m = neuf_robots(combats);
    try {
      // An end of input that the body lets through becomes a printed line and a normal exit, so a
      // test sees it on the screen and not as a crash.
      corps(m->jeu);
    } catch (const console::fin_entree&) {
      p_afficher::put_line("fin_entree");
    }
    return 0;
  });
}

// A failed ASSERT leaves only this helper, not the test that called it; the screen is added to the
// message because it is the child's only account of what happened.
void attend_sortie_normale(pty& p) {
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin) << p.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << "\n" << p.ecran();
}

// The expected texts use bare "\n" and hold no typed characters, so they match only a terminal
// that neither adds "\r" nor echoes.
const std::string selection =
    " ------------------------------------------------\n"
    "                  SELECTION ROBOT\n"
    " ------------------------------------------------\n"
    "\n";
// Names are padded to 8 characters and each entry is followed by three spaces, even the last of a
// row. Nine robots give rows of 4, 4 and 1, and the short row still gets its own line end before
// the blank line.
const std::string liste_tous =
    "( 1) \"R1      \"   ( 2) \"R2      \"   ( 3) \"R3      \"   ( 4) \"R4      \"   \n"
    "( 5) \"R5      \"   ( 6) \"R6      \"   ( 7) \"R7      \"   ( 8) \"R8      \"   \n"
    "( 9) \"R9      \"   \n"
    "\n";
// Robots 1 and 2 are gone but the others keep their numbers: the list starts at ( 3), and the
// answer is a robot number, not a position in the list.
const std::string liste_vivants =
    "( 3) \"R3      \"   ( 4) \"R4      \"   ( 5) \"R5      \"   ( 6) \"R6      \"   \n"
    "( 7) \"R7      \"   ( 8) \"R8      \"   ( 9) \"R9      \"   \n"
    "\n";
const std::string votre_choix = " Votre choix : ";
const std::string mauvaise_saisie = "\n Mauvaise saisie, recommencez\n\n";
// Answers a number that is not among a menu's choices, such as 9 where the choices stop at 3 or 5;
// mauvaise_saisie is for robot numbers and new values.
const std::string chiffre_seul = "\n Erreur :  Ne saisissez qu'un chiffre\n\n";

// The state gives the turn of the destruction, 7, and the last line counts robot 1, which robot 2
// destroyed before that.
const std::string donnees_robot_2 =
    "Nom               : R2      \n"
    "Numero robot      : 2\n"
    "Numero d'equipe   : 2\n"
    "Coordonnees       : (3,2)\n"
    "Direction Regard  : OUEST\n"
    "Energie           : 100\n"
    "Force             : 10\n"
    "Vision            : 3\n"
    "Vitesse           : 1\n"
    "Etat              : Mort a 7\n"
    "Nb robots detruits : 1\n";

const std::string menu =
    "---------------------------------------------------------\n"
    "                 MENU DEBUG CARACTERISTIQUES\n"
    "---------------------------------------------------------\n"
    "\n"
    " (1)  Visualise caracteristiques\n"
    " (2)  Modifie caracteristiques\n"
    " (3)  Quitte le menu\n"
    "\n"
    " Quel est votre choix ? ";

// The choice is the robot alone on the incomplete last row, also the highest valid number.
TEST(choisis_robot, neuf_robots_quatre_par_ligne) {
  auto p = enfant([](moteur& jeu) {
    p_afficher::put_line("choisi " + std::to_string(choisis_robot(jeu, true)));
  });
  ASSERT_TRUE(p->attendre(votre_choix)) << p->ecran();
  p->ecrire("9\n");
  attend_sortie_normale(*p);
  EXPECT_EQ(p->ecran(), selection + liste_tous + votre_choix + "choisi 9\n");
}

// Picks 3, the first robot left once the destroyed ones are taken out.
TEST(choisis_robot, robots_detruits_absents_de_la_liste_des_vivants) {
  auto p = enfant([](moteur& jeu) {
    p_afficher::put_line("choisi " + std::to_string(choisis_robot(jeu, false)));
  });
  ASSERT_TRUE(p->attendre(votre_choix)) << p->ecran();
  p->ecrire("3\n");
  attend_sortie_normale(*p);
  EXPECT_EQ(p->ecran(), selection + liste_vivants + votre_choix + "choisi 3\n");
}

// nom becomes the end of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct cas_saisie {
  std::string nom;
  bool tous_robots;
  std::string saisie;
};

class choisis_robot_refuse : public testing::TestWithParam<cas_saisie> {};

TEST_P(choisis_robot_refuse, mauvaise_saisie_puis_liste_a_nouveau) {
  const cas_saisie& c = GetParam();
  auto p = enfant([tous = c.tous_robots](moteur& jeu) {
    p_afficher::put_line("choisi " + std::to_string(choisis_robot(jeu, tous)));
  });
  const std::string liste = selection + (c.tous_robots ? liste_tous : liste_vivants) + votre_choix;
  ASSERT_TRUE(p->attendre(votre_choix)) << p->ecran();
  p->ecrire(c.saisie + "\n");
  // The error text is part of the wait because the list shown again is identical to the first one
  // and could not be told from it alone.
  ASSERT_TRUE(p->attendre(mauvaise_saisie + liste)) << p->ecran();
  // Robot 4 is alive, so this answer is valid with both lists and ends all the cases.
  p->ecrire("4\n");
  attend_sortie_normale(*p);
  EXPECT_EQ(p->ecran(), liste + mauvaise_saisie + liste + "choisi 4\n");
}

// With nine robots, 0 and 10 are the nearest numbers outside the range. 1 and 2 are within it and
// are refused only because the list of living robots leaves them out.
INSTANTIATE_TEST_SUITE_P(
    cas, choisis_robot_refuse,
    testing::Values(cas_saisie{"lettre", true, "x"}, cas_saisie{"zero", true, "0"},
                    cas_saisie{"negatif", true, "-3"}, cas_saisie{"trop_grand", true, "10"},
                    cas_saisie{"detruit_en_modification", false, "2"},
                    cas_saisie{"autre_detruit_en_modification", false, "1"}),
    [](const testing::TestParamInfo<cas_saisie>& info) { return info.param.nom; });

TEST(affiche_donnees_robot, robot_detruit_onze_lignes) {
  auto p = enfant([](moteur& jeu) { affiche_donnees_robot(jeu, 2); });
  attend_sortie_normale(*p);
  EXPECT_EQ(p->ecran(), donnees_robot_2);
}

const std::string modification_robot_3 =
    " ---------------------------------------------------\n"
    "          MODIFICATION DES CARACTERISTIQUES\n"
    " ---------------------------------------------------\n"
    "\n";
// Force is the one value the test changes, hence the one parameter; the count of 1 is robot 2,
// destroyed in turn 7.
std::string donnees_robot_3(int force) {
  return "Nom               : R3      \n"
         "Numero robot      : 3\n"
         "Numero d'equipe   : 1\n"
         "Coordonnees       : (4,2)\n"
         "Direction Regard  : NORD\n"
         "Energie           : 100\n"
         "Force             : " +
         std::to_string(force) +
         "\n"
         "Vision            : 3\n"
         "Vitesse           : 1\n"
         "Etat              : Vivant\n"
         "Nb robots detruits : 1\n";
}
// The robot's data is printed again above the choices each time, so an accepted value shows at the
// next display.
std::string sous_menu_robot_3(int force) {
  return modification_robot_3 + donnees_robot_3(force) +
         "\n"
         " (1)  Energie\n"
         " (2)  Force\n"
         " (3)  Vision\n"
         " (4)  Vitesse\n"
         " (5)  Quitter le menu\n"
         " Votre choix : ";
}
const std::string nouvelle_valeur = "\n Saisissez la nouvelle valeur (positive) : ";

TEST(modifie_caracteristiques, valeurs_non_positives_refusees_12_acceptee_et_affichee) {
  auto p = enfant([](moteur& jeu) {
    modifie_caracteristiques(jeu, 3);
    // Reads the force back from the game, which proves that the stored value changed and not just
    // the text displayed.
    p_afficher::put_line("force " + std::to_string(jeu.robots.force(3)));
  });
  std::string attendu = sous_menu_robot_3(10);
  ASSERT_TRUE(p->attendre(attendu)) << p->ecran();
  p->ecrire("9\n");
  attendu += chiffre_seul + sous_menu_robot_3(10);
  ASSERT_TRUE(p->attendre(chiffre_seul + sous_menu_robot_3(10))) << p->ecran();
  p->ecrire("2\n");
  attendu += nouvelle_valeur;
  // Zero is the edge of "positive", "douze" is no number, and 2147483648 is one more than a 32-bit
  // signed integer can hold.
  for (const char* refusee : {"0", "-5", "douze", "2147483648"}) {
    ASSERT_TRUE(p->attendre(nouvelle_valeur)) << p->ecran();
    p->ecrire(std::string(refusee) + "\n");
    // A refusal asks for the value again directly, without going back through the submenu.
    attendu += mauvaise_saisie + nouvelle_valeur;
  }
  ASSERT_TRUE(p->attendre(nouvelle_valeur)) << p->ecran();
  p->ecrire("12\n");
  attendu += sous_menu_robot_3(12);
  ASSERT_TRUE(p->attendre(sous_menu_robot_3(12))) << p->ecran();
  p->ecrire("5\n");
  attendu += "force 12\n";
  attend_sortie_normale(*p);
  EXPECT_EQ(p->ecran(), attendu);
}

// Types ENTER at the two waits of the rankings of nine robots.
void repond_aux_classements(pty& p) {
  // The menu's own pause says "TAPEZ SUR LA TOUCHE", so these waits cannot be satisfied by it.
  ASSERT_TRUE(p.attendre("\n   TAPEZ LA TOUCHE ENTER")) << p.ecran();
  p.ecrire("\n");
  ASSERT_TRUE(p.attendre("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU")) << p.ecran();
  p.ecrire("\n");
}

// The menu on the user interface's side, with the statistics thread running as during a game.
// After the menu the child waits, with `attend_entree`, for a line typed before it ends the game.
std::unique_ptr<pty> menu_avec_statistiques(std::chrono::milliseconds periode,
                                            bool etat_statistiques, bool attend_entree = false) {
  // The order matters: the thread is launched and started before the menu uses it, and
  // demarrer(true) is called twice at the end, as in the other bodies that own a statistics task.
  return enfant([=](moteur& jeu) {
    tache_statistiques stats(jeu, durees{.statistiques = periode});
    stats.lancer();
    stats.demarrer(false);
    // The display is on before the menu opens, so the menu has something to cut. On leaving, the
    // state that counts is etat_statistiques: with false the display stays off although it was on
    // here.
    stats.active_affichage(true);
    menu_debug_caracteristiques(jeu, stats, etat_statistiques);
    p_afficher::put_line("menu quitte");
    if (attend_entree) console::saute_ligne();
    p_afficher::put_line("apres");
    stats.demarrer(true);
    stats.demarrer(true);
  });
}

TEST(menu_debug_caracteristiques, visualise_un_robot_detruit_puis_erreur_puis_quitte) {
  // A period of one hour keeps periodic summaries out of the compared text.
  auto p = menu_avec_statistiques(1h, false);
  std::string attendu = menu;
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  p->ecrire("1\n");
  ASSERT_TRUE(p->attendre(votre_choix)) << p->ecran();
  p->ecrire("2\n");
  attendu +=
      selection + liste_tous + votre_choix + donnees_robot_2 + "   TAPEZ SUR LA TOUCHE ENTER";
  ASSERT_TRUE(p->attendre("   TAPEZ SUR LA TOUCHE ENTER")) << p->ecran();
  // Nothing may follow the pause until ENTER is typed, so the menu must not be back yet.
  EXPECT_EQ(p->suite(), "");
  p->ecrire("\n");
  attendu += menu;
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  p->ecrire("9\n");
  attendu += chiffre_seul + menu;
  ASSERT_TRUE(p->attendre(chiffre_seul + menu)) << p->ecran();
  p->ecrire("3\n");
  attendu += "menu quitte\napres\n";
  ASSERT_TRUE(p->attendre("menu quitte\napres\n")) << p->ecran();
  repond_aux_classements(*p);
  attend_sortie_normale(*p);
  const std::string& ecran = p->ecran();
  const std::size_t debut = ecran.find(menu);
  ASSERT_NE(debut, std::string::npos);
  // Only the stretch from the first menu through "apres" is compared; the rankings come after it.
  EXPECT_EQ(ecran.substr(debut, attendu.size()), attendu);
}

TEST(menu_debug_caracteristiques, modification_refusee_quand_aucun_robot_n_est_en_vie) {
  auto p = enfant(
      [](moteur& jeu) {
        // The world is built without its fights, the false passed below, so each of the nine
        // robots is recorded as destroyed just once.
        for (std::int32_t n = 1; n <= jeu.dims.nombre_robots(); ++n)
          jeu.scores.nouveau_robot_detruis(n, 1);
        tache_statistiques stats(jeu, durees{.statistiques = 1h});
        stats.lancer();
        stats.demarrer(false);
        menu_debug_caracteristiques(jeu, stats, false);
        p_afficher::put_line("menu quitte");
        stats.demarrer(true);
        stats.demarrer(true);
      },
      false);
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  p->ecrire("2\n");
  // The refusal comes before any robot list: the menu follows the error at once.
  const std::string reponse = "\n Erreur :  Aucun robot n'est en vie\n\n" + menu;
  ASSERT_TRUE(p->attendre(reponse)) << p->ecran();
  p->ecrire("3\n");
  ASSERT_TRUE(p->attendre("menu quitte\n")) << p->ecran();
  repond_aux_classements(*p);
  attend_sortie_normale(*p);
  EXPECT_TRUE(p->ecran().starts_with(menu + reponse + "menu quitte\n")) << p->ecran();
}

TEST(menu_debug_caracteristiques, fin_de_l_entree_remonte_a_l_appelant) {
  auto p = enfant([](moteur& jeu) {
    tache_statistiques stats(jeu, durees{.statistiques = 1h});
    stats.lancer();
    stats.demarrer(false);
    // Caught here and not left to enfant, so that the statistics thread can still be ended before
    // stats is destroyed.
    try {
      menu_debug_caracteristiques(jeu, stats, false);
    } catch (const console::fin_entree&) {
      p_afficher::put_line("fin_entree");
    }
    // The input is over: the rankings count it as ENTER at every wait and run to their end.
    stats.demarrer(true);
    stats.demarrer(true);
  });
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  // The character is read from the terminal's settings; typed on an empty line, it makes the
  // pending read return end of input.
  p->ecrire(std::string(1, static_cast<char>(p->modes().c_cc[VEOF])));
  ASSERT_TRUE(p->attendre("fin_entree\n")) << p->ecran();
  attend_sortie_normale(*p);
}

// A statistics thread that has ended no longer takes calls; the menu works without it and
// returns normally to the user interface.
TEST(menu_debug_caracteristiques, fonctionne_sans_la_tache_statistiques) {
  auto p = enfant([](moteur& jeu) {
    tache_statistiques stats(jeu, durees{.statistiques = 1h});
    stats.lancer();
    stats.demarrer(true);
    stats.demarrer(true);
    // Makes sure the thread is really over before the menu opens, so the menu cannot meet it while
    // it is still ending.
    stats.attendre_fin();
    // Passing true makes the menu want the display back on when it leaves, with no thread there to
    // take the request.
    menu_debug_caracteristiques(jeu, stats, true);
    p_afficher::put_line("menu quitte");
  });
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  p->ecrire("1\n");
  ASSERT_TRUE(p->attendre(votre_choix)) << p->ecran();
  p->ecrire("2\n");
  ASSERT_TRUE(p->attendre("   TAPEZ SUR LA TOUCHE ENTER")) << p->ecran();
  p->ecrire("\n");
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  p->ecrire("3\n");
  attend_sortie_normale(*p);
  // The statistics were ended without being started and print no rankings, so the whole screen can
  // be compared.
  EXPECT_EQ(p->ecran(), menu + selection + liste_tous + votre_choix + donnees_robot_2 +
                            "   TAPEZ SUR LA TOUCHE ENTER" + menu + "menu quitte\n");
}

// Team 1 has eight robots and lost robot 1, leaving 7; team 2 lost its only one. The turn number
// stays at 1 because no game is played here.
const std::string resume_un_tour =
    "Equipe 1, possede 7 robots et a detruit 1 robots\n"
    "Equipe 2, possede 0 robots et a detruit 1 robots\n"
    "Nombre de tours : 1\n";

// While the menu is open no summary comes even though periods pass; on leaving, the display goes
// back to the state the user interface had.
class menu_debug_etat_statistiques : public testing::TestWithParam<bool> {};

TEST_P(menu_debug_etat_statistiques, coupe_pendant_le_menu_et_retabli_en_sortant) {
  constexpr auto periode = 20ms;
  const bool etat = GetParam();
  auto p = menu_avec_statistiques(periode, etat, true);
  ASSERT_TRUE(p->attendre(menu)) << p->ecran();
  // Nothing may come while the menu is open: ten periods give it every chance to.
  std::this_thread::sleep_for(10 * periode);
  // The menu shown again must follow the first one with nothing in between.
  p->ecrire("9\n");
  ASSERT_TRUE(p->attendre(chiffre_seul + menu)) << p->ecran();
  p->ecrire("3\n");
  ASSERT_TRUE(p->attendre("menu quitte\n")) << p->ecran();
  // With the display back on, the game goes on once a summary has come, however long the
  // statistics thread takes to print it; with it off, after as many periods as above, where
  // a summary would have come.
  if (etat) {
    ASSERT_TRUE(p->attendre(resume_un_tour)) << p->ecran();
  } else {
    std::this_thread::sleep_for(10 * periode);
  }
  // Releases the child from saute_ligne, which has kept the statistics thread running since the
  // menu closed.
  p->ecrire("\n");
  ASSERT_TRUE(p->attendre("apres\n")) << p->ecran();
  repond_aux_classements(*p);
  attend_sortie_normale(*p);

  const std::string& ecran = p->ecran();
  // Searched as one unbroken text, so a summary printed between the two menus makes the search
  // fail.
  const std::string ouvert = menu + chiffre_seul + menu;
  const std::size_t debut = ecran.find(ouvert);
  ASSERT_NE(debut, std::string::npos) << ecran;
  const std::size_t fin_menu = debut + ouvert.size();
  const std::size_t apres = ecran.find("apres\n", fin_menu);
  ASSERT_NE(apres, std::string::npos);
  // The child's own line is printed while the statistics thread may already print; both are
  // whole blocks, so taking it out leaves only summaries.
  std::string apres_menu = ecran.substr(fin_menu, apres - fin_menu);
  const std::size_t quitte = apres_menu.find("menu quitte\n");
  ASSERT_NE(quitte, std::string::npos) << apres_menu;
  // 12 is the length of "menu quitte\n", line end included.
  apres_menu.erase(quitte, 12);
  if (etat) {
    const std::string& resume = resume_un_tour;
    ASSERT_GE(apres_menu.size(), resume.size());
    // Steps by whole summaries, so a cut or foreign piece anywhere, even a short tail, gives a
    // substring that differs.
    for (std::size_t i = 0; i < apres_menu.size(); i += resume.size())
      EXPECT_EQ(apres_menu.substr(i, resume.size()), resume) << apres_menu;
  } else {
    EXPECT_EQ(apres_menu, "");
  }
}

INSTANTIATE_TEST_SUITE_P(cas, menu_debug_etat_statistiques, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "affichage_en_marche" : "affichage_arrete";
                         });

}  // namespace
}  // namespace tolvek
