#include "tasks/menu_principal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "tasks/essai_terminal.hpp"
#include "tasks/menu_selection_messages.hpp"
#include "tasks/taches_enregistrees.hpp"

namespace tolvek {
namespace {

using essai::appels;
using essai::bloc;
using essai::dossier_temporaire;
using essai::lignes;
using strings = std::vector<std::string>;

// Bracketed like the recorded calls, so that appels returns this line along with them, as the last
// one. Booleans appear as 0 or 1 because std::to_string takes them as integers.
std::string etat_rendu(const etat_interface& e, bool quitter) {
  return "[fin pause=" + std::to_string(e.etat_pause) +
         " debug=" + std::to_string(e.etat_mode_debug) +
         " stats=" + std::to_string(e.etat_statistiques) +
         " vitesse=" + std::to_string(e.indice_vitesse) +
         " copie=" + std::to_string(e.indice_vitesse_copie) +
         " demarre=" + std::to_string(e.jeu_demarre) + " quitter=" + std::to_string(quitter) + "]";
}

// `ouvertures` openings of the main menu in a child on a terminal, from `depart`, on a world of
// two teams; with `tracage`, the trace file trace.txt of `dossier` is created empty first. After
// each opening the child prints the state the menu handed back.
std::unique_ptr<essai::pty> menu_en_terminal(const dossier_temporaire& dossier,
                                             etat_interface depart, bool tracage,
                                             int ouvertures = 1) {
  // Everything is captured by copy, so the child works on its own depart and its changes come back
  // only through the printed lines.
  return essai::enfant_sans_echo(
      [=] {
        essai::monde m({"####", "#12#", "####"}, {{.equipe = 1}, {.equipe = 2}});
        t_nom_fichier nom;
        nom.ecrit("trace.txt");
        moteur jeu(m.dims, m.labyrinthe, m.donnees_robots, m.nombre_robots_initial, tracage, nom, 1,
                   m.compteur);
        // The file has to exist before the menu opens, because starting a game or changing an
        // option writes into it. It is closed before the child ends, so the test can then read the
        // complete text.
        if (tracage) p_afficher::create(jeu.fichier_tracage, "trace.txt");
        essai::taches_enregistrees taches;
        // Declared outside the loop: a second opening starts from the state the first one left,
        // which the debug mode test relies on.
        etat_interface etat = depart;
        for (int i = 0; i < ouvertures; ++i) {
          const bool quitter = menu_principal(jeu, taches, etat);
          p_afficher::put_line(etat_rendu(etat, quitter));
        }
        if (tracage) p_afficher::close(jeu.fichier_tracage);
        return 0;
      },
      dossier.chemin());
}

// Types `saisie` once the first prompt is shown and waits for the child's end.
void joue(essai::pty& terminal, const std::string& saisie) {
  ASSERT_TRUE(terminal.attendre(" Quel est votre choix ? ")) << terminal.ecran();
  terminal.ecrire(saisie);
  const auto fin = terminal.attendre_fin();
  ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal.ecran();
}

// One space and 79 signs, 80 columns in all.
const std::string egaux = " " + std::string(79, '=');

// Here filtres holds one character per message kind, in the order of genres_message, and '1'
// stands for OUI. It needs at least as many characters as there are kinds.
strings bloc_options(bool statistiques, const std::string& filtres) {
  strings l = {egaux, " MODIFICATION DES OPTIONS DE PARTIE", "",
               std::string(" AFFICHAGE STATISTIQUES : ") + (statistiques ? "OUI" : "NON"), ""};
  for (std::size_t k = 0; k < genres_message.size(); ++k)
    l.push_back(" AFFICHAGE MESSAGE " + std::string(image(genres_message[k])) + " : " +
                (filtres[k] == '1' ? "OUI" : "NON"));
  l.push_back(egaux);
  return l;
}

strings texte_menu(bool statistiques, bool debug) {
  return {std::string(57, '-'),
          "                     MENU PRINCIPAL",
          std::string(57, '-'),
          "",
          " (1)  Demarre la partie",
          " (2)  Quitte le jeu",
          statistiques ? " (3)  Interdit l'affichage des statistiques"
                       : " (3)  Autorise l'affichage des statistiques",
          debug ? " (4)  Desactive le mode debug" : " (4)  Active le mode debug",
          " (5)  Selectionne les messages des robots a afficher",
          " (6)  Aide sur les touches \"or menu\"",
          " (7)  Quitte le menu principal",
          ""};
}

// All four combinations of the two switches are shown, and leaving with 7 must hand back the state
// exactly as it came.
TEST(menu_principal, lignes_selon_statistiques_et_mode_debug) {
  for (const bool statistiques : {false, true})
    for (const bool debug : {false, true}) {
      dossier_temporaire dossier;
      etat_interface depart;
      depart.etat_statistiques = statistiques;
      depart.etat_mode_debug = debug;
      auto terminal = menu_en_terminal(dossier, depart, false);
      joue(*terminal, "7\n");
      EXPECT_EQ(terminal->ecran(), bloc(texte_menu(statistiques, debug)) +
                                       " Quel est votre choix ? " + etat_rendu(depart, false) +
                                       "\r\n");
    }
}

// Before a game is started, each of these choices leaves the menu with the changed state and
// sends nothing to the other threads; nothing is written into the trace.
TEST(menu_principal, choix_avant_la_partie) {
  struct cas {
    std::string saisie;
    std::string rendu;
    std::string texte;  // a line the choice prints, if any
  };
  // Debug mode also sets the pause and moves the speed to 20, while the copy keeps 10. In the
  // third case the filter for AVANCE is switched on; the state has no field for it, so the proof
  // is the "Desactive" line the selection menu shows next.
  const std::vector<cas> cas_essai = {
      {"3\n", "[fin pause=0 debug=0 stats=1 vitesse=10 copie=10 demarre=0 quitter=0]", ""},
      {"4\n", "[fin pause=1 debug=1 stats=0 vitesse=20 copie=10 demarre=0 quitter=0]",
       "Mode debug enclenche\r\n"},
      {"5\n1\n8\n", "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=0 quitter=0]",
       " (1)  Desactive le type de message de robots : AVANCE\r\n"},
      {"7\n", "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=0 quitter=0]", ""},
  };
  for (const cas& c : cas_essai) {
    SCOPED_TRACE(c.saisie);
    dossier_temporaire dossier;
    auto terminal = menu_en_terminal(dossier, etat_interface{}, true);
    joue(*terminal, c.saisie);
    const strings vus = appels(terminal->ecran());
    // Calling back() on an empty vector is undefined, so the test stops here if no bracketed line
    // was printed.
    ASSERT_FALSE(vus.empty());
    EXPECT_EQ(vus.back(), c.rendu);
    if (!c.texte.empty()) {
      EXPECT_NE(terminal->ecran().find(c.texte), std::string::npos) << terminal->ecran();
    }
    // The single bracketed line is the child's own final state, hence no call reached another
    // task.
    EXPECT_EQ(vus.size(), 1u) << terminal->ecran();
    // The file was created empty and must remain so: option changes are not traced before a game
    // starts.
    EXPECT_EQ(dossier.lit("trace.txt"), "");
  }
}

// Starting writes the option block once, starts the statistics and the supervisor, and sends
// the duration, the pause and the statistics display again on leaving the menu. The rest of
// the line typed after '1' is discarded.
TEST(menu_principal, demarrer_la_partie) {
  struct cas {
    bool debug;
    bool statistiques;
    strings attendus;
  };
  // Duration and pause occur twice, once for the start and once for leaving the menu, and the
  // display state frames them. Speed level 10 gives 500 ms per turn and level 20 gives 0 ms.
  const std::vector<cas> cas_essai = {
      {false,
       true,
       {"[statistiques false]", "[active_affichage true]", "[demarrer_arreter false]",
        "[duree 500ms]", "[pause false]", "[duree 500ms]", "[pause false]",
        "[active_affichage true]",
        "[fin pause=0 debug=0 stats=1 vitesse=10 copie=10 demarre=1 quitter=0]"}},
      {true,
       false,
       {"[statistiques false]", "[active_affichage false]", "[demarrer_arreter false]",
        "[duree 0ms]", "[pause true]", "[duree 0ms]", "[pause true]", "[active_affichage false]",
        "[fin pause=1 debug=1 stats=0 vitesse=20 copie=10 demarre=1 quitter=0]"}},
  };
  for (const cas& c : cas_essai) {
    SCOPED_TRACE(c.debug);
    dossier_temporaire dossier;
    etat_interface depart;
    depart.etat_statistiques = c.statistiques;
    if (c.debug) {
      // As the debug switch of the menu leaves it.
      depart.etat_mode_debug = depart.etat_pause = true;
      // The copy is left at its default of 10, which is why the expected final state shows
      // vitesse=20 next to copie=10.
      depart.indice_vitesse = 20;
    }
    auto terminal = menu_en_terminal(dossier, depart, true);
    // Choice 1 reads the '1' and the '5' must vanish with its line. If it were taken as a choice,
    // the selection menu would open and its title would be found below.
    joue(*terminal, "15\n");
    EXPECT_EQ(appels(terminal->ecran()), c.attendus);
    EXPECT_EQ(terminal->ecran().find("SELECTION"), std::string::npos);
    // Comparing the complete file proves that the block was written once, though the options are
    // sent to the tasks twice.
    EXPECT_EQ(lignes(dossier.lit("trace.txt")), bloc_options(c.statistiques, "0000000"));
  }
}

// During a game the menu holds the game and the statistics display, and gives them back on
// leaving; the option block is written again only after a change.
TEST(menu_principal, pendant_la_partie) {
  struct cas {
    std::string saisie;
    strings attendus;
    bool bloc_ecrit;
    // The value the trace block must show for the statistics. It is true unless a case says
    // otherwise, as the game starts with the display on and choice 3 alone turns it off.
    bool statistiques_ecrites = true;
  };
  // On entry the game is paused and the display cut before any choice is read, so these two calls
  // open every case.
  const strings entree = {"[pause true]", "[active_affichage false]"};
  // Choice 1 behaves like 7 here, as the game is already running and must not be started again.
  // Leaving by 2 still restores duration, pause and display before quitter=1 is returned. Choices
  // 3 and 4 change an option, and these are the cases that write the block.
  const std::vector<cas> cas_essai = {
      {"7\n",
       {"[duree 500ms]", "[pause false]", "[active_affichage true]",
        "[fin pause=0 debug=0 stats=1 vitesse=10 copie=10 demarre=1 quitter=0]"},
       false},
      {"1\n",
       {"[duree 500ms]", "[pause false]", "[active_affichage true]",
        "[fin pause=0 debug=0 stats=1 vitesse=10 copie=10 demarre=1 quitter=0]"},
       false},
      {"3\n",
       {"[duree 500ms]", "[pause false]", "[active_affichage false]",
        "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=1 quitter=0]"},
       true,
       false},
      {"4\n",
       {"[duree 0ms]", "[pause true]", "[active_affichage true]",
        "[fin pause=1 debug=1 stats=1 vitesse=20 copie=10 demarre=1 quitter=0]"},
       true},
      {"2\no\n",
       {"[duree 500ms]", "[pause false]", "[active_affichage true]",
        "[fin pause=0 debug=0 stats=1 vitesse=10 copie=10 demarre=1 quitter=1]"},
       false},
  };
  for (const cas& c : cas_essai) {
    SCOPED_TRACE(c.saisie);
    dossier_temporaire dossier;
    etat_interface depart;
    depart.etat_statistiques = true;
    depart.jeu_demarre = true;
    auto terminal = menu_en_terminal(dossier, depart, true);
    joue(*terminal, c.saisie);
    strings attendus = entree;
    attendus.insert(attendus.end(), c.attendus.begin(), c.attendus.end());
    EXPECT_EQ(appels(terminal->ecran()), attendus);
    // For cases without a change the file must be empty, not merely free of a second block.
    EXPECT_EQ(dossier.lit("trace.txt"),
              c.bloc_ecrit ? bloc(bloc_options(c.statistiques_ecrites, "0000000")) : "");
  }
}

TEST(menu_principal, quitter_demande_confirmation) {
  dossier_temporaire dossier;
  auto terminal = menu_en_terminal(dossier, etat_interface{}, false);
  // The answers go through each branch of the question: x is refused and the question asked again
  // without the menu, a capital N returns to the menu, and "oui" is accepted although the question
  // names just the letter o.
  joue(*terminal, "2\nx\nN\n2\noui\n");
  const std::string question = " Est-vous sur de quitter le jeu (o/n) ? ";
  const std::string menu = bloc(texte_menu(false, false)) + " Quel est votre choix ? ";
  EXPECT_EQ(terminal->ecran(), menu + question + "\r\n Erreur : repondez seulement par n ou o\r\n" +
                                   question + menu + question +
                                   "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=0 "
                                   "quitter=1]\r\n");
}

TEST(menu_principal, mode_debug_garde_le_niveau_de_vitesse) {
  dossier_temporaire dossier;
  etat_interface depart;
  // Level 7 differs from the default 10, so a restored 7 can only come from the level in use
  // before debug mode.
  depart.indice_vitesse = depart.indice_vitesse_copie = 7;
  auto terminal = menu_en_terminal(dossier, depart, false, 2);
  // The dialogue is followed step by step, since joue waits for the child's end and the state
  // after each of the two openings matters here.
  ASSERT_TRUE(terminal->attendre(" Quel est votre choix ? "));
  terminal->ecrire("4\n");
  ASSERT_TRUE(terminal->attendre("Mode debug enclenche\r\n"));
  // Entering debug mode moves the speed to 20 and leaves 7 in the copy; the second opening must
  // bring the speed back from there.
  ASSERT_TRUE(terminal->attendre(
      "[fin pause=1 debug=1 stats=0 vitesse=20 copie=7 demarre=0 quitter=0]\r\n"));
  // This line belongs to the second opening and shows that it received the state left by the
  // first.
  ASSERT_TRUE(terminal->attendre(" (4)  Desactive le mode debug\r\n"));
  ASSERT_TRUE(terminal->attendre(" Quel est votre choix ? "));
  terminal->ecrire("4\n");
  ASSERT_TRUE(terminal->attendre("Mode debug declenche\r\n"));
  ASSERT_TRUE(
      terminal->attendre("[fin pause=0 debug=0 stats=0 vitesse=7 copie=7 demarre=0 quitter=0]\r\n"))
      << terminal->ecran();
  EXPECT_TRUE(terminal->attendre_fin());
}

// The help waits for a line of its own: the "x" typed after '6' is swallowed by that wait, so
// it is never taken as a choice.
TEST(menu_principal, aide_sur_les_touches) {
  dossier_temporaire dossier;
  auto terminal = menu_en_terminal(dossier, etat_interface{}, false);
  joue(*terminal, "6\nx\n7\n");
  const strings aide = {" Touches accessibles(mode debug):",
                        "",
                        "   M        ->  Affiche le menu",
                        "   C        ->  Visualise/Modifie les caract-",
                        "                erisques des robots",
                        "   <espace> ->  Avance d'un tour",
                        "",
                        " Touches accessibles(mode normal):",
                        "",
                        "   M ->   Affiche le menu",
                        "   P ->   change l'etat de la pause",
                        "   + ->   Augmente la vitesse du jeu",
                        "   - ->   Diminue la vitesse du jeu",
                        "",
                        "   Appuyez sur la touche <ENTER>"};
  const std::string menu = bloc(texte_menu(false, false)) + " Quel est votre choix ? ";
  // No error stands between the help and the second menu, which is how the swallowed "x" shows.
  EXPECT_EQ(terminal->ecran(),
            menu + bloc(aide) + menu +
                "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=0 quitter=0]\r\n");
}

TEST(menu_principal, choix_invalide) {
  dossier_temporaire dossier;
  auto terminal = menu_en_terminal(dossier, etat_interface{}, false);
  // A letter and 8, the first digit past the last choice, get the same error, and the full menu
  // returns after each.
  joue(*terminal, "z\n8\n7\n");
  const std::string menu = bloc(texte_menu(false, false)) + " Quel est votre choix ? ";
  const std::string erreur = "\r\n Erreur :  Ne saisissez qu'un chiffre\r\n\r\n";
  EXPECT_EQ(terminal->ecran(),
            menu + erreur + menu + erreur + menu +
                "[fin pause=0 debug=0 stats=0 vitesse=10 copie=10 demarre=0 quitter=0]\r\n");
}

// The message-selection menu on its own, from the filters given as seven '0'/'1' in kind
// order; the child prints whether a change was reported and the filters it left.
std::unique_ptr<essai::pty> selection_en_terminal(const dossier_temporaire& dossier,
                                                  std::string filtres) {
  return essai::enfant_sans_echo(
      [=] {
        filtres_messages f;
        // Every filter is set explicitly, on or off, so the start does not depend on the defaults
        // of filtres_messages.
        for (std::size_t k = 0; k < genres_message.size(); ++k)
          f.active_message(genres_message[k], filtres[k] == '1');
        const bool modifie = menu_selection_messages(f);
        std::string apres;
        // Read back in the same kind order as they were set, so the two strings can be compared
        // position by position.
        for (t_message_robot g : genres_message) apres += f.est_actif(g) ? '1' : '0';
        p_afficher::put_line("[fin modifie=" + std::to_string(modifie) + " filtres=" + apres + "]");
        return 0;
      },
      dossier.chemin());
}

// Kinds are numbered from 1 on screen but from 0 in filtres, hence k + 1. The verb is again the
// action offered: a filter at '1' is shown as "Desactive".
strings texte_selection(const std::string& filtres) {
  strings l = {std::string(35, '-'), " SELECTION DES MESSAGES DES ROBOTS ", std::string(35, '-'),
               ""};
  for (std::size_t k = 0; k < genres_message.size(); ++k)
    l.push_back(" (" + std::to_string(k + 1) + ")  " +
                (filtres[k] == '1' ? "Desactive" : "Autorise") +
                " le type de message de robots : " + std::string(image(genres_message[k])));
  l.push_back(" (8)  Quitte ce menu");
  l.push_back("");
  return l;
}

TEST(menu_selection_messages, lignes_et_bascule) {
  dossier_temporaire dossier;
  auto terminal = selection_en_terminal(dossier, "1010101");
  // The third filter goes off and on again, then the seventh goes off: 1010101, 1000101, 1010101,
  // 1010100. Each choice shows the updated list at once, and only 8 leaves.
  joue(*terminal, "3\n3\n7\n8\n");
  const std::string invite = " Quel est votre choix ? ";
  EXPECT_EQ(terminal->ecran(),
            bloc(texte_selection("1010101")) + invite + bloc(texte_selection("1000101")) + invite +
                bloc(texte_selection("1010101")) + invite + bloc(texte_selection("1010100")) +
                invite + "[fin modifie=1 filtres=1010100]\r\n");
}

TEST(menu_selection_messages, seuls_les_chiffres_1_a_8_sont_des_choix) {
  dossier_temporaire dossier;
  auto terminal = selection_en_terminal(dossier, "0000000");
  // The digits just below and above the range, a line holding one space and a letter are all
  // refused. After four errors the filters are untouched and the menu reports no change.
  joue(*terminal, "0\n \na\n9\n8\n");
  const std::string menu = bloc(texte_selection("0000000")) + " Quel est votre choix ? ";
  const std::string erreur = "\r\n Erreur :  Ne saisissez qu'un chiffre\r\n\r\n";
  EXPECT_EQ(terminal->ecran(), menu + erreur + menu + erreur + menu + erreur + menu + erreur +
                                   menu + "[fin modifie=0 filtres=0000000]\r\n");
}

}  // namespace
}  // namespace tolvek
