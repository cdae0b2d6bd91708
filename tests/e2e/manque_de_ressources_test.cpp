// The real program short of resources, or given files that declare far more than they hold: it
// ends in order, with its messages, its exit status and the terminal as it found it, and a
// declared count costs no memory before its lines are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/autre_utilisateur.hpp"
#include "common/dossier_temporaire.hpp"
#include "common/fichiers_generes.hpp"
#include "common/place_pour_threads.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::deroule;
using essai::dossier_temporaire;
using essai::entete;
using essai::etape;
using essai::pty;
using essai::sans_cr;

const std::string appuyez = " Appuyez sur la touche ENTER pour quitter le jeu";
const std::string memoire = "Erreur :  Memoire insuffisante!";

bool mode_ligne(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

// Each thread's stack takes a quarter of a gigabyte, so the address space left decides exactly
// how many threads the engine gets.
pty lance(const dossier_temporaire& dossier) {
  return pty(pty::programme{TOLVEK_BINAIRE,
                            dossier.chemin(),
                            {"SDL_VIDEODRIVER=dummy"},
                            {},
                            {{RLIMIT_STACK, essai::pile_de_thread}}});
}

// Room for 7 threads: the four named ones and three robots get created and wait; the fourth
// robot's thread cannot be created.
TEST(manque_de_ressources, un_thread_impossible_a_creer_termine_le_programme_en_ordre) {
  constexpr int cote = 12;
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::labyrinthe_ouvert(entete(8), cote));
  dossier.ecrit("robots.txt", essai::robots_en_rangs(entete(8), cote, 40, 2));
  pty p = lance(dossier);
  std::vector<etape> etapes = {{" > ", "\n"},       {" > ", "\n"},       {"(o/n) ? ", "o\n"},
                               {" > ", "\n"},       {"(o/n) ? ", "n\n"}, {"(o/n) ? ", "n\n"},
                               {"AVANCE ? ", "o\n"}};
  for (int genre = 2; genre <= 6; ++genre) etapes.push_back({" ? ", "o\n"});
  ASSERT_TRUE(deroule(p, etapes));
  ASSERT_TRUE(p.attendre("EST_DETRUIT ? ")) << p.ecran();
  // The program waits for this answer: its address space is what set-up needed.
  essai::place_pour_threads(p.pid(), 7);
  p.ecrire("o\n");
  ASSERT_TRUE(p.attendre(appuyez)) << p.ecran();
  EXPECT_FALSE(p.attendre_fin(200ms).has_value()) << "n'attend pas ENTER";
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_TRUE(fin->sorti()) << *fin << "\n" << p.ecran();
  EXPECT_EQ(fin->code(), 1) << p.ecran();
  const std::string ecran = sans_cr(p.ecran());
  // The limit reached is named on the next line, with its value in KiB.
  const std::string debut =
      " message EST_DETRUIT ? o\n" + memoire + "\n           (limite atteinte : RLIMIT_AS, ";
  const std::string fin_ecran = " Ko d'espace d'adresses, ulimit -v)\n" + appuyez + "\n\n";
  const std::size_t limite = ecran.rfind(debut);
  ASSERT_NE(limite, std::string::npos) << ecran;
  const std::string valeur = ecran.substr(limite + debut.size());
  EXPECT_TRUE(valeur.ends_with(fin_ecran)) << ecran;
  EXPECT_GT(valeur.size(), fin_ecran.size());
  EXPECT_EQ(valeur.substr(0, valeur.size() - fin_ecran.size()).find_first_not_of("0123456789"),
            std::string::npos)
      << ecran;
  EXPECT_EQ(ecran.find("Exception"), std::string::npos) << ecran;
  EXPECT_EQ(dossier.lit("trace.txt"),
            essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", essai::aujourd_hui()));
  EXPECT_TRUE(mode_ligne(p.modes()));
}

// Answers from a pipe are not echoed: the program's own prompt is still open when the memory runs
// out, and the message starts a line of its own.
TEST(manque_de_ressources, sans_echo_le_message_de_memoire_commence_sa_ligne) {
  dossier_temporaire dossier;
  std::filesystem::copy_file(std::string(TOLVEK_SOURCES) + "/tests/formats/fixtures/lab_geant.txt",
                             dossier.fichier("lab.txt"));
  dossier.ecrit("robots.txt", essai::robots_seul);
  int tube[2];
  ASSERT_EQ(::pipe2(tube, O_CLOEXEC), 0);
  const std::string reponses = "\n\nn\n\n";
  ASSERT_EQ(::write(tube[1], reponses.data(), reponses.size()),
            static_cast<ssize_t>(reponses.size()));
  ::close(tube[1]);
  const int entree = tube[0];
  pty p(
      [entree] {
        if (::dup2(entree, STDIN_FILENO) < 0) return 126;
        ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, static_cast<char*>(nullptr));
        return 127;
      },
      dossier.chemin(), {"SDL_VIDEODRIVER=dummy"});
  ::close(entree);
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 1) << *fin << "\n" << p.ecran();
  const std::string ecran = sans_cr(p.ecran());
  EXPECT_TRUE(ecran.ends_with("(o/n) ? \n" + memoire + "\n" + appuyez + "\n")) << ecran;
}

// The tasks of user `uid` in the whole system: what RLIMIT_NPROC counts.
long taches_de(uid_t uid) {
  long n = 0;
  for (const auto& entree : std::filesystem::directory_iterator("/proc")) {
    const std::string nom = entree.path().filename().string();
    if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entree.path() / "status");
    bool sien = false;
    for (std::string ligne; std::getline(status, ligne);) {
      if (ligne.starts_with("Uid:")) sien = std::stol(ligne.substr(4)) == static_cast<long>(uid);
      if (sien && ligne.starts_with("Threads:")) n += std::stol(ligne.substr(8));
    }
  }
  return n;
}

// The robots' threads outnumber what RLIMIT_NPROC leaves: the lack of memory, then the limit by
// its name. Root is never held by RLIMIT_NPROC, so root runs the game as nobody.
TEST(manque_de_ressources, la_limite_de_taches_par_utilisateur_est_nommee) {
  constexpr int cote = 12;
  constexpr long place = 20;
  dossier_temporaire dossier;
  std::filesystem::permissions(dossier.chemin(), std::filesystem::perms::owner_all |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::group_exec |
                                                     std::filesystem::perms::others_read |
                                                     std::filesystem::perms::others_exec);
  dossier.ecrit("lab.txt", essai::labyrinthe_ouvert(entete(8), cote));
  dossier.ecrit("robots.txt", essai::robots_en_rangs(entete(8), cote, 40, 2));
  pty::programme jeu{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}};
  uid_t uid = ::getuid();
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "pas d'utilisateur nobody pour y echapper a root";
    uid = nobody->pw_uid;
    jeu.utilisateur = nobody->pw_uid;
    jeu.groupe = nobody->pw_gid;
    // The build may lie where nobody cannot go; the test's folder is open to all.
    jeu.chemin = essai::copie_pour_tous(TOLVEK_BINAIRE, dossier.chemin());
    const std::string raison = essai::pourquoi_inaccessible(nobody->pw_uid, nobody->pw_gid,
                                                            {dossier.chemin()}, jeu.chemin);
    if (!raison.empty()) GTEST_SKIP() << "nobody ne peut pas lancer le jeu : " << raison;
  }
  const long limite = taches_de(uid) + place;
  jeu.limites.push_back({RLIMIT_NPROC, static_cast<rlim_t>(limite)});
  pty p(jeu);
  std::vector<etape> etapes = {
      {" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "n\n"}, {"(o/n) ? ", "n\n"}, {"(o/n) ? ", "n\n"}};
  for (int genre = 0; genre < 7; ++genre) etapes.push_back({" ? ", "o\n"});
  ASSERT_TRUE(deroule(p, etapes));
  ASSERT_TRUE(p.attendre(appuyez)) << p.ecran();
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin << "\n" << p.ecran();
  const std::string ecran = sans_cr(p.ecran());
  EXPECT_TRUE(ecran.ends_with(
      " message EST_DETRUIT ? o\n" + memoire + "\n           (limite atteinte : RLIMIT_NPROC, " +
      std::to_string(limite) + " taches par utilisateur, ulimit -u)\n" + appuyez + "\n\n"))
      << ecran;
  EXPECT_TRUE(mode_ligne(p.modes()));
}

// The replay short of address space: its window's thread cannot be created, which it says as the
// game does.
TEST(manque_de_ressources, le_rejeu_sans_place_pour_sa_fenetre_manque_de_memoire) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve far more than 30 MB of address space before main";
#endif
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", essai::trace_entete() + essai::trace_options() + essai::trace_tour(1) +
                                 essai::trace_robot("Solo", 1, 1, 2, 2, " a tourne a droite"));
  pty p(pty::programme{TOLVEK_BINAIRE,
                       dossier.chemin(),
                       {"SDL_VIDEODRIVER=dummy"},
                       {"--rejouer", "trace.txt"},
                       {{RLIMIT_AS, rlim_t{30} << 20}}});
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin << "\n" << p.ecran();
  EXPECT_TRUE(
      sans_cr(p.ecran()).ends_with(memoire +
                                   "\n           (limite atteinte : RLIMIT_AS, 30720 Ko d'espace "
                                   "d'adresses, ulimit -v)\n"))
      << p.ecran();
  EXPECT_TRUE(mode_ligne(p.modes()));
}

struct cas_declare {
  const char* nom;
  std::string labyrinthe;
  std::string robots;
  std::string fin_ecran;  // the message, then the ENTER line
};

void PrintTo(const cas_declare& c, std::ostream* os) { *os << c.nom; }

class compte_declare : public testing::TestWithParam<cas_declare> {};

// Far more declared than the file holds: the file's own message, with the memory of a small
// game.
TEST_P(compte_declare, coute_ce_que_le_fichier_contient) {
  const cas_declare& c = GetParam();
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", c.labyrinthe);
  dossier.ecrit("robots.txt", c.robots);
  pty p = lance(dossier);
  ASSERT_TRUE(deroule(p, {{" > ", "\n"}, {" > ", "\n"}, {"(o/n) ? ", "n\n"}}));
  ASSERT_TRUE(p.attendre(appuyez)) << p.ecran();
  p.ecrire("\n");
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_EQ(fin->code(), 1) << *fin << "\n" << p.ecran();
  const std::string ecran = sans_cr(p.ecran());
  EXPECT_TRUE(ecran.ends_with("(o/n) ? n\n" + c.fin_ecran + appuyez + "\n\n")) << ecran;
  RecordProperty("memoire_max_ko", std::to_string(fin->memoire_max_ko));
  EXPECT_LT(fin->memoire_max_ko, 50 * 1024);
  EXPECT_TRUE(mode_ligne(p.modes()));
}

const std::string equipes_incompletes = " Erreur :  Le fichier des robots n'est pas complet!\n";
const std::string robots_incomplets =
    " Erreur :  Le fichier des robots n'est pas complet,\n"
    "           il n'y a pas assez de robots decrits.\n";

INSTANTIATE_TEST_SUITE_P(
    tableau, compte_declare,
    testing::Values(cas_declare{"cent_millions_d_equipes", essai::lab_une_piece,
                                entete(8) + "1 100000000\n1\n", equipes_incompletes},
                    cas_declare{"deux_milliards_d_equipes", essai::lab_une_piece,
                                entete(8) + "1 2000000000\n", equipes_incompletes},
                    cas_declare{"dix_millions_de_robots", essai::lab_une_piece,
                                entete(8) + "10000000 1\n10000000\n2 2 50 10 3 1 Seul\n",
                                robots_incomplets},
                    cas_declare{"deux_milliards_de_robots", essai::lab_une_piece,
                                entete(8) + "2000000000 1\n2000000000\n", robots_incomplets},
                    // The maze's cells are one block of the declared size (128 MB here); its
                    // pages cost nothing until cells are read into them.
                    cas_declare{"seize_millions_de_cases", entete(8) + "4000 4000\n#####\n",
                                essai::robots_seul,
                                " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe ne\n"
                                "           comporte pas suffisament de caracteres par rapport\n"
                                "           a la taille specifiee en debut de fichier.\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
