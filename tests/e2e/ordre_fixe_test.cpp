// Reproducible games on the real program: with --ordre-fixe and --graine, the same files give
// the same game, its trace the same byte for byte but for its date, whether the program runs on
// every CPU or on one (sched_setaffinity before it starts: the program inherits the mask), in the
// interactive game as in --partie; a series gives the same results file.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
namespace fs = std::filesystem;

constexpr auto longtemps = 120s;
const std::string exemples = std::string(TOLVEK_SOURCES) + "/examples/";
const char* const tous_les_messages =
    "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT";

// The calling thread kept to one CPU while it lives; what it starts meanwhile inherits that.
class sur_un_processeur {
 public:
  sur_un_processeur() {
    CPU_ZERO(&avant_);
    if (sched_getaffinity(0, sizeof avant_, &avant_) != 0) return;
    cpu_set_t un;
    CPU_ZERO(&un);
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &avant_)) {
        CPU_SET(c, &un);
        break;
      }
    restreint_ = sched_setaffinity(0, sizeof un, &un) == 0;
  }
  ~sur_un_processeur() {
    if (restreint_) sched_setaffinity(0, sizeof avant_, &avant_);
  }
  sur_un_processeur(const sur_un_processeur&) = delete;
  sur_un_processeur& operator=(const sur_un_processeur&) = delete;
  bool restreint() const { return restreint_; }

 private:
  cpu_set_t avant_;
  bool restreint_ = false;
};

// The trace without its date, the only line two runs of one game may differ by.
std::string sans_date(const std::string& trace) {
  const std::string date = "\r\n Date ";
  const std::size_t debut = trace.find(date);
  if (debut == std::string::npos) return trace;
  const std::size_t fin = trace.find("\r\n", debut + 2);
  return trace.substr(0, debut) + trace.substr(fin);
}

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::size_t debut = 0;
  for (std::size_t fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1)
    l.push_back(texte.substr(debut, fin - debut));
  return l;
}

// Whether, under every turn's header, the robots' lines come in robot-number order, and the turns
// hold some.
testing::AssertionResult robots_en_ordre_sous_chaque_en_tete(const std::string& trace) {
  int tours = 0;
  int precedent = 0;
  for (const std::string& l : lignes(essai::sans_cr(trace))) {
    if (l.starts_with(" NO TOUR :")) {
      ++tours;
      precedent = 0;
    } else if (l.starts_with(" \"") && l.size() > 12 && l[11] == 'R') {
      const int numero = std::stoi(l.substr(12));
      if (numero < precedent)
        return testing::AssertionFailure()
               << "tour " << tours << " : " << l << " apres R" << precedent;
      precedent = numero;
    }
  }
  if (tours < 10) return testing::AssertionFailure() << tours << " tours seulement";
  return testing::AssertionSuccess();
}

// One run of the program in a folder of its own holding the example files.
struct execution {
  essai::dossier_temporaire dossier;
  std::unique_ptr<pty> terminal;

  execution() {
    for (const char* f : {"lab.txt", "robots.txt"}) fs::copy_file(exemples + f, dossier.fichier(f));
  }
  void lance_ici(const std::vector<std::string>& arguments, bool un_processeur) {
    std::unique_ptr<sur_un_processeur> restriction;
    if (un_processeur) {
      restriction = std::make_unique<sur_un_processeur>();
      ASSERT_TRUE(restriction->restreint());
    }
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, arguments});
  }
  int statut() {
    const auto f = terminal->attendre_fin(longtemps);
    if (!f || !f->sorti()) {
      ADD_FAILURE() << "pas de fin normale :\n" << terminal->ecran();
      return -1;
    }
    return f->code();
  }
  std::string ecran() const { return essai::sans_cr(terminal->ecran()); }
};

TEST(ordre_fixe, une_partie_sans_question_redonne_sa_trace_sur_tous_les_processeurs_et_sur_un) {
  const std::vector<std::string> arguments = {
      "--partie",  "lab.txt",    "robots.txt",      "--sans-fenetre",
      "--graine",  "20270104",   "--ordre-fixe",    "--trace",
      "trace.txt", "--messages", tous_les_messages, "--statistiques"};
  std::string reference;
  for (const bool un_processeur : {false, true, false, true}) {
    SCOPED_TRACE(un_processeur ? "un processeur" : "tous les processeurs");
    execution e;
    e.lance_ici(arguments, un_processeur);
    ASSERT_EQ(e.statut(), 0) << e.ecran();
    // Given, the seed is the game's own, and its progress line says so; the game ends by itself.
    const std::string ecran = e.ecran();
    const std::vector<std::string> l = lignes(ecran);
    ASSERT_FALSE(l.empty());
    EXPECT_TRUE(l.back().starts_with(" Partie 1 (1/1) : ")) << ecran;
    EXPECT_NE(l.back().find(" tours, gagnee par Equipe "), std::string::npos) << ecran;
    EXPECT_TRUE(l.back().ends_with(", graine 20270104")) << ecran;
    const std::string trace = e.dossier.lit("trace.txt");
    // Every kind of line, the robots of several teams, the summaries left to the console.
    EXPECT_NE(trace.find(" a tire devant"), std::string::npos);
    EXPECT_NE(trace.find(" est mort"), std::string::npos);
    EXPECT_NE(ecran.find("\nNombre de tours : "), std::string::npos) << ecran;
    EXPECT_EQ(trace.find("Nombre de tours : "), std::string::npos);
    EXPECT_TRUE(robots_en_ordre_sous_chaque_en_tete(trace));
    if (reference.empty()) {
      reference = sans_date(trace);
      // The replay takes it.
      e.terminal = std::make_unique<pty>(pty::programme{
          TOLVEK_BINAIRE, e.dossier.chemin(), {}, {"--rejouer", "trace.txt", "--images", "i"}});
      EXPECT_TRUE(e.terminal->attendre(" images ecrites dans i\r\n", longtemps)) << e.ecran();
      EXPECT_EQ(e.statut(), 0);
      continue;
    }
    EXPECT_EQ(sans_date(trace), reference);
  }
}

// Two teams deciding by scripts, whose draws come from the game's seed too.
TEST(ordre_fixe, deux_cerveaux_redonnent_leur_trace_sur_tous_les_processeurs_et_sur_un) {
  const std::vector<std::string> arguments = {
      "--partie",     "lab.txt",    "robots.txt",     "--sans-fenetre", "--graine",      "7",
      "--ordre-fixe", "--cerveau",  "1=regle.lua",    "--cerveau",      "2=esquive.lua", "--trace",
      "trace.txt",    "--messages", tous_les_messages};
  std::string reference;
  for (const bool un_processeur : {false, true, false, true}) {
    SCOPED_TRACE(un_processeur ? "un processeur" : "tous les processeurs");
    execution e;
    for (const char* f : {"regle.lua", "esquive.lua"})
      fs::copy_file(exemples + "cerveaux/" + f, e.dossier.fichier(f));
    e.lance_ici(arguments, un_processeur);
    ASSERT_EQ(e.statut(), 0) << e.ecran();
    const std::string trace = e.dossier.lit("trace.txt");
    EXPECT_NE(trace.find(" Equipe 2 : script esquive.lua"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" a tire devant"), std::string::npos);
    EXPECT_TRUE(robots_en_ordre_sous_chaque_en_tete(trace));
    if (reference.empty())
      reference = sans_date(trace);
    else
      EXPECT_EQ(sans_date(trace), reference);
  }
}

// A brain that chooses by walking a table of string keys, and by the name of a table: both are the
// same in every run, so the game is too (Lua's own order follows a hash seed that each state draws
// anew, and its names are addresses).
TEST(ordre_fixe, un_cerveau_qui_parcourt_une_table_redonne_sa_trace) {
  const std::vector<std::string> arguments = {
      "--partie",  "lab.txt",      "robots.txt",     "--sans-fenetre", "--graine",
      "11",        "--ordre-fixe", "--cerveau",      "1=parcours.lua", "--trace",
      "trace.txt", "--messages",   tous_les_messages};
  std::string reference;
  for (int fois = 0; fois < 3; ++fois) {
    execution e;
    e.dossier.ecrit("parcours.lua", R"(
      local poids = { avancer = 3, tirer_devant = 1, tourner_droite = 2, tourner_gauche = 2,
                      attendre = 4, esquiver = 5, viser = 6 }
      function decide(s)
        if s.case == 'generateur' and s.distance == 0 then return 'prendre_generateur' end
        if s.tour % 5 == 0 and tostring({}):byte(-2) % 2 == 0 then return 'tourner_droite' end
        for action, p in pairs(poids) do
          if p <= 3 and (s.tour + p + s.numero) % 3 ~= 0 then return action end
        end
        return 'tourner_gauche'
      end)");
    e.lance_ici(arguments, false);
    ASSERT_EQ(e.statut(), 0) << e.ecran();
    EXPECT_EQ(e.ecran().find(" Cerveau "), std::string::npos) << e.ecran();
    const std::string trace = e.dossier.lit("trace.txt");
    EXPECT_NE(trace.find(" a tire devant"), std::string::npos);
    if (reference.empty())
      reference = sans_date(trace);
    else
      EXPECT_EQ(sans_date(trace), reference);
  }
}

// A series run twice, on every CPU one game at a time and on one CPU four at a time, and as two
// shards: the same games, so the same rows. Four at a time, rows come in the order games end.
TEST(ordre_fixe, une_serie_de_cinquante_parties_redonne_ses_resultats) {
  const auto serie = [](const std::vector<std::string>& en_plus, bool un_processeur) {
    execution e;
    std::vector<std::string> a = {"--partie",       "lab.txt",     "robots.txt",
                                  "--sans-fenetre", "--graine",    "77",
                                  "--ordre-fixe",   "--resultats", "r.csv"};
    a.insert(a.end(), en_plus.begin(), en_plus.end());
    e.lance_ici(a, un_processeur);
    EXPECT_EQ(e.statut(), 0) << e.ecran();
    return std::make_pair(e.dossier.lit("r.csv"), e.ecran());
  };
  const auto [premiere, ecran] = serie({"--parties", "50"}, false);
  const auto [seconde, ecran_seconde] = serie({"--parties", "50"}, false);
  EXPECT_EQ(seconde, premiere);
  // Each progress line gives the game's seed, and its rows carry it.
  const std::vector<std::string> rangs = lignes(essai::sans_cr(premiere));
  ASSERT_EQ(rangs.size(), 1u + 50 * 3);
  EXPECT_TRUE(rangs[0].ends_with(",graine")) << rangs[0];
  for (std::size_t i = 1; i < rangs.size(); ++i) {
    const std::string partie = rangs[i].substr(0, rangs[i].find(','));
    const std::string graine = rangs[i].substr(rangs[i].rfind(',') + 1);
    const std::size_t debut = ecran.find(" Partie " + partie + " (");
    ASSERT_NE(debut, std::string::npos) << ecran;
    const std::string ligne = ecran.substr(debut, ecran.find('\n', debut) - debut);
    EXPECT_TRUE(ligne.ends_with(", graine " + graine)) << ligne << " / " << rangs[i];
  }

  const auto trie = [](const std::string& csv) {
    std::vector<std::string> l = lignes(csv);
    std::sort(l.begin(), l.end());
    return l;
  };
  const auto [en_parallele, ecran_parallele] = serie({"--parties", "50", "--parallele", "4"}, true);
  EXPECT_EQ(trie(en_parallele), trie(premiere));
  const auto [debut, ecran_debut] = serie({"--parties", "25"}, false);
  const auto [suite, ecran_suite] = serie({"--parties", "25", "--premiere-partie", "26"}, true);
  EXPECT_EQ(debut + suite, premiere);
}

// Any game's seed, given back alone, plays that game again: the one its progress line shows.
TEST(ordre_fixe, la_graine_d_une_partie_de_la_serie_la_rejoue_seule) {
  execution serie;
  serie.lance_ici({"--partie", "lab.txt", "robots.txt", "--sans-fenetre", "--ordre-fixe",
                   "--parties", "3", "--resultats", "r.csv"},
                  false);
  ASSERT_EQ(serie.statut(), 0) << serie.ecran();
  const std::vector<std::string> rangs = lignes(essai::sans_cr(serie.dossier.lit("r.csv")));
  ASSERT_EQ(rangs.size(), 1u + 3 * 3);
  // The third game's rows, its seed drawn.
  const std::string graine = rangs[7].substr(rangs[7].rfind(',') + 1);
  execution seule;
  seule.lance_ici({"--partie", "lab.txt", "robots.txt", "--sans-fenetre", "--ordre-fixe",
                   "--graine", graine, "--resultats", "r.csv"},
                  true);
  ASSERT_EQ(seule.statut(), 0) << seule.ecran();
  const std::vector<std::string> rejouee = lignes(essai::sans_cr(seule.dossier.lit("r.csv")));
  ASSERT_EQ(rejouee.size(), 4u);
  for (std::size_t e = 0; e < 3; ++e)
    // The same game but for its number.
    EXPECT_EQ(rejouee[1 + e].substr(rejouee[1 + e].find(',')),
              rangs[7 + e].substr(rangs[7 + e].find(',')));
}

class jeu_interactif : public testing::Test, protected essai::conversation {
 protected:
  // The example files, a trace and every message kind, the statistics on, no debug mode; once
  // the game starts, the speed raised to its top, which changes how long a turn lasts, not the
  // game.
  std::string joue(bool un_processeur) {
    for (const char* f : {"lab.txt", "robots.txt"})
      fs::copy_file(exemples + f, dossier.fichier(f), fs::copy_options::overwrite_existing);
    fs::remove(dossier.fichier("trace.txt"));
    {
      std::unique_ptr<sur_un_processeur> restriction;
      if (un_processeur) restriction = std::make_unique<sur_un_processeur>();
      terminal = std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                                      dossier.chemin(),
                                                      {"SDL_VIDEODRIVER=dummy"},
                                                      {"--ordre-fixe", "--graine", "31"}});
    }
    repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
    repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
    repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
    repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
    repond(" Desirez-vous activer les statistiques (o/n) ? ", "o\n");
    repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
    for (const char* genre : {"AVANCE", "TIRE_DEVANT", "TOURNE_DROITE", "TOURNE_GAUCHE",
                              "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"})
      repond(std::string(" message ") + genre + " ? ", "o\n");
    attend(" Graine de la partie : 31\r\n");
    repond(" Quel est votre choix ? ", "1\n");
    terminal->ecrire(std::string(10, '+'));
    attend(" Augmentation de vitesse :  vitesse 20/20\r\n", longtemps);
    // The game ends by itself once a team is alone, with no end test on the clock; on a busy
    // host its turns, at speed 20 or on their way there, may take long.
    attend("   TAPEZ LA TOUCHE ENTER", longtemps);
    terminal->ecrire("\n");
    repond("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n");
    const auto fin = terminal->attendre_fin(longtemps);
    EXPECT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal->ecran();
    EXPECT_TRUE(essai::echecs_vus(terminal->ecran()).empty()) << terminal->ecran();
    return dossier.lit("trace.txt");
  }
};

TEST_F(jeu_interactif, le_meme_jeu_sur_tous_les_processeurs_et_sur_un) {
  const std::string premiere = joue(false);
  ASSERT_NE(premiere.find("FIN DE PARTIE"), std::string::npos) << premiere;
  EXPECT_TRUE(robots_en_ordre_sous_chaque_en_tete(premiere));
  // The summary at the start is on the console only.
  EXPECT_NE(essai::sans_cr(terminal->ecran()).find("\nNombre de tours : "), std::string::npos);
  EXPECT_EQ(premiere.find("Nombre de tours : "), std::string::npos);
  EXPECT_NE(premiere.find(" est mort"), std::string::npos);
  const std::string seconde = joue(true);
  EXPECT_EQ(sans_date(seconde), sans_date(premiere));
}

}  // namespace
}  // namespace tolvek
