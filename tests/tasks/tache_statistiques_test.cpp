/*
 * Checks the statistics task by running it in a child process on a pseudo-terminal and comparing
 * console text and trace bytes with exact expected strings. In the child, a small world and its
 * engine feed the task, and the child's main thread makes the calls the user interface would make:
 * a start with false, switches of the summary, then a stop sent twice. The first stop brings the
 * rankings; the second is taken only once they are finished. Meanwhile the parent waits for each
 * prompt before typing, so the two processes stay in step through the terminal alone.
 */
#include "tasks/tache_statistiques.hpp"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/pty.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "sync/entree.hpp"

namespace tolvek {
namespace {

using essai::fiche_robot;
using essai::monde;
using essai::plan;
using essai::pty;
using essai::terminal_exact;
using namespace std::chrono_literals;

const std::string diese = " " + std::string(79, '#');

// A world of five robots in three teams, and an engine on it with or without a trace. Robot 1
// destroyed robot 4 in turn 7, robot 2 destroyed robot 1 in turn 9; teams 1 and 3 have no robot
// left.
struct partie {
  // Takes the given world, or builds the five-robot one when the pointer is null. The engine is
  // built from references into *monde_, which therefore has to be initialised first.
  explicit partie(bool tracage, std::unique_ptr<monde> m = nullptr)
      : monde_(m ? std::move(m) : cinq_robots()),
        jeu(monde_->dims, monde_->labyrinthe, monde_->donnees_robots, monde_->nombre_robots_initial,
            tracage, t_nom_fichier{}, 1, monde_->compteur) {}

  static std::unique_ptr<monde> cinq_robots() {
    return std::make_unique<monde>(plan{"#######", "#12345#", "#######"},
                                   std::vector<fiche_robot>{{.equipe = 1, .nom = "Alpha"},
                                                            {.equipe = 2, .nom = "Bravo"},
                                                            {.equipe = 2, .nom = "Charlie"},
                                                            {.equipe = 3, .nom = "Delta"},
                                                            {.equipe = 2, .nom = "Echo"}});
  }
  // The first argument is the robot destroyed; the second is the turn in one call and the
  // destroyer in the other. So (4, 7) then (4, 1) gives Delta a life of 7 turns and credits Alpha
  // with one robot.
  void combats() {
    jeu.scores.nouveau_robot_detruis(4, 7);
    jeu.scores.augmente_scores(4, 1);
    jeu.scores.nouveau_robot_detruis(1, 9);
    jeu.scores.augmente_scores(1, 2);
  }
  // The counter already stands at 1 in a new world, so n calls lead to turn n + 1: tours(4) makes
  // the summary print 5.
  void tours(int n) {
    for (int i = 0; i < n; ++i) monde_->compteur.incremente();
  }

  // Declared before jeu because members are initialised in declaration order and destroyed in
  // reverse: the world exists before the engine and outlives it.
  std::unique_ptr<monde> monde_;
  moteur jeu;
};

// After combats() and tours(4): turn 5.
const std::string resume_console =
    "Equipe 1, possede 0 robots et a detruit 1 robots\n"
    "Equipe 2, possede 3 robots et a detruit 1 robots\n"
    "Equipe 3, possede 0 robots et a detruit 0 robots\n"
    "Nombre de tours : 5\n";

// Robots destroyed count first, then survival: Bravo and Alpha both have 1, but Bravo is alive.
// Charlie and Echo tie on both and share place 3, and the next place is 4, not 5, because a tie
// uses up a single number. Names are padded to 8 characters.
const std::string lignes_robots =
    "  1e place : \"Bravo   \" R 2E 2  Nb Robots detruits :  1  Duree de vie : En vie\n"
    "  2e place : \"Alpha   \" R 1E 1  Nb Robots detruits :  1  Duree de vie : 9\n"
    "  3e place : \"Charlie \" R 3E 2  Nb Robots detruits :  0  Duree de vie : En vie\n"
    "  3e place : \"Echo    \" R 5E 2  Nb Robots detruits :  0  Duree de vie : En vie\n"
    "  4e place : \"Delta   \" R 4E 3  Nb Robots detruits :  0  Duree de vie : 7\n";
// Teams 2 and 1 have each destroyed one robot; the 3 living robots of team 2 put it ahead.
const std::string lignes_equipes =
    "  1e place :  Equipe no 2  a detruit  1 robots et possede  3 robots vivants\n"
    "  2e place :  Equipe no 1  a detruit  1 robots et possede  0 robots vivants\n"
    "  3e place :  Equipe no 3  a detruit  0 robots et possede  0 robots vivants\n";

// No newline stands between the first prompt and the next row of '#': an ENTER typed there leaves
// nothing on the screen. The robots' prompt has an empty line above it, the teams' prompt has
// none.
const std::string classements_console =
    diese + "\n CLASSEMENT ROBOTS\n\n" + lignes_robots + "\n   TAPEZ LA TOUCHE ENTER" + diese +
    "\n CLASSEMENT EQUIPES\n\n" + lignes_equipes + "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU";

// Turns console line ends into those of the trace file. After the insertion the '\n' sits at i +
// 1, so the step of 2 moves past it; a smaller step would find the same one again without end. For
// "a\nb", the match at 1 gives "a\r\nb" and the search resumes at 3.
std::string crlf(std::string texte) {
  for (std::size_t i = 0; (i = texte.find('\n', i)) != std::string::npos; i += 2)
    texte.insert(i, 1, '\r');
  return texte;
}

// Types ENTER at the two waits of the rankings of five robots and three teams.
void repond_aux_classements(pty& p) {
  // The robot lines are part of the awaited text because the short prompt is also the beginning of
  // the final one. A failed ASSERT leaves this function only, and the calling test carries on with
  // its own checks.
  ASSERT_TRUE(p.attendre(lignes_robots + "\n   TAPEZ LA TOUCHE ENTER")) << p.ecran();
  p.ecrire("\n");
  ASSERT_TRUE(p.attendre("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU")) << p.ecran();
  p.ecrire("\n");
}

void attend_sortie_normale(pty& p) {
  const auto fin = p.attendre_fin();
  // Has to stop here when there is no exit status, since the next line dereferences it.
  ASSERT_TRUE(fin) << p.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << "\n" << p.ecran();
}

// mkdtemp replaces the six X in place, so it needs the writable buffer of a local string. Each
// call gives a new directory, which keeps the traces of different tests apart.
std::string dossier_temporaire() {
  std::string modele = testing::TempDir() + "statistiques_XXXXXX";
  if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
  return modele;
}

// Binary mode leaves the "\r\n" pairs as they are in the file. A file that cannot be opened reads
// as an empty string, so it fails the comparison with the expected trace.
std::string contenu(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// In the child: the game starts and ends, the task prints the rankings, then the user
// interface's last call; the console tells whether that call was taken or met an ended task.
void classements_puis_dernier_appel(partie& j) {
  // One hour between periodic summaries keeps them out of the expected screen.
  tache_statistiques stats(j.jeu, durees{.statistiques = 1h});
  stats.lancer();
  stats.demarrer(false);
  stats.demarrer(true);
  try {
    // The rankings are under way when this call is made, so it waits for the task. It is accepted
    // if the task got through them, and throws if the task ended on a failure first.
    stats.demarrer(true);
    p_afficher::put_line("demarrer accepte");
  } catch (const sync::tache_terminee&) {
    p_afficher::put_line("tache terminee");
  }
  // The callers close the trace or read its failure state right after this function, so the thread
  // must be finished with it by then.
  stats.attendre_fin();
}

TEST(tache_statistiques, abandon_avant_partie_rien_imprime_ni_attendu) {
  pty p([] {
    terminal_exact();
    partie j(false);
    // So short a period gives a summary wrongly driven by the timer a chance to show up before the
    // stop.
    tache_statistiques stats(j.jeu, durees{.statistiques = 1ms});
    stats.lancer();
    // A stop as the very first call, with no demarrer(false) before it, means the game was given
    // up from the menu.
    stats.demarrer(true);
    stats.demarrer(true);
    stats.attendre_fin();
    p_afficher::put_line("fin");
    return 0;
  });
  // The parent types nothing, so a wait for ENTER would keep the child from ending normally.
  attend_sortie_normale(p);
  EXPECT_EQ(p.ecran(), "fin\n");
}

// With a period far longer than the test, every summary seen answers a call.
TEST(tache_statistiques, resume_a_chaque_active_affichage_vrai) {
  pty p([] {
    terminal_exact();
    partie j(false);
    j.combats();
    j.tours(4);
    tache_statistiques stats(j.jeu, durees{.statistiques = 1h});
    stats.lancer();
    stats.demarrer(false);
    stats.active_affichage(true);
    // Already on: a repeated true still prints a summary at once. The false below prints none, so
    // four calls give three summaries.
    stats.active_affichage(true);
    stats.active_affichage(false);
    stats.active_affichage(true);
    stats.demarrer(true);
    stats.demarrer(true);
    return 0;
  });
  repond_aux_classements(p);
  attend_sortie_normale(p);
  EXPECT_EQ(p.ecran(), resume_console + resume_console + resume_console + classements_console);
}

TEST(tache_statistiques, resume_periodique_puis_rien_une_fois_coupe) {
  constexpr auto periode = 20ms;
  pty p([periode] {
    terminal_exact();
    partie j(false);
    j.combats();
    j.tours(4);
    tache_statistiques stats(j.jeu, durees{.statistiques = periode});
    stats.lancer();
    stats.demarrer(false);
    stats.active_affichage(true);
    // While the child is blocked here it makes no call, so of the three summaries the parent waits
    // for, only the first can answer active_affichage(true).
    p_afficher::skip_line();  // the parent has seen the summary come back by itself
    stats.active_affichage(false);
    p_afficher::put_line("coupe");
    // Twenty periods, 400 ms, for a stray summary to appear. It would land between "coupe" and
    // "attendu" and break the text the parent expects in one piece.
    std::this_thread::sleep_for(20 * periode);
    p_afficher::put_line("attendu");
    stats.demarrer(true);
    stats.demarrer(true);
    return 0;
  });
  ASSERT_TRUE(p.attendre(resume_console + resume_console + resume_console)) << p.ecran();
  p.ecrire("\n");
  ASSERT_TRUE(p.attendre("coupe\nattendu\n")) << "resume apres active_affichage (false)\n"
                                              << p.ecran();
  repond_aux_classements(p);
  attend_sortie_normale(p);
  const std::string& ecran = p.ecran();
  // Only the end is compared, since the number of summaries printed before the cut depends on
  // timing.
  EXPECT_TRUE(ecran.ends_with("coupe\nattendu\n" + classements_console)) << ecran;
}

TEST(tache_statistiques, classements_exacts_sur_la_console_et_dans_la_trace) {
  const std::string chemin = dossier_temporaire() + "/trace.txt";
  pty p([chemin] {
    terminal_exact();
    partie j(true);
    j.combats();
    j.tours(4);
    p_afficher::create(j.jeu.fichier_tracage, chemin);
    tache_statistiques stats(j.jeu, durees{.statistiques = 1h});
    stats.lancer();
    stats.demarrer(false);
    stats.active_affichage(true);
    stats.demarrer(true);
    stats.demarrer(true);
    // The second stop is taken after the rankings have been copied to the trace, so closing it
    // here loses nothing.
    p_afficher::close(j.jeu.fichier_tracage);
    return 0;
  });
  repond_aux_classements(p);
  attend_sortie_normale(p);
  EXPECT_EQ(p.ecran(), resume_console + classements_console);

  // The trace has its own layout for the summary: two empty lines, a row of '#' above and below,
  // and one space before each line.
  const std::string resume_trace = "\n\n" + diese + "\n" +
                                   " Equipe 1, possede 0 robots et a detruit 1 robots\n"
                                   " Equipe 2, possede 3 robots et a detruit 1 robots\n"
                                   " Equipe 3, possede 0 robots et a detruit 0 robots\n"
                                   " Nombre de tours : 5\n" +
                                   diese + "\n";
  // The prompts are not copied to the trace; two line ends separate the rankings instead.
  const std::string classements_trace = diese + "\n CLASSEMENT ROBOTS\n\n" + lignes_robots +
                                        "\n\n" + diese + "\n CLASSEMENT EQUIPES\n\n" +
                                        lignes_equipes;
  EXPECT_EQ(contenu(chemin), crlf(resume_trace + classements_trace));
}

// Without a user: the same rankings straight through, nothing typed, under their title; the
// trace copy is the one a user's game writes.
TEST(tache_statistiques, sans_pauses_les_classements_passent_sans_attendre_enter) {
  const std::string chemin = dossier_temporaire() + "/trace.txt";
  pty p([chemin] {
    terminal_exact();
    partie j(true);
    j.combats();
    p_afficher::create(j.jeu.fichier_tracage, chemin);
    tache_statistiques stats(j.jeu, durees{.statistiques = 1h},
                             {.pauses = false, .titre = " PARTIE 12"});
    stats.lancer();
    stats.demarrer(false);
    stats.demarrer(true);
    stats.demarrer(true);
    p_afficher::close(j.jeu.fichier_tracage);
    return 0;
  });
  attend_sortie_normale(p);
  // An empty line replaces the first prompt, and nothing follows the teams. No summary appears
  // because active_affichage is not called. The title goes to the console only: the trace compared
  // below starts at the row of '#'.
  EXPECT_EQ(p.ecran(), " PARTIE 12\n" + diese + "\n CLASSEMENT ROBOTS\n\n" + lignes_robots + "\n" +
                           diese + "\n CLASSEMENT EQUIPES\n\n" + lignes_equipes);
  EXPECT_EQ(contenu(chemin), crlf(diese + "\n CLASSEMENT ROBOTS\n\n" + lignes_robots + "\n\n" +
                                  diese + "\n CLASSEMENT EQUIPES\n\n" + lignes_equipes));
}

TEST(tache_statistiques, vingt_robots_pause_apres_le_vingtieme_puis_sous_une_ligne_vide) {
  pty p([] {
    terminal_exact();
    partie j(false, essai::monde_ouvert(7, 6, 20, 2));
    tache_statistiques stats(j.jeu, durees{.statistiques = 1h});
    stats.lancer();
    stats.demarrer(false);
    stats.demarrer(true);
    stats.demarrer(true);
    return 0;
  });
  // Nobody was destroyed: every robot shares place 1 and the exchanges leave the table as it is.
  std::string robots;
  for (int n = 1; n <= 20; ++n) {
    const std::string nom = "R" + std::to_string(n);
    // Teams alternate, (n - 1) % 2 + 1 giving 1, 2, 1 and so on. Numbers take two columns and
    // names eight: robot 7 reads "R7      " then R 7E 1, and robot 20 reads R20E 2.
    robots += "  1e place : \"" + nom + std::string(8 - nom.size(), ' ') + "\" R" +
              p_afficher::es_entier::image(n, 2) + "E " + std::to_string((n - 1) % 2 + 1) +
              "  Nb Robots detruits :  0  Duree de vie : En vie\n";
  }
  // The prompt comes directly under the twentieth line, without the empty line seen with five
  // robots.
  ASSERT_TRUE(p.attendre(diese + "\n CLASSEMENT ROBOTS\n\n" + robots + "   TAPEZ LA TOUCHE ENTER"))
      << p.ecran();
  EXPECT_EQ(p.suite(), "");
  p.ecrire("\n");
  // The pause that closes the ranking still comes although no robot is left to list, hence two
  // prompts in a row and three ENTERs in this test.
  ASSERT_TRUE(p.attendre("\n   TAPEZ LA TOUCHE ENTER")) << p.ecran();
  EXPECT_EQ(p.suite(), "");
  p.ecrire("\n");
  ASSERT_TRUE(p.attendre(diese + "\n CLASSEMENT EQUIPES\n\n" +
                         "  1e place :  Equipe no 1  a detruit  0 robots et possede 10 robots "
                         "vivants\n"
                         "  1e place :  Equipe no 2  a detruit  0 robots et possede 10 robots "
                         "vivants\n"
                         "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU"))
      << p.ecran();
  p.ecrire("\n");
  attend_sortie_normale(p);
}

// A trace that takes no byte: both rankings are on the console whole, the copy into the trace
// fails, and the task ends there with its failure line, without the last wait.
TEST(tache_statistiques, echec_de_la_trace_apres_les_classements_a_la_console) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "pas de /dev/full";
  pty p([] {
    terminal_exact();
    partie j(true);
    j.combats();
    // The device opens normally but refuses every write for lack of space, so the failure arises
    // when the task writes, not here.
    p_afficher::create(j.jeu.fichier_tracage, "/dev/full");
    classements_puis_dernier_appel(j);
    // The exit code carries the state of the trace to the parent: the check for a normal exit also
    // proves that the failure was recorded.
    return j.jeu.fichier_tracage.a_echoue() ? 0 : 1;
  });
  ASSERT_TRUE(p.attendre(lignes_robots + "\n   TAPEZ LA TOUCHE ENTER")) << p.ecran();
  p.ecrire("\n");
  attend_sortie_normale(p);
  // Searches from the end because the text holds two prompts; a search from the start would cut at
  // the robots' prompt and drop the teams' ranking.
  const std::string console_sans_la_derniere_attente =
      classements_console.substr(0, classements_console.rfind("   TAPEZ"));
  EXPECT_EQ(p.ecran(),
            console_sans_la_derniere_attente + "Exception : statistiques\ntache terminee\n");
}

// The end of the input at a wait for ENTER counts as ENTER: this wait and every later one end at
// once (their prompt's line ended, since nothing was echoed), both rankings reach the console and
// the trace, and the user interface's last call is taken.
TEST(tache_statistiques, fin_entree_pendant_une_attente_compte_comme_enter) {
  struct cas_fin {
    const char* nom;
    int enter_avant;  // ENTERs typed before the end of input
    std::string ecran;
  };
  const std::string robots = diese + "\n CLASSEMENT ROBOTS\n\n" + lignes_robots;
  const std::string equipes = diese + "\n CLASSEMENT EQUIPES\n\n" + lignes_equipes;
  // A prompt met by the end of input is followed by a newline, one answered with ENTER is not. In
  // the first case both prompts therefore end their line; in the second only the last does.
  const cas_fin cas[] = {
      {"premiere_attente", 0,
       robots + "\n   TAPEZ LA TOUCHE ENTER\n" + equipes +
           "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU\n"},
      {"derniere_attente", 1,
       robots + "\n   TAPEZ LA TOUCHE ENTER" + equipes +
           "   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU\n"},
  };
  for (const cas_fin& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string chemin = dossier_temporaire() + "/trace.txt";
    pty p([chemin] {
      terminal_exact();
      partie j(true);
      j.combats();
      p_afficher::create(j.jeu.fichier_tracage, chemin);
      classements_puis_dernier_appel(j);
      p_afficher::close(j.jeu.fichier_tracage);
      return 0;
    });
    // The end-of-file character is taken from the terminal's own settings. Typed on an empty line,
    // it makes the reader see the end of its input.
    const std::string fin_entree(1, static_cast<char>(p.modes().c_cc[VEOF]));
    ASSERT_TRUE(p.attendre("\n   TAPEZ LA TOUCHE ENTER")) << p.ecran();
    if (c.enter_avant == 1) {
      p.ecrire("\n");
      ASSERT_TRUE(p.attendre("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU")) << p.ecran();
    }
    // Sent once only: in the first case the later wait has to end without anything more being
    // typed.
    p.ecrire(fin_entree);
    attend_sortie_normale(p);
    EXPECT_EQ(p.ecran(), c.ecran + "demarrer accepte\n");
    // The trace is the same in both cases, as neither the prompts nor the way they were answered
    // reaches it.
    EXPECT_EQ(contenu(chemin), crlf(robots + "\n\n" + equipes));
  }
}

}  // namespace
}  // namespace tolvek
