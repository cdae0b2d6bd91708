#include "setup/tolvek.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "session_terminal.hpp"

namespace tolvek {
namespace {

using essai::dans_un_terminal;
using essai::dossier_temporaire;

// The whole program up to the trace header, on a disk that takes only 100 bytes of a file: the
// header cannot be finished, so the file is deleted.
TEST(programme_principal, une_trace_dont_l_entete_est_inacheve_est_supprimee) {
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", "");
  dossier.ecrit("robots.txt", "");
  const auto s = dans_un_terminal(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        return programme_principal();
      },
      "\n\no\nt.txt\n\n", dossier.chemin());
  ASSERT_TRUE(s.fin && s.fin->sorti()) << s.ecran;
  EXPECT_EQ(s.fin->code(), 1);
  const std::string fin_attendue =
      " Entrez le nom du fichier de tracage (defaut=trace.txt) :\n"
      " >  Erreur :  Impossible de creer le fichier de trace\n"
      " Appuyez sur la touche ENTER pour quitter le jeu\n";
  EXPECT_TRUE(s.ecran.ends_with(fin_attendue)) << s.ecran;
  EXPECT_FALSE(dossier.existe("t.txt"));
  EXPECT_TRUE(dossier.existe("lab.txt"));
}

}  // namespace
}  // namespace tolvek
