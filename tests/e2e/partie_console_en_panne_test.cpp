// Games without questions whose standard output fails: a full device, a closed descriptor, a
// pipe whose reader is gone (SIGPIPE ignored), a terminal that is gone (EIO); for one game that
// never ends by itself, and for a series of a billion games. Each ends in order with status 3
// and the device message on the error output: the threads that met the failure say so, the
// games under way end at the end of their turn with their traces whole, no further game starts,
// and the results file holds every finished game whole. A standard output closed from the start
// is seen before anything is created or played.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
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

const std::string message_peripherique =
    " Erreur :  Le programme ne peut se terminer correctement du a\n"
    "           des problemes avec votre peripherique de stockage.\n";

enum class sortie { pleine, fermee, tube_sans_lecteur, terminal_parti };

struct cas_panne {
  const char* nom;
  sortie comment;
  bool serie;
};

void PrintTo(const cas_panne& c, std::ostream* os) { *os << c.nom; }

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream flot(texte);
  for (std::string ligne; std::getline(flot, ligne);) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    l.push_back(ligne);
  }
  return l;
}

// The descriptor the program's standard output is to be, and what the parent must close once
// the child has its copy (-1: none).
struct sortie_preparee {
  int vers = -1;
  std::vector<int> a_fermer;
};

sortie_preparee prepare(sortie comment) {
  sortie_preparee s;
  switch (comment) {
    case sortie::pleine:
      s.vers = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      s.a_fermer = {s.vers};
      break;
    case sortie::fermee:
      break;
    case sortie::tube_sans_lecteur: {
      int bouts[2];
      if (::pipe2(bouts, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
      ::close(bouts[0]);
      s.vers = bouts[1];
      s.a_fermer = {bouts[1]};
      break;
    }
    case sortie::terminal_parti: {
      // A terminal of its own, not the program's controlling one: once the parent closes its
      // side, every write to it fails with EIO, and no SIGHUP comes.
      int maitre = -1;
      int esclave = -1;
      if (::openpty(&maitre, &esclave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
      ::fcntl(maitre, F_SETFD, FD_CLOEXEC);
      ::fcntl(esclave, F_SETFD, FD_CLOEXEC);
      s.vers = esclave;
      s.a_fermer = {maitre, esclave};
      break;
    }
  }
  return s;
}

class partie_console_en_panne : public testing::TestWithParam<cas_panne>,
                                protected essai::conversation {};

TEST_P(partie_console_en_panne, la_partie_finit_en_ordre_avec_le_statut_3) {
  const cas_panne& c = GetParam();
  if (c.comment == sortie::pleine && ::access("/dev/full", W_OK) != 0)
    GTEST_SKIP() << "pas de /dev/full";
  std::vector<std::string> a{TOLVEK_BINAIRE, "--partie", "lab.txt", "robots.txt", "--sans-fenetre"};
  if (c.serie) {
    // Games of one team end at once; there is no end to the series but the failure.
    dossier.ecrit("lab.txt", essai::lab_une_piece);
    dossier.ecrit("robots.txt", essai::robots_seul);
    a.insert(a.end(), {"--parties", "1000000000", "--parallele", "3", "--resultats", "r.csv",
                       "--trace", "t.txt"});
  } else {
    // Two teams that never meet: the game ends by the failure only. Every action is printed, so
    // a robot's write is the first to fail.
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
    a.insert(a.end(), {"--messages", "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE", "--trace",
                       "trace.txt"});
  }
  const sortie_preparee s = prepare(c.comment);
  ASSERT_TRUE(c.comment == sortie::fermee || s.vers >= 0);
  const int vers = s.vers;
  terminal = std::make_unique<pty>(
      [vers, a] {
        if (vers < 0) {
          ::close(STDOUT_FILENO);
        } else if (::dup2(vers, STDOUT_FILENO) < 0) {
          return 126;
        }
        ::signal(SIGPIPE, SIG_IGN);
        std::vector<char*> argv;
        for (const std::string& x : a) argv.push_back(const_cast<char*>(x.c_str()));
        argv.push_back(nullptr);
        ::execv(TOLVEK_BINAIRE, argv.data());
        return 127;
      },
      dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
  for (int d : s.a_fermer) ::close(d);

  const auto fin = terminal->attendre_fin(120s);
  ASSERT_TRUE(fin) << "toujours en cours :\n" << terminal->ecran();
  const std::string ecran = sans_cr(terminal->ecran());
  EXPECT_TRUE(fin->sorti() && fin->code() == 3) << *fin << "\n" << ecran;
  EXPECT_TRUE(ecran.ends_with(message_peripherique)) << ecran;
  EXPECT_EQ(ecran.find("terminate called"), std::string::npos) << ecran;
  // Every failure line stands on a line of its own.
  for (std::size_t p = ecran.find("Exception : "); p != std::string::npos;
       p = ecran.find("Exception : ", p + 1))
    EXPECT_TRUE(p == 0 || ecran[p - 1] == '\n') << ecran;

  if (c.comment == sortie::fermee) {
    // Nobody would see a game: none is played, nothing is created.
    EXPECT_EQ(ecran, message_peripherique);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier.chemin()),
                            std::filesystem::directory_iterator()),
              2);
    return;
  }
  // The threads that met the failure said so.
  EXPECT_FALSE(essai::echecs_vus(ecran).empty()) << ecran;
  const std::string fin_trace = essai::trace_fin();
  if (!c.serie) {
    EXPECT_NE(ecran.find(" Partie 1 : interrompue apres "), std::string::npos) << ecran;
    const std::string trace = dossier.lit("trace.txt");
    EXPECT_NE(trace.find(" CLASSEMENT EQUIPES\r\n"), std::string::npos) << trace;
    EXPECT_TRUE(trace.ends_with(fin_trace)) << trace;
    return;
  }
  // The games finished are those of the progress lines, each with its rows, each whole; every
  // game that started has its whole trace.
  int finies = 0;
  for (const std::string& l : lignes(ecran))
    if (l.starts_with(" Partie ") && l.find("/1000000000) : ") != std::string::npos) ++finies;
  // The game whose rankings met the failure had ended by itself.
  EXPECT_GE(finies, 1) << ecran;
  const std::vector<std::string> r = lignes(dossier.lit("r.csv"));
  ASSERT_EQ(r.size(), 1u + finies) << dossier.lit("r.csv");
  // Every row whole: as many fields as the header.
  for (std::size_t i = 1; i < r.size(); ++i)
    EXPECT_EQ(std::count(r[i].begin(), r[i].end(), ','), std::count(r[0].begin(), r[0].end(), ','))
        << r[i];
  EXPECT_NE(ecran.find(" Bilan de " + std::to_string(finies) + " partie(s)"), std::string::npos)
      << ecran;
  int traces = 0;
  for (const auto& f : std::filesystem::directory_iterator(dossier.chemin())) {
    const std::string nom = f.path().filename().string();
    if (!nom.starts_with("t-")) continue;
    ++traces;
    EXPECT_TRUE(dossier.lit(nom).ends_with(fin_trace)) << nom;
  }
  EXPECT_GE(traces, finies);
}

INSTANTIATE_TEST_SUITE_P(
    sorties, partie_console_en_panne,
    testing::Values(cas_panne{"une_partie_peripherique_plein", sortie::pleine, false},
                    cas_panne{"une_partie_sortie_fermee", sortie::fermee, false},
                    cas_panne{"une_partie_tube_sans_lecteur", sortie::tube_sans_lecteur, false},
                    cas_panne{"une_partie_terminal_parti", sortie::terminal_parti, false},
                    cas_panne{"serie_peripherique_plein", sortie::pleine, true},
                    cas_panne{"serie_sortie_fermee", sortie::fermee, true},
                    cas_panne{"serie_tube_sans_lecteur", sortie::tube_sans_lecteur, true},
                    cas_panne{"serie_terminal_parti", sortie::terminal_parti, true}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
