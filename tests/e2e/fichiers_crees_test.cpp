// The files the real program creates, and what is left of them when things go wrong: a link
// planted at any name it writes (the final names and the temporary ones) is never followed; a
// replay stopped by Ctrl-C, SIGTERM or a file-size limit leaves no partial picture or animation;
// a file-size limit, with SIGXFSZ at its default or ignored, is met as a full disk (the full
// disk's message and status, the trace cut back to a whole line, the results to a whole game);
// and the smaller refusals of a series and of --ecraser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/trace_solo.hpp"
#include "fixtures/lit_png.hpp"
#include "fixtures/trace_synthetique.hpp"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

constexpr int montage_impossible = 125;
const std::string victime_intacte = "a ne pas toucher\n";

// How the program is run: in `dossier`, standard input from /dev/null, its outputs into the files
// `sortie` and `erreurs` of the folder.
struct lancement {
  strings arguments;
  std::optional<rlim_t> limite{};  // RLIMIT_FSIZE
  bool sigxfsz_ignore = false;
  std::optional<std::size_t> tmpfs{};  // `disque/` a tmpfs of this size, in a namespace of its own
};

void redirige(const std::string& nom, int descripteur) {
  const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::dup2(fd, descripteur) < 0) ::_exit(122);
}

// Copies what comes from the two pipes into the files `sortie` and `erreurs` until both end.
void recopie(int sortie, int erreurs) {
  const int fichiers[2] = {::open("sortie", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644),
                           ::open("erreurs", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
  pollfd tubes[2] = {{sortie, POLLIN, 0}, {erreurs, POLLIN, 0}};
  for (int ouverts = 2; ouverts > 0;) {
    if (::poll(tubes, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (tubes[i].fd < 0 || tubes[i].revents == 0) continue;
      char tampon[4096];
      const ssize_t n = ::read(tubes[i].fd, tampon, sizeof tampon);
      if (n > 0 && ::write(fichiers[i], tampon, static_cast<std::size_t>(n)) != n) return;
      if (n <= 0) {
        ::close(tubes[i].fd);
        tubes[i].fd = -1;
        --ouverts;
      }
    }
  }
}

// Starts the program; returns its pid. With a limit or a disk of its own, the pid is that of a
// process between, which ends as the program does (its status, or 128 + the signal that killed
// it): the limit must not reach the files the outputs are kept in, nor the disk outlive the
// program.
pid_t demarre(const essai::dossier_temporaire& dossier, const lancement& l) {
  std::vector<std::string> args{TOLVEK_BINAIRE};
  args.insert(args.end(), l.arguments.begin(), l.arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dossier.chemin().c_str()) != 0) ::_exit(121);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  const int nul = ::open("/dev/null", O_RDONLY);
  if (nul < 0 || ::dup2(nul, STDIN_FILENO) < 0) ::_exit(122);
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
  const auto lance = [&] {
    if (l.limite) {
      const rlimit r{*l.limite, *l.limite};
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(123);
    }
    ::signal(SIGXFSZ, l.sigxfsz_ignore ? SIG_IGN : SIG_DFL);
    ::execv(TOLVEK_BINAIRE, argv.data());
    ::_exit(127);
  };
  if (!l.limite && !l.tmpfs) {
    redirige("sortie", STDOUT_FILENO);
    redirige("erreurs", STDERR_FILENO);
    lance();
  }
  if (l.tmpfs) {
    const std::string options = "size=" + std::to_string(*l.tmpfs);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tolvek", "disque", "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      redirige("erreurs", STDERR_FILENO);
      std::fprintf(stderr, "montage impossible : %s\n", std::strerror(errno));
      ::_exit(montage_impossible);
    }
  }
  int sortie[2], erreurs[2];
  if (::pipe2(sortie, O_CLOEXEC) != 0 || ::pipe2(erreurs, O_CLOEXEC) != 0) ::_exit(124);
  const pid_t jeu = ::fork();
  if (jeu == 0) {
    if (::dup2(sortie[1], STDOUT_FILENO) < 0 || ::dup2(erreurs[1], STDERR_FILENO) < 0) ::_exit(122);
    lance();
  }
  ::close(sortie[1]);
  ::close(erreurs[1]);
  recopie(sortie[0], erreurs[0]);
  int statut = 0;
  while (::waitpid(jeu, &statut, 0) < 0 && errno == EINTR) {
  }
  std::error_code erreur;
  if (l.tmpfs) fs::copy("disque", "copie", fs::copy_options::recursive, erreur);
  ::_exit(WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut));
}

int attend(pid_t pid) {
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  return statut;
}

// "statut N" or "signal S", for the messages.
std::string dit(int statut) {
  return WIFEXITED(statut) ? "statut " + std::to_string(WEXITSTATUS(statut))
                           : "signal " + std::to_string(WTERMSIG(statut));
}

bool sorti_avec(int statut, int code) { return WIFEXITED(statut) && WEXITSTATUS(statut) == code; }

int execute(const essai::dossier_temporaire& dossier, const lancement& l) {
  return attend(demarre(dossier, l));
}

std::set<std::string> contenu(const std::string& dossier) {
  std::set<std::string> noms;
  std::error_code erreur;
  for (fs::directory_iterator i(dossier, erreur), fin; !erreur && i != fin; i.increment(erreur))
    noms.insert(i->path().filename().string());
  return noms;
}

strings lignes(const std::string& texte) {
  strings l;
  std::istringstream flot(texte);
  for (std::string ligne; std::getline(flot, ligne);) l.push_back(ligne);
  return l;
}

// ---------------------------------------------------------------------------------------------
// A link planted at a name the program writes, leading to `victime.txt` (or to nothing): the
// file it leads to is never written, a dangling one never made.

struct lien_plante {
  const char* nom;
  std::string lien;  // where the link is planted, in the test's folder
  std::string cible;
  bool physique;  // a hard link rather than a symbolic one
  strings arguments;
  int statut;
  std::string erreurs;  // found in the outputs
};

void PrintTo(const lien_plante& c, std::ostream* os) { *os << c.nom; }

class liens_plantes : public testing::TestWithParam<lien_plante> {};

TEST_P(liens_plantes, rien_n_est_ecrit_au_travers) {
  const lien_plante& c = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", essai::trace_de_solo(5));
  dossier.ecrit("victime.txt", victime_intacte);
  fs::create_directory(dossier.fichier("images"));
  if (c.physique)
    fs::create_hard_link(dossier.fichier(c.cible), dossier.fichier(c.lien));
  else
    fs::create_symlink(fs::absolute(dossier.fichier(c.cible)), dossier.fichier(c.lien));

  const int statut = execute(dossier, {c.arguments});
  const std::string sorties = dossier.lit("sortie") + dossier.lit("erreurs");
  EXPECT_TRUE(sorti_avec(statut, c.statut)) << dit(statut) << "\n" << sorties;
  EXPECT_NE(sorties.find(c.erreurs), std::string::npos) << sorties;
  EXPECT_EQ(dossier.lit("victime.txt"), victime_intacte);
  EXPECT_FALSE(dossier.existe("absent.txt"));
  // The link planted is still there, as it was, unless it was an old picture's name.
  if (!c.physique) {
    EXPECT_TRUE(fs::is_symlink(dossier.fichier(c.lien))) << c.lien;
  }
  // Nothing hidden left beside: no temporary name, no private folder.
  for (const std::string& d : {dossier.chemin(), dossier.fichier("images")})
    for (const std::string& nom : contenu(d))
      EXPECT_TRUE(nom[0] != '.' || d + "/" + nom == dossier.fichier(c.lien)) << d << "/" << nom;
}

const strings partie = {"--partie", "lab.txt", "robots.txt", "--sans-fenetre"};

strings avec(strings a, const strings& plus) {
  a.insert(a.end(), plus.begin(), plus.end());
  return a;
}

const std::string refus_lien = "c'est un lien vers un autre fichier\n";

INSTANTIATE_TEST_SUITE_P(
    noms, liens_plantes,
    testing::Values(lien_plante{"temporaire_d_une_image",
                                "images/.tour_00000.png.partiel",
                                "victime.txt",
                                false,
                                {"--rejouer", "trace.txt", "--images", "images"},
                                0,
                                " 7 images ecrites dans images\n"},
                    lien_plante{"temporaire_de_l_animation",
                                ".rejeu.gif.partiel",
                                "victime.txt",
                                false,
                                {"--rejouer", "trace.txt", "--animation", "rejeu.gif"},
                                0,
                                ""},
                    lien_plante{"animation",
                                "rejeu.gif",
                                "victime.txt",
                                false,
                                {"--rejouer", "trace.txt", "--animation", "rejeu.gif"},
                                1,
                                " Erreur :  L'animation ne peut pas etre ecrite :\n"
                                "           rejeu.gif : " +
                                    refus_lien},
                    lien_plante{"trace_d_une_partie", "t.txt", "victime.txt", false,
                                avec(partie, {"--trace", "t.txt"}), 1,
                                " Erreur :  Impossible de creer le fichier de trace t.txt\n"
                                "           " +
                                    refus_lien},
                    lien_plante{"trace_sans_cible", "t.txt", "absent.txt", false,
                                avec(partie, {"--trace", "t.txt"}), 1,
                                " Erreur :  Impossible de creer le fichier de trace t.txt\n"},
                    lien_plante{"trace_d_une_partie_de_la_serie", "t-2.txt", "victime.txt", false,
                                avec(partie, {"--parties", "3", "--trace", "t.txt"}), 1,
                                " Erreur :  Impossible de creer le fichier de trace t-2.txt\n"
                                "           " +
                                    refus_lien},
                    lien_plante{"trace_par_un_lien_physique", "t-3.txt", "victime.txt", true,
                                avec(partie, {"--parties", "3", "--trace", "t.txt"}), 1,
                                " Erreur :  Impossible de creer le fichier de trace t-3.txt\n"
                                "           " +
                                    refus_lien},
                    lien_plante{"resultats", "r.csv", "victime.txt", false,
                                avec(partie, {"--parties", "2", "--resultats", "r.csv"}), 1,
                                " Erreur :  Impossible de creer le fichier de resultats r.csv\n"
                                "           " +
                                    refus_lien},
                    lien_plante{"resultats_par_un_lien_physique", "r.csv", "victime.txt", true,
                                avec(partie, {"--resultats", "r.csv"}), 1,
                                " Erreur :  Impossible de creer le fichier de resultats r.csv\n"
                                "           " +
                                    refus_lien}),
    [](const testing::TestParamInfo<lien_plante>& info) { return std::string(info.param.nom); });

// A link to a device is what the user meant: the trace goes there as before.
TEST(liens_plantes_vers_un_peripherique, sont_suivis) {
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  fs::create_symlink("/dev/null", dossier.fichier("t.txt"));
  const int statut = execute(dossier, {avec(partie, {"--trace", "t.txt"})});
  EXPECT_TRUE(sorti_avec(statut, 0)) << dit(statut) << "\n" << dossier.lit("erreurs");
  EXPECT_TRUE(fs::is_symlink(dossier.fichier("t.txt")));
}

// ---------------------------------------------------------------------------------------------
// A replay into pictures or an animation, stopped by a signal or by a file-size limit: no
// partial or hidden file is left, only whole pictures.

// Waits for the first event of `masque` in `dossier` whose name passes `voulu`.
template <typename F>
bool attend_evenement(int notes, F voulu) {
  alignas(inotify_event) char tampon[4096];
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limite) {
    pollfd p{notes, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    const ssize_t n = ::read(notes, tampon, sizeof tampon);
    for (char* q = tampon; n > 0 && q < tampon + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(q);
      if (e->len > 0 && voulu(std::string(e->name))) return true;
      q += sizeof(inotify_event) + e->len;
    }
  }
  return false;
}

// What a replay must leave in its folder: whole pictures under their names, nothing else.
void seulement_des_images_entieres(const essai::dossier_temporaire& dossier,
                                   const std::string& images) {
  for (const std::string& nom : contenu(dossier.fichier(images))) {
    EXPECT_TRUE(nom.starts_with("tour_") && nom.ends_with(".png")) << nom;
    EXPECT_NO_THROW(essai::lit_png(dossier.fichier(images + "/" + nom))) << nom;
  }
}

struct arret_rejeu {
  const char* nom;
  bool animation;
  int signal;  // 0: a file-size limit instead
  bool sigxfsz_ignore = false;
};

void PrintTo(const arret_rejeu& c, std::ostream* os) { *os << c.nom; }

class rejeu_arrete : public testing::TestWithParam<arret_rejeu> {};

TEST_P(rejeu_arrete, ne_laisse_aucun_fichier_partiel) {
  const arret_rejeu& c = GetParam();
  essai::dossier_temporaire dossier;
  const essai::partie_synthetique jeu = essai::partie_synthetique_de(40, 4, 1500);
  dossier.ecrit("lab.txt", jeu.labyrinthe);
  dossier.ecrit("robots.txt", jeu.robots);
  dossier.ecrit("trace.txt", jeu.trace);
  fs::create_directory(dossier.fichier("sortie_rejeu"));
  const std::string cible = c.animation ? "sortie_rejeu/rejeu.gif" : "sortie_rejeu/images";
  if (!c.animation) fs::create_directory(dossier.fichier(cible));
  const std::string surveille = dossier.fichier(c.animation ? "sortie_rejeu" : cible);
  const int notes = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(notes, 0);
  ASSERT_GE(::inotify_add_watch(notes, surveille.c_str(), IN_CREATE | IN_MOVED_TO), 0);

  lancement l{{"--rejouer", "trace.txt", c.animation ? "--animation" : "--images", cible}};
  if (c.signal == 0) {
    // Smaller than any picture or animation: the first write that crosses it fails.
    l.limite = 100;
    l.sigxfsz_ignore = c.sigxfsz_ignore;
  }
  const pid_t pid = demarre(dossier, l);
  if (c.signal != 0) {
    // Once a file is being written: the animation's (hidden) first name, or the first picture
    // published, when the next ones are on their way.
    const bool vu = attend_evenement(notes, [&](const std::string& nom) {
      return c.animation ? nom.starts_with(".") : nom.starts_with("tour_");
    });
    EXPECT_TRUE(vu) << "rien d'ecrit";
    ::kill(pid, c.signal);
  }
  ::close(notes);
  const int statut = attend(pid);
  const std::string erreurs = dossier.lit("erreurs");
  if (c.signal != 0) {
    EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == c.signal) << dit(statut) << erreurs;
  } else {
    EXPECT_TRUE(sorti_avec(statut, 1)) << dit(statut) << "\n" << erreurs;
    const std::string message = c.animation
                                    ? " Erreur :  L'animation ne peut pas etre ecrite :\n"
                                    : " Erreur :  Les images ne peuvent pas etre ecrites :\n";
    EXPECT_EQ(erreurs.rfind(message, 0), 0u) << erreurs;
    EXPECT_NE(erreurs.find("File too large"), std::string::npos) << erreurs;
  }
  if (c.animation)
    EXPECT_EQ(contenu(dossier.fichier("sortie_rejeu")), std::set<std::string>{}) << erreurs;
  else
    EXPECT_EQ(contenu(dossier.fichier("sortie_rejeu")), std::set<std::string>{"images"});
  if (!c.animation) seulement_des_images_entieres(dossier, cible);
}

INSTANTIATE_TEST_SUITE_P(
    cas, rejeu_arrete,
    testing::Values(arret_rejeu{"animation_sigint", true, SIGINT},
                    arret_rejeu{"animation_sigterm", true, SIGTERM},
                    arret_rejeu{"animation_limite_sigxfsz_par_defaut", true, 0},
                    arret_rejeu{"animation_limite_sigxfsz_ignore", true, 0, true},
                    arret_rejeu{"images_sigint", false, SIGINT},
                    arret_rejeu{"images_sigterm", false, SIGTERM},
                    arret_rejeu{"images_limite_sigxfsz_par_defaut", false, 0},
                    arret_rejeu{"images_limite_sigxfsz_ignore", false, 0, true}),
    [](const testing::TestParamInfo<arret_rejeu>& info) { return std::string(info.param.nom); });

// ---------------------------------------------------------------------------------------------
// The results file of a series that cannot hold every game: a file-size limit (SIGXFSZ at its
// default or ignored) or a full small disk. It keeps whole games only, the summary says which are
// missing, and the status is that of an incomplete file.

constexpr int statut_incomplet = 4;

struct resultats_pleins {
  const char* nom;
  std::optional<rlim_t> limite;
  bool sigxfsz_ignore;
  std::optional<std::size_t> tmpfs;
};

void PrintTo(const resultats_pleins& c, std::ostream* os) { *os << c.nom; }

class resultats_sans_place : public testing::TestWithParam<resultats_pleins> {};

TEST_P(resultats_sans_place, des_parties_entieres_et_le_bilan_dit_ce_qui_manque) {
  const resultats_pleins& c = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_couloir);
  dossier.ecrit("robots.txt", essai::robots_duel);
  fs::create_directory(dossier.fichier("disque"));
  const std::string nom = c.tmpfs ? "disque/r.csv" : "r.csv";
  const int statut =
      execute(dossier, {avec(partie, {"--parties", "400", "--parallele", "2", "--resultats", nom}),
                        c.limite, c.sigxfsz_ignore, c.tmpfs});
  const std::string erreurs = dossier.lit("erreurs");
  if (c.tmpfs && sorti_avec(statut, montage_impossible)) GTEST_SKIP() << erreurs;
  EXPECT_TRUE(sorti_avec(statut, statut_incomplet)) << dit(statut) << "\n" << erreurs;
  EXPECT_NE(erreurs.find(" Erreur :  Impossible d'ecrire le fichier de resultats\n"),
            std::string::npos)
      << erreurs;

  const std::string csv = dossier.lit(c.tmpfs ? "copie/r.csv" : "r.csv");
  ASSERT_TRUE(csv.ends_with("\r\n")) << csv.substr(csv.size() > 200 ? csv.size() - 200 : 0);
  const strings rangs = lignes(csv);
  ASSERT_GE(rangs.size(), 3u) << csv;
  // The header, then each game's two rows together: team 1's, then team 2's.
  EXPECT_EQ(rangs.size() % 2, 1u) << csv;
  std::set<std::string> dans_le_fichier;
  for (std::size_t i = 1; i + 1 < rangs.size(); i += 2) {
    const std::string partie = rangs[i].substr(0, rangs[i].find(','));
    EXPECT_TRUE(rangs[i].starts_with(partie + ",") &&
                rangs[i].find(",1,Equipe 1,") != std::string::npos)
        << rangs[i];
    EXPECT_TRUE(rangs[i + 1].starts_with(partie + ",") &&
                rangs[i + 1].find(",2,Equipe 2,") != std::string::npos)
        << rangs[i + 1];
    dans_le_fichier.insert(partie);
  }
  // The summary counts every game finished, and names those the file does not hold.
  std::size_t finies = 0;
  for (const std::string& ligne : lignes(erreurs))
    if (ligne.starts_with(" Partie ") && ligne.find("/400) : ") != std::string::npos) ++finies;
  const std::size_t absentes = finies - dans_le_fichier.size();
  EXPECT_GE(absentes, 1u);
  EXPECT_NE(erreurs.find(" Bilan de " + std::to_string(finies) + " partie(s)"), std::string::npos)
      << erreurs;
  EXPECT_NE(erreurs.find(" Fichier de resultats incomplet : " + std::to_string(absentes) +
                         " de ces parties n'y sont pas ("),
            std::string::npos)
      << erreurs;
}

// Header and rows of the duel: about 60 bytes a row. The limit falls inside a game's rows.
INSTANTIATE_TEST_SUITE_P(
    cas, resultats_sans_place,
    testing::Values(resultats_pleins{"limite_sigxfsz_par_defaut", 1000, false, std::nullopt},
                    resultats_pleins{"limite_sigxfsz_ignore", 1000, true, std::nullopt},
                    resultats_pleins{"disque_plein", std::nullopt, false, 4096}),
    [](const testing::TestParamInfo<resultats_pleins>& info) {
      return std::string(info.param.nom);
    });

// A game's trace under a file-size limit with SIGXFSZ at its default: the trace is cut back to a
// whole line, and the status is that of an incomplete trace.
TEST(trace_sous_limite, sigxfsz_par_defaut_comme_un_disque_plein) {
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_deux_pieces);
  dossier.ecrit("robots.txt", essai::robots_separes);
  const int statut =
      execute(dossier, {avec(partie, {"--trace", "t.txt", "--tours", "1000", "--messages",
                                      "TOURNE_DROITE,TOURNE_GAUCHE,AVANCE"}),
                        5000});
  EXPECT_TRUE(sorti_avec(statut, statut_incomplet)) << dit(statut) << "\n"
                                                    << dossier.lit("erreurs");
  const std::string trace = dossier.lit("t.txt");
  EXPECT_LE(trace.size(), 5000u);
  EXPECT_GT(trace.size(), 4800u);
  EXPECT_TRUE(trace.ends_with("\r\n")) << trace.substr(trace.size() - 100);
}

// ---------------------------------------------------------------------------------------------
// The smaller refusals: a series whose trace is a device, a first game number whose series runs
// past the largest number, a file to write that is an input file (with the usage, as every
// refusal of the command line), and --ecraser that removes only the replay's own pictures, after
// looking at them all.

struct refus_serie {
  const char* nom;
  strings arguments;
  std::string erreurs;  // the beginning of the error output
};

void PrintTo(const refus_serie& c, std::ostream* os) { *os << c.nom; }

class refus_avant_tout : public testing::TestWithParam<refus_serie> {};

TEST_P(refus_avant_tout, statut_2_avec_l_usage_et_rien_d_ecrit) {
  const refus_serie& c = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  const std::set<std::string> avant = contenu(dossier.chemin());
  const std::set<std::string> dev_avant = contenu("/dev");
  const int statut = execute(dossier, {c.arguments});
  const std::string erreurs = dossier.lit("erreurs");
  EXPECT_TRUE(sorti_avec(statut, 2)) << dit(statut) << "\n" << erreurs;
  EXPECT_EQ(erreurs.rfind(c.erreurs, 0), 0u) << erreurs;
  EXPECT_NE(erreurs.find(" Usage :  tolvek\n"), std::string::npos) << erreurs;
  std::set<std::string> apres = contenu(dossier.chemin());
  apres.erase("sortie");
  apres.erase("erreurs");
  EXPECT_EQ(apres, avant);
  EXPECT_EQ(contenu("/dev"), dev_avant);
  EXPECT_EQ(dossier.lit("sortie"), "");
}

INSTANTIATE_TEST_SUITE_P(
    cas, refus_avant_tout,
    testing::Values(
        refus_serie{"trace_d_une_serie_sur_un_peripherique",
                    avec(partie, {"--trace", "/dev/full", "--parties", "5"}),
                    " Erreur :  Le fichier de trace /dev/full n'est pas un fichier ordinaire,\n"
                    "           une serie ne peut pas numeroter ses traces d'apres lui\n"},
        refus_serie{"trace_d_une_serie_sur_un_lien_du_systeme",
                    avec(partie, {"--trace", "/dev/stdout", "--parties", "2"}),
                    " Erreur :  Le fichier de trace /dev/stdout n'est pas un fichier ordinaire,\n"},
        refus_serie{"numeros_au_dela_du_plus_grand",
                    avec(partie, {"--premiere-partie", "9223372036854775807", "--parties", "2"}),
                    " Erreur :  Les options --premiere-partie 9223372036854775807 et --parties 2 "
                    "numeroteraient des parties au-dela de 9223372036854775807\n"},
        refus_serie{"resultats_sur_une_entree", avec(partie, {"--resultats", "lab.txt"}),
                    " Erreur :  Le fichier de resultats lab.txt est un fichier d'entree\n"}),
    [](const testing::TestParamInfo<refus_serie>& info) { return std::string(info.param.nom); });

// The last game's number is still a number: the series of I..I+K-1 runs to the largest one.
TEST(refus_avant_tout_bornes, la_derniere_partie_au_plus_grand_numero_se_joue) {
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  const int statut = execute(dossier, {avec(partie, {"--premiere-partie", "9223372036854775806",
                                                     "--parties", "2", "--resultats", "r.csv"})});
  EXPECT_TRUE(sorti_avec(statut, 0)) << dit(statut) << "\n" << dossier.lit("erreurs");
  const strings r = lignes(dossier.lit("r.csv"));
  std::set<std::string> parties;
  for (const std::string& l : r) parties.insert(l.substr(0, l.find(',')));
  EXPECT_EQ(parties, (std::set<std::string>{"9223372036854775806", "9223372036854775807"}));
}

struct cas_ecraser {
  const char* nom;
  strings dossiers;  // made in images/ before the replay
  int statut;
  std::string erreurs;
  std::set<std::string> apres;  // what images/ holds afterwards
};

void PrintTo(const cas_ecraser& c, std::ostream* os) { *os << c.nom; }

class ecraser : public testing::TestWithParam<cas_ecraser> {};

TEST_P(ecraser, ne_retire_que_les_images_du_rejeu_et_regarde_tout_d_abord) {
  const cas_ecraser& c = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", essai::trace_de_solo(5));
  fs::create_directory(dossier.fichier("images"));
  for (const char* nom : {"tour_00001.png", "tour_00099.png", "tour_notes.png", "tour_x.png"})
    dossier.ecrit(std::string("images/") + nom, "ancienne");
  for (const std::string& d : c.dossiers) fs::create_directory(dossier.fichier("images/" + d));
  const int statut = execute(
      dossier, {{"--rejouer", "trace.txt", "--images", "images", "--ecraser", "--jusqu-a", "1"}});
  const std::string erreurs = dossier.lit("erreurs");
  EXPECT_TRUE(sorti_avec(statut, c.statut)) << dit(statut) << "\n" << erreurs;
  EXPECT_EQ(erreurs.rfind(c.erreurs, 0), 0u) << erreurs;
  EXPECT_EQ(contenu(dossier.fichier("images")), c.apres);
}

INSTANTIATE_TEST_SUITE_P(
    cas, ecraser,
    testing::Values(cas_ecraser{"les_notes_restent",
                                {},
                                0,
                                "",
                                {"tour_00000.png", "tour_00001.png", "tour_notes.png",
                                 "tour_x.png"}},
                    // A folder of a picture's name: refused before any picture is removed.
                    cas_ecraser{"un_dossier_du_nom_d_une_image",
                                {"tour_00050.png"},
                                1,
                                " Erreur :  Les anciennes images ne peuvent pas etre effacees :\n"
                                "           tour_00050.png : c'est un dossier\n",
                                {"tour_00001.png", "tour_00050.png", "tour_00099.png",
                                 "tour_notes.png", "tour_x.png"}}),
    [](const testing::TestParamInfo<cas_ecraser>& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
