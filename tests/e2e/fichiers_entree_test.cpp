// Input files the real program cannot use, in the game and in the replay: missing, a folder, no
// access, endless (/dev/zero), without line ends, a FIFO whose writer never writes, a terminal,
// or no file descriptor left. Each ends at once
// with its own message naming the file, the exit status of a file error and the terminal as it
// was; none makes the program wait or read for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek {
namespace {

using essai::deroule;
using essai::dossier_temporaire;
using essai::pty;
using essai::sans_cr;

const std::string blancs(11, ' ');
const std::string appuyez = " Appuyez sur la touche ENTER pour quitter le jeu\n";
const std::string sans_fin = blancs + "1048576 caracteres lus sans la donnee attendue\n";

// The texts of a missing file, kept from the dialogues.
std::string absent(const std::string& designation) {
  return " Erreur :  Le fichier " + designation + " n'existe pas ou le\n" + blancs +
         "disque est corrompu!\n";
}
std::string dossier_(const std::string& designation, const std::string& nom) {
  return " Erreur :  Le fichier " + designation + " est un dossier :\n" + blancs + nom + "\n";
}
std::string refuse(const std::string& designation, const std::string& nom,
                   const std::string& raison) {
  return " Erreur :  Le fichier " + designation + " ne peut pas etre ouvert :\n" + blancs + nom +
         "\n" + blancs + raison + "\n";
}
std::string abandon(const std::string& designation, const std::string& nom) {
  return " Erreur :  Lecture du fichier " + designation + " abandonnee :\n" + blancs + nom + "\n" +
         sans_fin;
}

std::string muet(const std::string& designation, const std::string& nom) {
  return " Erreur :  Lecture du fichier " + designation + " abandonnee :\n" + blancs + nom + "\n" +
         blancs + "rien a lire pendant 5 secondes\n";
}
std::string terminal(const std::string& designation, const std::string& nom) {
  return " Erreur :  Le fichier " + designation + " est un terminal :\n" + blancs + nom + "\n";
}

// The FIFO "tube" of the folder, held open by a writer that never writes, for the life of the
// object.
class tube_muet {
 public:
  explicit tube_muet(const dossier_temporaire& d) {
    const std::string chemin = d.fichier("tube");
    EXPECT_EQ(::mkfifo(chemin.c_str(), 0600), 0);
    ecrivain_ = ::open(chemin.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(ecrivain_, 0);
  }
  ~tube_muet() { ::close(ecrivain_); }
  tube_muet(const tube_muet&) = delete;
  tube_muet& operator=(const tube_muet&) = delete;

 private:
  int ecrivain_ = -1;
};

// The files of a case, made in the folder beside a good maze and robots file.
void prepare_fichiers(const dossier_temporaire& d) {
  d.ecrit("lab.txt", essai::lab_une_piece);
  d.ecrit("robots.txt", essai::robots_seul);
  std::filesystem::create_directory(d.fichier("dossier"));
  d.ecrit("ferme.txt", essai::robots_seul);
  ::chmod(d.fichier("ferme.txt").c_str(), 0);
  // Longer than any read may go without a line end, and a short one that simply ends.
  d.ecrit("une_ligne.txt", std::string(2 * 1048576, '#'));
  d.ecrit("courte.txt", "####");
}

// The lowest descriptor number the process does not use: what its next open would get.
int descripteur_libre(pid_t pid) {
  std::set<int> pris;
  for (const auto& f : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
    pris.insert(std::stoi(f.path().filename().string()));
  int libre = 0;
  while (pris.count(libre) != 0) ++libre;
  return libre;
}

enum class refus { labyrinthe, robots, lecture };  // where the program stops

struct cas_partie {
  const char* nom;
  refus quand;
  std::string labyrinthe;  // the names typed, the robots one unless the maze is refused
  std::string robots;
  std::string message;
  bool sauf_root = false;            // root opens any file whatever its permissions
  bool plus_de_descripteur = false;  // none left when the robots file is opened
};

void PrintTo(const cas_partie& c, std::ostream* os) { *os << c.nom; }

class fichier_inutilisable : public testing::TestWithParam<cas_partie> {};

TEST_P(fichier_inutilisable, la_partie_le_dit_et_se_termine) {
  const cas_partie& c = GetParam();
  if (c.sauf_root && ::geteuid() == 0) GTEST_SKIP() << "root lit tout fichier, droits ou non";
#if defined(__SANITIZE_ADDRESS__)
  if (c.plus_de_descripteur)
    GTEST_SKIP() << "the undefined-behaviour sanitizer of this build checks a type through a pipe "
                    "of its own, which it cannot open with no descriptor left";
#endif
  dossier_temporaire dossier;
  prepare_fichiers(dossier);
  const tube_muet tube(dossier);
  pty p(pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}});
  ASSERT_TRUE(deroule(p, {{" > ", c.labyrinthe + "\n"}}));
  if (c.quand != refus::labyrinthe) {
    ASSERT_TRUE(p.attendre(" > ")) << p.ecran();
    if (c.plus_de_descripteur) {
      // The maze file is open: the robots file would take the next descriptor.
      rlimit limite{};
      ASSERT_EQ(::prlimit(p.pid(), RLIMIT_NOFILE, nullptr, &limite), 0);
      limite.rlim_cur = static_cast<rlim_t>(descripteur_libre(p.pid()));
      ASSERT_EQ(::prlimit(p.pid(), RLIMIT_NOFILE, &limite, nullptr), 0);
    }
    p.ecrire(c.robots + "\n");
  }
  if (c.quand == refus::lecture) {
    ASSERT_TRUE(deroule(p, {{"(o/n) ? ", "n\n"}}));
  }
  ASSERT_TRUE(p.attendre(appuyez.substr(0, appuyez.size() - 1))) << p.ecran();
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin;
  const std::string ecran = sans_cr(p.ecran());
  EXPECT_TRUE(ecran.ends_with(c.message + appuyez + "\n")) << ecran;
  EXPECT_EQ(p.modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

const std::string taille_incorrecte =
    " Erreur :  La taille du labyrinthe est incorrecte\n"
    "           (dans le fichier du labyrinthe)\n";

INSTANTIATE_TEST_SUITE_P(
    tableau, fichier_inutilisable,
    testing::Values(cas_partie{"labyrinthe_absent", refus::labyrinthe, "absent.txt", "",
                               absent("du labyrinthe")},
                    cas_partie{"labyrinthe_dossier", refus::labyrinthe, "dossier", "",
                               dossier_("du labyrinthe", "dossier")},
                    cas_partie{"robots_dossier", refus::robots, "lab.txt", "dossier",
                               dossier_("des robots", "dossier")},
                    cas_partie{"robots_sans_droit", refus::robots, "lab.txt", "ferme.txt",
                               refuse("des robots", "ferme.txt", "Permission denied"), true},
                    cas_partie{"robots_sans_descripteur", refus::robots, "lab.txt", "robots.txt",
                               refuse("des robots", "robots.txt", "Too many open files"), false,
                               true},
                    cas_partie{"labyrinthe_sans_fin", refus::lecture, "/dev/zero", "robots.txt",
                               abandon("du labyrinthe", "/dev/zero")},
                    cas_partie{"robots_sans_fin", refus::lecture, "lab.txt", "/dev/zero",
                               abandon("des robots", "/dev/zero")},
                    cas_partie{"labyrinthe_sans_fin_de_ligne", refus::lecture, "une_ligne.txt",
                               "robots.txt", abandon("du labyrinthe", "une_ligne.txt")},
                    // A short file without line ends simply has fewer than 8 header lines.
                    cas_partie{"labyrinthe_court_sans_fin_de_ligne", refus::lecture, "courte.txt",
                               "robots.txt", taille_incorrecte},
                    cas_partie{"labyrinthe_tube_muet", refus::lecture, "tube", "robots.txt",
                               muet("du labyrinthe", "tube")},
                    cas_partie{"robots_tube_muet", refus::lecture, "lab.txt", "tube",
                               muet("des robots", "tube")},
                    // The program's own terminal, which the dialogue reads too.
                    cas_partie{"labyrinthe_terminal", refus::labyrinthe, "/dev/tty", "",
                               terminal("du labyrinthe", "/dev/tty")},
                    cas_partie{"robots_terminal", refus::robots, "lab.txt", "/dev/tty",
                               terminal("des robots", "/dev/tty")}),
    [](const auto& info) { return std::string(info.param.nom); });

struct cas_rejeu {
  const char* nom;
  std::string trace;       // the name given on the command line
  std::string labyrinthe;  // the names the trace's header gives
  std::string robots;
  std::string message;
  std::vector<std::string> options = {};  // after the trace's name
};

void PrintTo(const cas_rejeu& c, std::ostream* os) { *os << c.nom; }

class fichier_inutilisable_au_rejeu : public testing::TestWithParam<cas_rejeu> {};

TEST_P(fichier_inutilisable_au_rejeu, le_rejeu_le_dit_et_se_termine) {
  const cas_rejeu& c = GetParam();
  dossier_temporaire dossier;
  prepare_fichiers(dossier);
  const tube_muet tube(dossier);
  dossier.ecrit("trace.txt", essai::trace_entete(c.labyrinthe, c.robots) + essai::trace_options());
  std::vector<std::string> arguments = {"--rejouer", c.trace, "--images", "images"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  pty p(pty::programme{
      TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, std::move(arguments)});
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin;
  EXPECT_EQ(sans_cr(p.ecran()), c.message);
  EXPECT_FALSE(dossier.existe("images"));
}

INSTANTIATE_TEST_SUITE_P(
    tableau, fichier_inutilisable_au_rejeu,
    testing::Values(cas_rejeu{"trace_dossier", "dossier", "lab.txt", "robots.txt",
                              dossier_("de tracage", "dossier")},
                    cas_rejeu{"labyrinthe_dossier", "trace.txt", "dossier", "robots.txt",
                              dossier_("du labyrinthe", "dossier")},
                    cas_rejeu{"labyrinthe_sans_fin", "trace.txt", "/dev/zero", "robots.txt",
                              abandon("du labyrinthe", "/dev/zero")},
                    cas_rejeu{"robots_sans_fin", "trace.txt", "lab.txt", "/dev/zero",
                              abandon("des robots", "/dev/zero")},
                    cas_rejeu{"labyrinthe_sans_fin_de_ligne", "trace.txt", "une_ligne.txt",
                              "robots.txt", abandon("du labyrinthe", "une_ligne.txt")},
                    cas_rejeu{"labyrinthe_tube_muet", "trace.txt", "tube", "robots.txt",
                              muet("du labyrinthe", "tube")},
                    cas_rejeu{"robots_tube_muet", "trace.txt", "lab.txt", "tube",
                              muet("des robots", "tube")},
                    cas_rejeu{"option_labyrinthe_tube_muet",
                              "trace.txt",
                              "lab.txt",
                              "robots.txt",
                              muet("du labyrinthe", "tube"),
                              {"--labyrinthe", "tube"}},
                    cas_rejeu{"option_robots_tube_muet",
                              "trace.txt",
                              "lab.txt",
                              "robots.txt",
                              muet("des robots", "tube"),
                              {"--robots", "tube"}},
                    // A trace is read more than once: a pipe cannot be, and is not waited for.
                    cas_rejeu{"trace_tube_muet", "tube", "lab.txt", "robots.txt",
                              " Erreur :  Le rejeu s'est arrete sur une erreur :\n" + blancs +
                                  "le fichier de tracage ne peut pas etre relu\n"},
                    cas_rejeu{"trace_terminal", "/dev/tty", "lab.txt", "robots.txt",
                              terminal("de tracage", "/dev/tty")},
                    cas_rejeu{"labyrinthe_terminal", "trace.txt", "/dev/tty", "robots.txt",
                              terminal("du labyrinthe", "/dev/tty")},
                    cas_rejeu{"option_robots_terminal",
                              "trace.txt",
                              "lab.txt",
                              "robots.txt",
                              terminal("des robots", "/dev/tty"),
                              {"--robots", "/dev/tty"}}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
