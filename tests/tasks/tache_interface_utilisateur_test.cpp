#include "tasks/tache_interface_utilisateur.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "tasks/essai_terminal.hpp"
#include "tasks/taches_enregistrees.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::appels;
using essai::bloc;
using essai::dossier_temporaire;
using essai::lignes;
using strings = std::vector<std::string>;

struct reglage {
  bool une_equipe = false;  // otherwise two teams of one robot
  bool tracage = false;
  bool creer_trace = true;  // the header the main program writes; without it reopening fails
  bool statistiques = false;
  bool debug = false;
  std::string filtres = "1010101";  // the message options, in kind order
  std::chrono::nanoseconds test_fin = 1h;
  bool superviseur_parti = false;
  bool superviseur_fini = false;
  bool statistiques_parties = false;
};

// The user-interface task on a world of two robots, with the other threads recorded; the child
// gives it the options as the game run does, waits for its end and prints the filters it set.
std::function<int()> partie_enregistree(const reglage& r) {
  return [r] {
    std::vector<essai::fiche_robot> robots = {{.equipe = 1}, {.equipe = r.une_equipe ? 1 : 2}};
    essai::monde m({"####", "#12#", "####"}, robots);
    t_nom_fichier nom;
    nom.ecrit("trace.txt");
    moteur jeu(m.dims, m.labyrinthe, m.donnees_robots, m.nombre_robots_initial, r.tracage, nom, 1,
               m.compteur);
    if (r.tracage && r.creer_trace) {
      p_afficher::create(jeu.fichier_tracage, "trace.txt");
      p_afficher::close(jeu.fichier_tracage);
    }
    essai::taches_enregistrees taches(m.dims.nombre_robots());
    taches.superviseur_parti = r.superviseur_parti;
    taches.superviseur_fini = r.superviseur_fini;
    taches.statistiques_parties = r.statistiques_parties;
    durees temps;
    temps.touche = 5ms;
    temps.test_fin = r.test_fin;
    tache_interface_utilisateur interface_utilisateur(jeu, taches, temps);
    interface_utilisateur.lancer();
    t_tab_activation_message filtres;
    for (std::size_t k = 0; k < genres_message.size(); ++k)
      filtres[genres_message[k]] = r.filtres[k] == '1';
    interface_utilisateur.initialise_options(r.statistiques, r.debug, filtres);
    interface_utilisateur.attendre_fin();
    std::string etat;
    for (t_message_robot g : genres_message) etat += jeu.filtres.est_actif(g) ? '1' : '0';
    p_afficher::put_line("[fin filtres=" + etat + "]");
    return 0;
  };
}

const std::string egaux = " " + std::string(79, '=');
const std::string invite = " Quel est votre choix ? ";
const strings fin_de_partie = {"", "", egaux, "                             FIN DE PARTIE", egaux};
// Sent by '1' in the menu (statistics off, normal mode) up to the first key poll.
const strings demarrage = {"[statistiques false]",
                           "[active_affichage false]",
                           "[demarrer_arreter false]",
                           "[duree 500ms]",
                           "[pause false]",
                           "[duree 500ms]",
                           "[pause false]",
                           "[active_affichage false]"};

strings suite_de(strings debut, const strings& suite) {
  debut.insert(debut.end(), suite.begin(), suite.end());
  return debut;
}

void attend_fin_propre(essai::pty& terminal) {
  const auto fin = terminal.attendre_fin();
  ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal.ecran();
  EXPECT_EQ(terminal.ecran().find("Exception"), std::string::npos) << terminal.ecran();
}

// Leaving before a game was started: no pause call, the stop, two statistics stops, and the end
// block in the trace file only when tracing.
TEST(tache_interface_utilisateur, quitter_avant_la_partie) {
  for (const bool tracage : {true, false}) {
    SCOPED_TRACE(tracage);
    dossier_temporaire dossier;
    auto terminal = essai::enfant_sans_echo(
        partie_enregistree({.tracage = tracage, .filtres = "1010110"}), dossier.chemin());
    ASSERT_TRUE(terminal->attendre(invite)) << terminal->ecran();
    terminal->ecrire("2\no\n");
    attend_fin_propre(*terminal);
    strings attendus = {"[robot 1]",           "[robot 2]",
                        "[affichage]",         "[demarrer_arreter true]",
                        "[statistiques true]", "[statistiques true]"};
    if (tracage) attendus.push_back("[attendre_fin_superviseur]");
    attendus.push_back("[fin filtres=1010110]");
    EXPECT_EQ(appels(terminal->ecran()), attendus);
    if (tracage)
      EXPECT_EQ(lignes(dossier.lit("trace.txt")), fin_de_partie);
    else
      EXPECT_FALSE(std::filesystem::exists(dossier.fichier("trace.txt")));
  }
}

// With one team only, the first end test after the start ends the game without any key.
TEST(tache_interface_utilisateur, une_seule_equipe_finit_au_premier_test) {
  dossier_temporaire dossier;
  auto terminal = essai::enfant_sans_echo(
      partie_enregistree({.une_equipe = true, .tracage = true, .test_fin = 200ms}),
      dossier.chemin());
  ASSERT_TRUE(terminal->attendre(invite)) << terminal->ecran();
  terminal->ecrire("1\n");
  attend_fin_propre(*terminal);
  const strings debut = {"[robot 1]", "[robot 2]", "[affichage]"};
  EXPECT_EQ(
      appels(terminal->ecran()),
      suite_de(suite_de(debut, demarrage),
               {"[pause false]", "[demarrer_arreter true]", "[statistiques true]",
                "[statistiques true]", "[attendre_fin_superviseur]", "[fin filtres=1010101]"}));
  const strings trace = lignes(dossier.lit("trace.txt"));
  ASSERT_GE(trace.size(), fin_de_partie.size());
  EXPECT_EQ(trace.front(), egaux);
  EXPECT_EQ(trace[1], " MODIFICATION DES OPTIONS DE PARTIE");
  EXPECT_EQ(strings(trace.end() - static_cast<std::ptrdiff_t>(fin_de_partie.size()), trace.end()),
            fin_de_partie);
}

// Starts a game from the menu, waits for the last call of leaving it (after which the key poll
// comes), types `touches`, and returns the screen from there up to the menu that the last key
// ('M' or 'm') opened.
std::string apres_touches(essai::pty& terminal, bool debug, const std::string& touches) {
  EXPECT_TRUE(terminal.attendre(invite)) << terminal.ecran();
  terminal.ecrire("1\n");
  const std::string quitte_menu =
      std::string(debug ? "[pause true]" : "[pause false]") + "\r\n[active_affichage false]\r\n";
  EXPECT_TRUE(terminal.attendre(quitte_menu)) << terminal.ecran();
  const std::size_t debut = terminal.ecran().find(quitte_menu) + quitte_menu.size();
  terminal.ecrire(touches);
  EXPECT_TRUE(terminal.attendre(invite)) << terminal.ecran();
  terminal.ecrire("2\no\n");
  attend_fin_propre(terminal);
  const std::string& ecran = terminal.ecran();
  return ecran.substr(debut, ecran.find(std::string(57, '-'), debut) - debut);
}

std::string vitesse(const std::string& texte, int niveau) {
  return texte + std::to_string(niveau) + "/20\r\n";
}

TEST(tache_interface_utilisateur, touches_du_mode_normal) {
  dossier_temporaire dossier;
  auto terminal = essai::enfant_sans_echo(partie_enregistree({}), dossier.chemin());
  const std::string touches =
      "pP" + std::string(10, '+') + "+" + std::string(19, '-') + "-" + "xC M";
  const std::string vu = apres_touches(*terminal, false, touches);

  std::string attendu = "[pause true]\r\nPause active\r\n[pause false]\r\nPause desactive\r\n";
  const int ms[] = {3000, 2500, 2000, 1500, 1000, 900, 800, 700, 600, 500,
                    400,  300,  200,  100,  90,   80,  70,  60,  50,  0};
  for (int niveau = 11; niveau <= 20; ++niveau)
    attendu += "[duree " + std::to_string(ms[niveau - 1]) + "ms]\r\n" +
               vitesse(" Augmentation de vitesse :  vitesse ", niveau);
  attendu += vitesse(" Deja vitesse maximum :  vitesse ", 20);
  for (int niveau = 19; niveau >= 1; --niveau)
    attendu += "[duree " + std::to_string(ms[niveau - 1]) + "ms]\r\n" +
               vitesse(" Diminution de vitesse :  vitesse ", niveau);
  attendu += vitesse(" Deja vitesse minimum :  vitesse ", 1);
  const std::string aide =
      bloc({" Touches accessibles(mode normal):", "", "   M ->   Affiche le menu",
            "   P ->   change l'etat de la pause", "   + ->   Augmente la vitesse du jeu",
            "   - ->   Diminue la vitesse du jeu", ""});
  attendu += aide + aide + aide + "[pause true]\r\n[active_affichage false]\r\n";
  EXPECT_EQ(vu, attendu);
}

TEST(tache_interface_utilisateur, touches_du_mode_debug) {
  dossier_temporaire dossier;
  auto terminal = essai::enfant_sans_echo(partie_enregistree({.debug = true}), dossier.chemin());
  const std::string vu = apres_touches(*terminal, true, " cP+-xm");
  const std::string aide =
      bloc({" Touches accessibles(mode debug):", "", "   M        ->  Affiche le menu",
            "   C        ->  Visualise/Modifie les caract-", "                erisques des robots",
            "   <espace> ->  Avance d'un tour"});
  EXPECT_EQ(vu, "[pause false]\r\n[pause true]\r\n[menu_debug false]\r\n" + aide + aide + aide +
                    aide + "[pause true]\r\n[active_affichage false]\r\n");
}

// A supervisor that is gone ends the game in order: the calls it cannot take are left out, the
// statistics are stopped and the trace is ended; the user-interface thread does not fail.
TEST(tache_interface_utilisateur, sans_superviseur_la_partie_se_termine) {
  struct cas {
    reglage r;
    strings apres_debut;
  };
  const std::vector<cas> cas_essai = {
      // Its entries are closed: the start call fails.
      {{.tracage = true, .superviseur_parti = true},
       {"[statistiques false]", "[active_affichage false]", "[statistiques true]",
        "[statistiques true]"}},
      // Its thread has ended: the first key poll sees it.
      {{.tracage = true, .superviseur_fini = true},
       suite_de(demarrage, {"[pause false]", "[demarrer_arreter true]", "[statistiques true]",
                            "[statistiques true]"})},
  };
  for (const cas& c : cas_essai) {
    SCOPED_TRACE(c.r.superviseur_parti);
    dossier_temporaire dossier;
    auto terminal = essai::enfant_sans_echo(partie_enregistree(c.r), dossier.chemin());
    ASSERT_TRUE(terminal->attendre(invite)) << terminal->ecran();
    terminal->ecrire("1\n");
    attend_fin_propre(*terminal);
    EXPECT_EQ(appels(terminal->ecran()),
              suite_de(suite_de({"[robot 1]", "[robot 2]", "[affichage]"}, c.apres_debut),
                       {"[attendre_fin_superviseur]", "[fin filtres=1010101]"}));
    const strings trace = lignes(dossier.lit("trace.txt"));
    ASSERT_GE(trace.size(), fin_de_partie.size());
    EXPECT_EQ(strings(trace.end() - static_cast<std::ptrdiff_t>(fin_de_partie.size()), trace.end()),
              fin_de_partie);
  }
}

// Without the statistics thread the game goes on, keys and menu included, and ends as usual.
TEST(tache_interface_utilisateur, sans_statistiques_la_partie_continue) {
  dossier_temporaire dossier;
  auto terminal =
      essai::enfant_sans_echo(partie_enregistree({.statistiques_parties = true}), dossier.chemin());
  ASSERT_TRUE(terminal->attendre(invite)) << terminal->ecran();
  terminal->ecrire("1\n");
  ASSERT_TRUE(terminal->attendre("[duree 500ms]\r\n[pause false]\r\n[duree 500ms]\r\n"))
      << terminal->ecran();
  ASSERT_TRUE(terminal->attendre("[pause false]\r\n")) << terminal->ecran();
  terminal->ecrire("+M");
  ASSERT_TRUE(terminal->attendre(invite)) << terminal->ecran();
  terminal->ecrire("2\no\n");
  attend_fin_propre(*terminal);
  EXPECT_EQ(appels(terminal->ecran()),
            (strings{"[robot 1]", "[robot 2]", "[affichage]", "[demarrer_arreter false]",
                     "[duree 500ms]", "[pause false]", "[duree 500ms]", "[pause false]",
                     "[duree 400ms]", "[pause true]", "[duree 400ms]", "[pause false]",
                     "[pause false]", "[demarrer_arreter true]", "[fin filtres=1010101]"}));
  EXPECT_NE(terminal->ecran().find(" Augmentation de vitesse :  vitesse 11/20\r\n"),
            std::string::npos);
}

// The end of the input, in the menu before a game or at a key poll during one, ends the game as
// a confirmed quit does.
TEST(tache_interface_utilisateur, fin_de_l_entree) {
  struct cas {
    std::string saisie;
    strings appels;
  };
  const std::vector<cas> cas_essai = {
      {"", {"[demarrer_arreter true]", "[statistiques true]", "[statistiques true]"}},
      {"3\n", {"[demarrer_arreter true]", "[statistiques true]", "[statistiques true]"}},
      {"1\n", suite_de(demarrage, {"[pause false]", "[demarrer_arreter true]",
                                   "[statistiques true]", "[statistiques true]"})},
      {"1\nM", suite_de(demarrage,
                        {"[pause true]", "[active_affichage false]", "[pause false]",
                         "[demarrer_arreter true]", "[statistiques true]", "[statistiques true]"})},
  };
  for (const cas& c : cas_essai) {
    SCOPED_TRACE(c.saisie);
    dossier_temporaire dossier;
    essai::enfant_sur_tube enfant(partie_enregistree({.tracage = true}), dossier.chemin());
    enfant.ecrire(c.saisie);
    enfant.ferme();
    attend_fin_propre(enfant.terminal());
    EXPECT_EQ(appels(enfant.terminal().ecran()),
              suite_de(suite_de({"[robot 1]", "[robot 2]", "[affichage]"}, c.appels),
                       {"[attendre_fin_superviseur]", "[fin filtres=1010101]"}));
    const strings trace = lignes(dossier.lit("trace.txt"));
    ASSERT_GE(trace.size(), fin_de_partie.size());
    EXPECT_EQ(strings(trace.end() - static_cast<std::ptrdiff_t>(fin_de_partie.size()), trace.end()),
              fin_de_partie);
  }
}

// A failure of the thread itself (here the trace file cannot be reopened) is reported, and the
// others are still released and stopped so that the game run can end.
TEST(tache_interface_utilisateur, echec_de_la_tache_libere_les_autres) {
  dossier_temporaire dossier;
  auto terminal = essai::enfant_sans_echo(
      partie_enregistree({.tracage = true, .creer_trace = false}), dossier.chemin());
  const auto fin = terminal->attendre_fin();
  ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal->ecran();
  EXPECT_NE(terminal->ecran().find("Exception : utilisateur\r\n"), std::string::npos);
  EXPECT_EQ(appels(terminal->ecran()),
            (strings{"[robot 1]", "[robot 2]", "[affichage]", "[demarrer_arreter true]",
                     "[statistiques true]", "[statistiques true]", "[fin filtres=1010101]"}));
}

}  // namespace
}  // namespace tolvek
