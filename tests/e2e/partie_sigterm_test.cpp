// SIGTERM in games without questions, on the real program: the first one, like the first SIGINT,
// ends every game under way at the end of its turn (rankings printed, traces whole), starts no
// further game, prints the summary, and the status is 128 + the signal; a second signal of either
// kind ends the program at once, by that signal. A series started in the background by a script
// (whose SIGINT the shell ignores) is stopped in order by `kill`.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using essai::sans_cr;

constexpr pty::duree longtemps = 120s;

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream flot(texte);
  for (std::string ligne; std::getline(flot, ligne);) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    l.push_back(ligne);
  }
  return l;
}

// The second line of the message of the first signal.
std::string encore(int signal) {
  return signal == SIGTERM ? "(SIGTERM encore pour quitter tout de suite)"
                           : "(Ctrl-C encore pour quitter tout de suite)";
}

// The numbers of the finished games of a series of a billion, from their progress lines.
std::set<int> parties_finies(const std::string& ecran) {
  std::set<int> finies;
  for (const std::string& l : lignes(ecran))
    if (l.starts_with(" Partie ") && l.find("/1000000000) : ") != std::string::npos)
      finies.insert(std::stoi(l.substr(8)));
  return finies;
}

// The game numbers of the results file's rows, after its header.
std::multiset<int> parties_des_lignes(const std::string& resultats) {
  const std::vector<std::string> r = lignes(resultats);
  std::multiset<int> parties;
  for (std::size_t i = 1; i < r.size(); ++i) parties.insert(std::stoi(r[i]));
  return parties;
}

class arret_par_signal : public testing::Test, protected essai::conversation {
 protected:
  void lance(const std::string& labyrinthe, const std::string& robots,
             std::vector<std::string> options) {
    dossier.ecrit("lab.txt", labyrinthe);
    dossier.ecrit("robots.txt", robots);
    std::vector<std::string> a{"--partie", "lab.txt", "robots.txt", "--sans-fenetre"};
    a.insert(a.end(), options.begin(), options.end());
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, a});
  }
  essai::fin_processus fin() {
    const auto f = terminal->attendre_fin(longtemps);
    if (!f) {
      ADD_FAILURE() << "toujours en cours :\n" << terminal->ecran();
      return {0};
    }
    return *f;
  }
  std::string ecran() const { return sans_cr(terminal->ecran()); }
  // Every trace of the folder whose name starts with `debut` ends with its end block.
  int traces_entieres(const std::string& debut) {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dossier.chemin())) {
      const std::string nom = f.path().filename().string();
      if (!nom.starts_with(debut)) continue;
      ++n;
      const std::string trace = dossier.lit(nom);
      EXPECT_TRUE(trace.ends_with(essai::trace_fin())) << nom << " :\n" << trace;
      EXPECT_NE(trace.find(" CLASSEMENT EQUIPES\r\n"), std::string::npos) << nom;
    }
    return n;
  }
};

struct cas_arret {
  const char* nom;
  int signal;
  bool serie;
};

void PrintTo(const cas_arret& c, std::ostream* os) { *os << c.nom; }

class premier_signal : public arret_par_signal, public testing::WithParamInterface<cas_arret> {};

TEST_P(premier_signal, arrete_les_parties_en_ordre_et_donne_le_bilan) {
  const cas_arret& c = GetParam();
  if (c.serie) {
    lance(essai::lab_une_piece, essai::robots_seul,
          {"--parties", "1000000000", "--parallele", "3", "--trace", "t.txt", "--resultats",
           "r.csv"});
    // Games of a single team end after a turn or two.
    attend(" (3/1000000000) : ", longtemps);
  } else {
    lance(essai::lab_deux_pieces, essai::robots_separes,
          {"--trace", "trace.txt", "--messages", "TOURNE_DROITE,TOURNE_GAUCHE"});
    attend(" a tourne a ", longtemps);
  }
  terminal->signaler(c.signal);
  attend(" Interruption : les parties en cours s'arretent a la fin du tour", longtemps);
  attend(encore(c.signal));
  const essai::fin_processus f = fin();
  const std::string e = ecran();
  EXPECT_TRUE(f.sorti() && f.code() == 128 + c.signal) << f << "\n" << e;
  if (!c.serie) {
    EXPECT_NE(e.find(" CLASSEMENT EQUIPES\n"), std::string::npos) << e;
    EXPECT_NE(e.find(" Partie 1 : interrompue apres "), std::string::npos) << e;
    EXPECT_EQ(traces_entieres("trace.txt"), 1);
    return;
  }
  const std::set<int> finies = parties_finies(e);
  EXPECT_GE(finies.size(), 3u);
  EXPECT_NE(e.find(" Bilan de " + std::to_string(finies.size()) + " partie(s)"), std::string::npos)
      << e;
  // One row for each finished game (a team each), none for the games the signal cut.
  const std::multiset<int> lignes_csv = parties_des_lignes(dossier.lit("r.csv"));
  EXPECT_EQ(lignes_csv, std::multiset<int>(finies.begin(), finies.end()));
  // The games finished and those the signal cut, each trace whole.
  EXPECT_GE(traces_entieres("t-"), static_cast<int>(finies.size()));
}

INSTANTIATE_TEST_SUITE_P(cas, premier_signal,
                         testing::Values(cas_arret{"sigterm_une_partie", SIGTERM, false},
                                         cas_arret{"sigterm_serie", SIGTERM, true},
                                         cas_arret{"sigint_serie", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

struct cas_second {
  const char* nom;
  int premier;
  int second;
};

void PrintTo(const cas_second& c, std::ostream* os) { *os << c.nom; }

class second_signal : public arret_par_signal, public testing::WithParamInterface<cas_second> {};

TEST_P(second_signal, termine_tout_de_suite) {
  const cas_second& c = GetParam();
  // An hour a turn: the first signal would end the game only after it.
  lance(essai::lab_deux_pieces, essai::robots_separes,
        {"--duree-tour", "3600", "--messages", "TOURNE_DROITE,TOURNE_GAUCHE"});
  attend(" a tourne a ", longtemps);
  terminal->signaler(c.premier);
  attend(encore(c.premier), longtemps);
  terminal->signaler(c.second);
  const essai::fin_processus f = fin();
  EXPECT_TRUE(f.signale() && f.signal() == c.second) << f << "\n" << ecran();
  EXPECT_EQ(ecran().find("CLASSEMENT"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(cas, second_signal,
                         testing::Values(cas_second{"sigterm_puis_sigterm", SIGTERM, SIGTERM},
                                         cas_second{"sigint_puis_sigterm", SIGINT, SIGTERM},
                                         cas_second{"sigterm_puis_sigint", SIGTERM, SIGINT}),
                         [](const auto& info) { return std::string(info.param.nom); });

// A script starts the series with `&`, as batch jobs do: its shell has SIGINT ignored in the
// series. `kill` (SIGTERM) stops it in order: the summary, the rows of the finished games, and
// the status the script's `wait` sees.
TEST_F(arret_par_signal, un_script_arrete_sa_serie_en_arriere_plan_par_kill) {
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  const std::string script = std::string("'") + TOLVEK_BINAIRE +
                             "' --partie lab.txt robots.txt --sans-fenetre --parties 1000000000 "
                             "--resultats r.csv > /dev/null &\n"
                             "echo \"pid=$!.\"\n"
                             "wait $!\n"
                             "echo \"statut=$?.\"\n";
  terminal = std::make_unique<pty>(pty::programme{
      "/bin/bash", dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, {"--norc", "-c", script}});
  attend("pid=");
  attend(".");
  const std::string vu = ecran();
  const std::size_t debut = vu.find("pid=") + 4;
  const pid_t pid = std::stoi(vu.substr(debut, vu.find('.', debut) - debut));
  attend(" (3/1000000000) : ", longtemps);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  attend("statut=", longtemps);
  attend(".");
  const std::string e = ecran();
  EXPECT_NE(e.find("statut=143."), std::string::npos) << e;
  const std::set<int> finies = parties_finies(e);
  EXPECT_GE(finies.size(), 3u);
  EXPECT_NE(e.find(" Bilan de " + std::to_string(finies.size()) + " partie(s)"), std::string::npos)
      << e;
  EXPECT_EQ(parties_des_lignes(dossier.lit("r.csv")),
            std::multiset<int>(finies.begin(), finies.end()));
  const auto f = terminal->attendre_fin(longtemps);
  ASSERT_TRUE(f) << e;
  EXPECT_TRUE(f->sorti() && f->code() == 0) << *f;
}

}  // namespace
}  // namespace tolvek
