#include "formats/fichier_entree.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "formats/lecteur.hpp"

namespace tolvek {
namespace {

using essai::dossier_temporaire;
using lignes = std::vector<std::string>;

// As wide as " Erreur :  ", so that continuation lines start under the text of the first one.
const std::string blancs(11, ' ');

// The lines of the error `action` raises; empty when it raises none.
lignes erreur_de(const std::function<void()>& action) {
  // Only this type is caught: another exception goes on and fails the test instead of passing for
  // an empty result.
  try {
    action();
  } catch (const erreur_fichier_entree& e) {
    return e.lignes();
  }
  return {};
}

// One path that ouvre must refuse. The path and the expected lines come from functions because the
// temporary folder exists only once the test runs.
struct cas_ouverture {
  const char* nom;
  // Makes the file in the folder and returns the name to open.
  std::function<std::string(const dossier_temporaire&)> prepare;
  // The expected lines, given the name opened.
  std::function<lignes(const std::string&)> attendu;
  bool sauf_root = false;  // root opens any file whatever its permissions
};

// GoogleTest finds this function when it prints a parameter; without it the struct would show as
// raw bytes.
void PrintTo(const cas_ouverture& c, std::ostream* os) { *os << c.nom; }

class ouverture_refusee : public testing::TestWithParam<cas_ouverture> {};

TEST_P(ouverture_refusee, dit_ce_qui_est_arrive_au_fichier) {
  const cas_ouverture& c = GetParam();
  // Root bypasses permission bits, so the file would open and the expected error would not come.
  if (c.sauf_root && ::geteuid() == 0) GTEST_SKIP() << "root lit tout fichier, droits ou non";
  dossier_temporaire dossier;
  const std::string chemin = c.prepare(dossier);
  fichier_entree f;
  EXPECT_EQ(erreur_de([&] { f.ouvre(chemin, "du labyrinthe"); }), c.attendu(chemin));
  // A refusal leaves nothing open, even for a folder, where the system's own open can succeed.
  EXPECT_FALSE(f.is_open());
}

// Shared by two cases that the system reports with different codes: ENOENT for a missing name,
// ENOTDIR for a path through a file.
const lignes absent = {" Erreur :  Le fichier du labyrinthe n'existe pas ou le",
                       blancs + "disque est corrompu!"};

INSTANTIATE_TEST_SUITE_P(
    tableau, ouverture_refusee,
    testing::Values(
        cas_ouverture{"absent", [](const dossier_temporaire& d) { return d.fichier("absent.txt"); },
                      [](const std::string&) { return absent; }},
        // A name that goes through a file as if it were a folder: missing as well.
        cas_ouverture{"sous_un_fichier",
                      [](const dossier_temporaire& d) {
                        d.ecrit("lab.txt", "#\n");
                        return d.fichier("lab.txt/lab.txt");
                      },
                      [](const std::string&) { return absent; }},
        cas_ouverture{"dossier", [](const dossier_temporaire& d) { return d.chemin(); },
                      [](const std::string& chemin) {
                        // Linux lets a folder be opened for reading and fails only at the first
                        // read, so getting this message from ouvre takes a check at opening time.
                        return lignes{" Erreur :  Le fichier du labyrinthe est un dossier :",
                                      blancs + chemin};
                      }},
        cas_ouverture{"sans_droit_de_lecture",
                      [](const dossier_temporaire& d) {
                        // The file has to be written before its permissions drop to 0, which shuts
                        // out its owner too.
                        d.ecrit("lab.txt", "#\n");
                        ::chmod(d.fichier("lab.txt").c_str(), 0);
                        return d.fichier("lab.txt");
                      },
                      [](const std::string& chemin) {
                        return lignes{
                            " Erreur :  Le fichier du labyrinthe ne peut pas etre ouvert :",
                            blancs + chemin, blancs + "Permission denied"};
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.nom); });

// The soft limit on descriptors lowered to the lowest free one for the life of the object.
class descripteurs_epuises {
 public:
  // dup returns the lowest free descriptor, say 3 when 0 to 2 are in use, and close frees it
  // again. A limit of 3 allows only descriptors below 3, all taken, so the next open fails with
  // EMFILE while those already open keep working.
  descripteurs_epuises() {
    ::getrlimit(RLIMIT_NOFILE, &avant_);
    const int libre = ::dup(STDERR_FILENO);
    ::close(libre);
    // The hard limit is passed back unchanged: once lowered, an unprivileged process could not
    // raise it again.
    const rlimit limite{static_cast<rlim_t>(libre), avant_.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &limite);
  }
  // Runs at the end of the block even when an exception leaves it, so later tests find the usual
  // limit.
  ~descripteurs_epuises() { ::setrlimit(RLIMIT_NOFILE, &avant_); }

 private:
  rlimit avant_{};
};

TEST(fichier_entree, plus_de_descripteur_n_est_pas_un_fichier_absent) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the undefined-behaviour sanitizer of this build checks a type through a pipe "
                  "of its own, which it cannot open with no descriptor left";
#endif
  // The file and its path are made before the limit falls, since writing the file takes a
  // descriptor too.
  dossier_temporaire dossier;
  dossier.ecrit("robots.txt", "1\n");
  const std::string chemin = dossier.fichier("robots.txt");
  fichier_entree f;
  // Declared outside the block so that the comparison, and the report of a failure, run with the
  // limit restored.
  lignes erreur;
  {
    descripteurs_epuises limite;
    erreur = erreur_de([&] { f.ouvre(chemin, "des robots"); });
  }
  EXPECT_EQ(erreur, (lignes{" Erreur :  Le fichier des robots ne peut pas etre ouvert :",
                            blancs + chemin, blancs + "Too many open files"}));
}

TEST(fichier_entree, un_tube_sans_ecrivain_s_ouvre_sans_attendre_et_se_lit_vide) {
  dossier_temporaire dossier;
  const std::string chemin = dossier.fichier("tube");
  // A plain open of a pipe for reading waits until a writer comes. None ever does here, so an
  // ouvre that waited would hang the test.
  ASSERT_EQ(::mkfifo(chemin.c_str(), 0600), 0);
  fichier_entree f;
  f.ouvre(chemin, "du labyrinthe");
  EXPECT_TRUE(f.is_open());
  // A pipe without a writer reads as ended at once, and the buffer's end value is the one lecteur
  // uses.
  EXPECT_EQ(f.rdbuf()->sgetc(), lecteur::fin);
}

// A writer that holds the FIFO open and never writes: each read waits attente_donnee_max, then
// the file is given up, naming it.
TEST(fichier_entree, un_tube_dont_l_ecrivain_n_ecrit_rien_est_abandonne) {
  dossier_temporaire dossier;
  const std::string chemin = dossier.fichier("tube");
  ASSERT_EQ(::mkfifo(chemin.c_str(), 0600), 0);
  const int ecrivain = ::open(chemin.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(ecrivain, 0);
  fichier_entree f;
  f.ouvre(chemin, "du labyrinthe");
  lecteur l(f);
  EXPECT_EQ(erreur_de([&] { l.saute_ligne(); }),
            (lignes{" Erreur :  Lecture du fichier du labyrinthe abandonnee :", blancs + chemin,
                    blancs + "rien a lire pendant 5 secondes"}));
  ::close(ecrivain);
}

// A pipe that delivers is read to its end, however its writer spreads its writes.
TEST(fichier_entree, un_tube_qui_livre_se_lit_jusqu_au_bout) {
  dossier_temporaire dossier;
  const std::string chemin = dossier.fichier("tube");
  ASSERT_EQ(::mkfifo(chemin.c_str(), 0600), 0);
  const int ecrivain = ::open(chemin.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(ecrivain, 0);
  fichier_entree f;
  f.ouvre(chemin, "des robots");
  std::thread ecrit([ecrivain] {
    const std::string texte = "12\n-7\n";
    for (char c : texte) ASSERT_EQ(::write(ecrivain, &c, 1), 1);
    ::close(ecrivain);
  });
  lecteur l(f);
  EXPECT_EQ(l.lit_entier(), 12);
  EXPECT_EQ(l.lit_entier(), -7);
  ecrit.join();
  EXPECT_THROW(l.lit_entier(), fin_fichier);
}

// A terminal is someone's keyboard: refused at once, not read.
TEST(fichier_entree, un_terminal_est_refuse) {
  const int maitre = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(maitre, 0);
  ASSERT_EQ(::grantpt(maitre), 0);
  ASSERT_EQ(::unlockpt(maitre), 0);
  const std::string esclave = ::ptsname(maitre);
  fichier_entree f;
  EXPECT_EQ(erreur_de([&] { f.ouvre(esclave, "des robots"); }),
            (lignes{" Erreur :  Le fichier des robots est un terminal :", blancs + esclave}));
  EXPECT_FALSE(f.is_open());
  ::close(maitre);
}

// Reading a process's memory at address 0 fails, for root too: a failure of the device, which
// says which file and why.
TEST(fichier_entree, une_erreur_de_lecture_est_une_panne_du_peripherique) {
  fichier_entree f;
  f.ouvre("/proc/self/mem", "des robots");
  try {
    // Goes straight to the buffer: the reading functions of a stream catch what its buffer throws
    // and by default only set badbit, which would hide the error.
    f.rdbuf()->sgetc();
    ADD_FAILURE() << "no error";
  } catch (const std::ios_base::failure& e) {
    EXPECT_EQ(e.code(), std::error_code(EIO, std::generic_category()));
    EXPECT_EQ(std::string(e.what()),
              "lecture du fichier des robots /proc/self/mem: Input/output error");
  }
}

TEST(fichier_entree, un_fichier_sans_fin_est_nomme_dans_le_message) {
  fichier_entree f;
  f.ouvre("/dev/zero", "du labyrinthe");
  // The device gives zero bytes for ever and never a line end, so only the bound on a single read
  // can stop saute_ligne.
  lecteur l(f);
  EXPECT_EQ(
      erreur_de([&] { l.saute_ligne(); }),
      (lignes{" Erreur :  Lecture du fichier du labyrinthe abandonnee :", blancs + "/dev/zero",
              blancs + "1048576 caracteres lus sans la donnee attendue"}));
}

// The file is read in blocks of 64 KiB: a CR that ends one block is still looked past, and put
// back, as within a block.
TEST(fichier_entree, un_cr_en_fin_de_bloc_se_lit_comme_ailleurs) {
  constexpr std::size_t bloc = std::size_t{1} << 16;
  std::string contenu(bloc - 1, 'x');
  // This CR has index 65535, the last of the first block, and its y opens the second. With no LF
  // after it, it must be kept.
  contenu += "\ry";
  // The length is now 65537, so 65534 letters are added and the next CR falls at index 131071, the
  // end of the second block, with its LF opening the third.
  contenu += std::string(bloc - contenu.size() % bloc - 1, 'z');
  contenu += "\r\nfin";
  ASSERT_EQ(contenu.find("\r\n"), 2 * bloc - 1);
  dossier_temporaire dossier;
  dossier.ecrit("lab.txt", contenu);
  fichier_entree f;
  f.ouvre(dossier.fichier("lab.txt"), "du labyrinthe");
  lecteur l(f);
  std::string lu;
  for (int c = l.regarde(); c != lecteur::fin; c = l.regarde()) {
    lu.push_back(static_cast<char>(c));
    l.avance();
  }
  std::string attendu = contenu;
  // Only the CR of the CR LF pair disappears; the lone one stays in the expected text.
  attendu.erase(2 * bloc - 1, 1);
  EXPECT_EQ(lu, attendu);
}

TEST(fichier_entree, se_rouvre_sur_un_autre_fichier) {
  dossier_temporaire dossier;
  dossier.ecrit("a", "a");
  dossier.ecrit("b", "b");
  fichier_entree f;
  f.ouvre(dossier.fichier("a"), "du labyrinthe");
  EXPECT_EQ(f.rdbuf()->sbumpc(), 'a');
  // Called without a close in between: the new file has to replace the old one along with its
  // buffered state.
  f.ouvre(dossier.fichier("b"), "du labyrinthe");
  EXPECT_EQ(f.rdbuf()->sbumpc(), 'b');
  f.close();
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(f.rdbuf()->sgetc(), lecteur::fin);
}

}  // namespace
}  // namespace tolvek
