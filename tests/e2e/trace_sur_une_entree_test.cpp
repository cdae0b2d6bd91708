// A trace name that designates the maze or the robots file, whatever its spelling or the link
// that leads there: the real program leaves both files as they were, byte for byte, and ends as
// for any trace that cannot be created.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using essai::deroule;
using essai::dossier_temporaire;
using essai::pty;
using essai::sans_cr;

// Sorted because directory_iterator gives entries in no specified order, while the lists taken
// before and after the run are compared element by element.
std::vector<std::string> contenu_du_dossier(const dossier_temporaire& dossier) {
  std::vector<std::string> noms;
  for (const auto& e : fs::directory_iterator(dossier.chemin()))
    noms.push_back(e.path().filename().string());
  std::sort(noms.begin(), noms.end());
  return noms;
}

struct cas_trace {
  // Becomes the suffix of the test's name, so it holds only letters, digits and underscores and
  // differs from row to row, as GoogleTest requires.
  const char* nom;
  std::string saisie;  // the trace name typed; "@" stands for the test folder
  // Left empty where the two input files are enough; calling an empty std::function throws, so the
  // test checks it first.
  std::function<void(const dossier_temporaire&)> prepare = {};
};

class trace_sur_une_entree : public testing::TestWithParam<cas_trace> {};

TEST_P(trace_sur_une_entree, laisse_les_fichiers_intacts_et_termine_le_programme) {
  const cas_trace& c = GetParam();
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  if (c.prepare) c.prepare(dossier);
  std::string saisie = c.saisie;
  // The folder's path is known only at run time: "@/robots.txt" becomes that path followed by
  // "/robots.txt".
  if (saisie.starts_with("@")) saisie.replace(0, 1, dossier.chemin());
  // Taken after prepare, so that a link set up by the case counts as already there, and before the
  // program starts.
  const std::vector<std::string> avant = contenu_du_dossier(dossier);

  pty p(pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}});
  // Two bare ENTERs keep the default lab.txt and robots.txt, "o" answers the question that
  // follows, and the last reply is the trace name under test.
  ASSERT_TRUE(
      deroule(p, {{" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "o\n"}, {" > ", saisie + "\n"}}));
  ASSERT_TRUE(p.attendre(" Appuyez sur la touche ENTER pour quitter le jeu")) << p.ecran();
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin << "\n" << p.ecran();
  // The name is matched exactly as typed, so "lab.txt   " needs its three blanks on the screen.
  // ends_with also rules out any output after the final prompt.
  EXPECT_TRUE(sans_cr(p.ecran()).ends_with(
      " Entrez le nom du fichier de tracage (defaut=trace.txt) :\n > " + saisie +
      "\n"
      " Erreur :  Impossible de creer le fichier de trace\n"
      " Appuyez sur la touche ENTER pour quitter le jeu\n\n"))
      << p.ecran();
  EXPECT_EQ(dossier.lit("lab.txt"), essai::lab_une_piece);
  EXPECT_EQ(dossier.lit("robots.txt"), essai::robots_seul);
  // Nothing created, nothing deleted, links left as they were.
  EXPECT_EQ(contenu_du_dossier(dossier), avant);
  // Only the symbolic-link case has this entry. The list of names would not show a link replaced
  // by a regular file, whereas is_symlink examines the entry without following it.
  if (dossier.existe("lien.txt")) {
    EXPECT_TRUE(fs::is_symlink(dossier.fichier("lien.txt")));
  }
  EXPECT_EQ((p.modes().c_lflag & (ICANON | ECHO)), static_cast<tcflag_t>(ICANON | ECHO));
}

INSTANTIATE_TEST_SUITE_P(tableau, trace_sur_une_entree,
                         testing::Values(cas_trace{"le_nom_du_labyrinthe", "lab.txt"},
                                         cas_trace{"le_nom_des_robots", "robots.txt"},
                                         cas_trace{"un_autre_chemin", "./lab.txt"},
                                         cas_trace{"un_chemin_absolu", "@/robots.txt"},
                                         cas_trace{"des_blancs_apres_le_nom", "lab.txt   "},
                                         cas_trace{"un_lien_symbolique", "lien.txt",
                                                   [](const dossier_temporaire& d) {
                                                     // A relative target is resolved from the link's own
                                                     // folder, so this reaches the test's lab.txt.
                                                     fs::create_symlink("lab.txt",
                                                                        d.fichier("lien.txt"));
                                                   }},
                                         cas_trace{"un_lien_dur", "dur.txt",
                                                   [](const dossier_temporaire& d) {
                                                     // Unlike a symbolic link's target, the first path
                                                     // here is resolved from the test process's current
                                                     // folder, so it has to be the full one.
                                                     fs::create_hard_link(d.fichier("robots.txt"),
                                                                          d.fichier("dur.txt"));
                                                   }}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
