// Games of the real program whose trace file cannot take everything: the file size is limited
// (RLIMIT_FSIZE, SIGXFSZ ignored, as a full disk behaves), either so that the header fits and a
// given later block does not, or by filling the file up to the limit from outside at a chosen
// moment. Each failed write shows as its thread's failure line, the program still ends in order
// with status 4 and the terminal restored, and the trace holds what was written before, up to the
// last whole line that fitted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using strings = std::vector<std::string>;

constexpr int statut_trace_incomplete = 4;
const std::string invite_menu = " Quel est votre choix ? ";
const std::string egaux = " " + std::string(79, '=');
const std::string genres[] = {"AVANCE",      "TIRE_DEVANT",      "TOURNE_DROITE", "TOURNE_GAUCHE",
                              "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"};

std::string crlf(const strings& lignes) {
  std::string texte;
  for (const std::string& ligne : lignes) texte += ligne + "\r\n";
  return texte;
}

// The block the user interface writes when a game starts.
std::string bloc_options(bool statistiques, bool messages) {
  strings l = {egaux, " MODIFICATION DES OPTIONS DE PARTIE", "",
               std::string(" AFFICHAGE STATISTIQUES : ") + (statistiques ? "OUI" : "NON"), ""};
  for (const std::string& genre : genres)
    l.push_back(" AFFICHAGE MESSAGE " + genre + " : " + (messages ? "OUI" : "NON"));
  l.push_back(egaux);
  return crlf(l);
}

const std::string fin_de_partie =
    crlf({"", "", egaux, "                             FIN DE PARTIE", egaux});
const std::string tirets = " " + std::string(79, '-');
const std::string entete_tour_1 = crlf({tirets, "", tirets, " NO TOUR :  1", tirets});

// How the test fills the trace: a limit just past a known prefix, or a large limit that the
// test reaches itself once the game is where it wants it.
enum class remplissage { limite_exacte, comble_en_cours };

struct cas_trace {
  const char* nom;
  bool statistiques;
  bool debug;
  bool messages;
  bool demarre;  // start the game; otherwise leave from the menu before any game
  remplissage comment;
  std::size_t apres_l_entete;  // limite_exacte: the limit is the header plus this
  strings premiers;            // the roles any of which may fail first
  strings echecs;              // every failure line, sorted
  // SIGXFSZ left at its default action, as a shell's ulimit -f leaves it: the program must meet
  // the limit as a full disk all the same, not die of the signal.
  bool sigxfsz_par_defaut = false;
};

void PrintTo(const cas_trace& c, std::ostream* os) { *os << c.nom; }

class trace_incomplete : public testing::TestWithParam<cas_trace>, protected essai::conversation {
 protected:
  // Answers every question up to the last one, which is left for the test.
  void lance(const cas_trace& c, rlim_t limite, bool derniere_reponse = true) {
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
    terminal = std::make_unique<pty>(
        [limite, defaut = c.sigxfsz_par_defaut] {
          const rlimit r{limite, limite};
          if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 126;
          ::signal(SIGXFSZ, defaut ? SIG_DFL : SIG_IGN);
          ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
          return 127;
        },
        dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
    repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
    repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
    repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
    repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", c.statistiques ? "o\n" : "n\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", c.debug ? "o\n" : "n\n");
    for (const std::string& genre : genres) {
      attend(" message " + genre + " ? ");
      if (derniere_reponse || genre != "EST_DETRUIT") terminal->ecrire(c.messages ? "o\n" : "n\n");
    }
    if (derniere_reponse) attend(invite_menu);
  }
  // Fills the trace up to the child's limit with zero bytes: every later write of the child
  // fails, and one that came just before is kept.
  void comble(std::size_t limite) {
    ASSERT_LT(dossier.lit("trace.txt").size(), limite);
    std::filesystem::resize_file(dossier.fichier("trace.txt"), limite);
  }
  strings echecs_vus() const { return essai::echecs_vus(terminal->ecran()); }
};

TEST_P(trace_incomplete, chaque_echec_est_dit_et_la_partie_finit_en_ordre) {
  const cas_trace& c = GetParam();
  const std::string entete =
      essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", essai::aujourd_hui());
  const std::size_t limite =
      c.comment == remplissage::limite_exacte ? entete.size() + c.apres_l_entete : 1 << 20;
  lance(c, limite);
  const termios avant = terminal->modes();
  if (!c.demarre) {
    terminal->ecrire("2\no\n");
  } else {
    terminal->ecrire("1\n");
    if (c.comment == remplissage::comble_en_cours) {
      if (c.messages) {
        // The game is held once the user interface answers a key; robot lines of the turn
        // played before may still come, and then fail.
        terminal->ecrire("x");
        attend("   <espace> ->  Avance d'un tour\r\n");
        comble(limite);
        terminal->ecrire(" ");  // one turn: its header and every robot line fail
      } else {
        // Held once the summary that follows the start is shown; its trace copy may still be
        // on its way, and then fails. With no message kind on, nothing else is written.
        attend("Nombre de tours : ");
        attend("Nombre de tours : ");
        attend("\r\n");
        comble(limite);
        terminal->ecrire("M");  // leaving the menu asks for a summary, which fails
        repond(invite_menu, "7\n");
        // The key waits until the user interface polls again, after the menu is left.
        terminal->ecrire("M");
        repond(invite_menu, "2\no\n");
      }
    }
    // The statistics thread, when still there, prints the rankings on the console and fails
    // when it copies them into the trace.
    if (std::find(c.echecs.begin(), c.echecs.end(), "statistiques") != c.echecs.end() &&
        c.premiers != strings{"statistiques"}) {
      attend(" CLASSEMENT ROBOTS\r\n", 20s);
      repond("   TAPEZ LA TOUCHE ENTER", "\n");
      attend(" CLASSEMENT EQUIPES\r\n");
    }
  }
  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_trace_incomplete) << *fin << "\n"
                                                                      << terminal->ecran();
  const termios apres = terminal->modes();
  EXPECT_EQ(apres.c_lflag & (ICANON | ECHO), avant.c_lflag & (ICANON | ECHO));
  EXPECT_EQ(apres.c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});

  strings vus = echecs_vus();
  ASSERT_FALSE(vus.empty()) << terminal->ecran();
  EXPECT_NE(std::find(c.premiers.begin(), c.premiers.end(), vus.front()), c.premiers.end())
      << terminal->ecran();
  std::sort(vus.begin(), vus.end());
  EXPECT_EQ(vus, c.echecs) << terminal->ecran();
  // The final question is never asked once the rankings' copy failed.
  EXPECT_EQ(terminal->ecran().find("POUR QUITTER LE JEU"), std::string::npos) << terminal->ecran();

  const std::string trace = dossier.lit("trace.txt");
  if (c.comment == remplissage::limite_exacte) {
    // What fitted of the blocks in the order they were written, cut at the last whole line.
    const std::string complet =
        entete +
        (c.demarre ? bloc_options(c.statistiques, c.messages) + entete_tour_1 : fin_de_partie);
    const std::string tient = complet.substr(0, limite);
    EXPECT_EQ(trace, tient.substr(0, tient.rfind("\r\n") + 2));
    // Whole lines only, none of them of a turn: the replay takes it for a game cut short before
    // its first turn, not for a damaged file.
    pty rejeu(pty::programme{TOLVEK_BINAIRE,
                             dossier.chemin(),
                             {"SDL_VIDEODRIVER=dummy"},
                             {"--rejouer", "trace.txt", "--images", "images"}});
    const auto fin_rejeu = rejeu.attendre_fin(20s);
    ASSERT_TRUE(fin_rejeu) << rejeu.ecran();
    EXPECT_TRUE(fin_rejeu->sorti() && fin_rejeu->code() == 0) << *fin_rejeu << "\n"
                                                              << rejeu.ecran();
    EXPECT_NE(rejeu.ecran().find(" Partie non terminee : la trace s'arrete au tour 0\r\n"),
              std::string::npos)
        << rejeu.ecran();
  } else {
    EXPECT_EQ(trace.size(), limite);
    EXPECT_EQ(trace.rfind(entete + bloc_options(c.statistiques, c.messages), 0), 0u) << trace;
    EXPECT_TRUE(trace.ends_with(std::string(64, '\0'))) << "ecrit apres le remplissage";
  }
}

// The trace is gone when the user interface reopens it for the game: it fails at once, still
// releases and stops the others, and the program says the trace is incomplete.
TEST_F(trace_incomplete, trace_disparue_avant_la_partie) {
  const cas_trace c{"trace_disparue",           false, false,           false,          true,
                    remplissage::limite_exacte, 0,     {"utilisateur"}, {"utilisateur"}};
  lance(c, RLIM_INFINITY, false);
  std::filesystem::remove(dossier.fichier("trace.txt"));
  terminal->ecrire("n\n");
  const auto fin = terminal->attendre_fin(20s);
  ASSERT_TRUE(fin) << terminal->ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == statut_trace_incomplete) << *fin << "\n"
                                                                      << terminal->ecran();
  EXPECT_EQ(echecs_vus(), c.echecs) << terminal->ecran();
  EXPECT_EQ(terminal->modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  EXPECT_FALSE(std::filesystem::exists(dossier.fichier("trace.txt")));
}

const std::size_t options_seules = bloc_options(false, false).size();
const std::size_t options_avec_messages = bloc_options(false, true).size();

const std::vector<cas_trace> cas_partie = {
    // The end block does not fit: the user interface fails as it ends the game.
    cas_trace{"utilisateur_en_fin_de_partie",
              false,
              false,
              false,
              false,
              remplissage::limite_exacte,
              2,
              {"utilisateur"},
              {"utilisateur"}},
    // The option block written at the start does not fit: the user interface fails and
    // still stops the others; no game is played and nothing else is written.
    cas_trace{"utilisateur_au_depart",
              false,
              false,
              false,
              true,
              remplissage::limite_exacte,
              2,
              {"utilisateur"},
              {"utilisateur"}},
    // The first turn header does not fit: the supervisor fails, the game ends by itself,
    // the rankings reach the console but not the trace, nor does the end block.
    cas_trace{"superviseur_au_premier_tour",
              false,
              false,
              false,
              true,
              remplissage::limite_exacte,
              options_seules + 2,
              {"superviseur"},
              {"statistiques", "superviseur", "utilisateur"}},
    // The first line of the game does not fit: a robot's or the first turn's header,
    // whichever the threads write first (robots play as soon as they are answered, and the
    // header follows the answers). What got in of it is cut off again, so the trace ends
    // with the option block. Both robots, the supervisor and then the rest fail.
    cas_trace{"premiere_ligne_de_la_partie",
              false,
              false,
              true,
              true,
              remplissage::limite_exacte,
              options_avec_messages + 10,
              {"robot", "superviseur"},
              {"robot", "robot", "statistiques", "superviseur", "utilisateur"}},
    // A summary written while the game is held: the statistics thread fails first; the
    // game goes on until the user leaves, then the last turn header and the end block fail.
    cas_trace{"statistiques_pendant_la_pause",
              true,
              true,
              false,
              true,
              remplissage::comble_en_cours,
              0,
              {"statistiques"},
              {"statistiques", "superviseur", "utilisateur"}},
    // One turn played on a full trace: its header and both robots' lines fail, in an order
    // the threads decide; the game then ends by itself as after any supervisor failure.
    cas_trace{"robots_pendant_un_tour",
              false,
              true,
              true,
              true,
              remplissage::comble_en_cours,
              0,
              {"robot", "superviseur"},
              {"robot", "robot", "statistiques", "superviseur", "utilisateur"}}};

std::vector<cas_trace> avec_sigxfsz_par_defaut(std::vector<cas_trace> cas) {
  for (cas_trace& c : cas) c.sigxfsz_par_defaut = true;
  return cas;
}

INSTANTIATE_TEST_SUITE_P(partie, trace_incomplete, testing::ValuesIn(cas_partie),
                         [](const auto& info) { return std::string(info.param.nom); });
INSTANTIATE_TEST_SUITE_P(sigxfsz_par_defaut, trace_incomplete,
                         testing::ValuesIn(avec_sigxfsz_par_defaut(cas_partie)),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
