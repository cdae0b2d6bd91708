// A trace compressed with gzip on the real program: known by its first bytes whatever its name,
// it replays into the same pictures and the same animation as the plain trace; one whose
// compression is cut or damaged is refused with the line it spoils, and nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/dossier_temporaire.hpp"
#include "fixtures/lit_png.hpp"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

const fs::path exemples = fs::path(TOLVEK_SOURCES) / "examples";

// The example's files in a folder of their own, with its trace compressed as `compresse`.
class rejeu_gzip : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* nom : {"lab.txt", "robots.txt", "partie_exemple.txt"})
      fs::copy_file(exemples / nom, dossier.fichier(nom));
    ASSERT_EQ(lance("gzip -9 -c partie_exemple.txt > partie.txt.gz"), 0);
    compresse = dossier.lit("partie.txt.gz");
  }
  // The shell command in the folder; its status.
  int lance(const std::string& commande) const {
    const int r = std::system(("cd '" + dossier.chemin() + "' && " + commande).c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  int rejoue(const std::string& trace, const std::string& options) const {
    return lance("SDL_VIDEODRIVER=dummy '" + std::string(TOLVEK_BINAIRE) + "' --rejouer " + trace +
                 " " + options + " </dev/null >sortie 2>erreurs");
  }

  essai::dossier_temporaire dossier;
  std::string compresse;
};

TEST_F(rejeu_gzip, les_images_et_l_animation_sont_celles_de_la_trace_en_clair) {
  // Without its suffix too: the bytes tell.
  dossier.ecrit("partie", compresse);
  ASSERT_EQ(rejoue("partie_exemple.txt", "--images clair"), 0) << dossier.lit("erreurs");
  const std::string sortie = dossier.lit("sortie");
  for (const char* trace : {"partie.txt.gz", "partie"}) {
    const std::string images = std::string("images_") + trace;
    ASSERT_EQ(rejoue(trace, "--images " + images), 0) << dossier.lit("erreurs");
    EXPECT_EQ(dossier.lit("sortie"),
              " Fin de la partie au tour 254 : l'equipe 1 gagne\n 255 "
              "images ecrites dans " +
                  images + "\n");
    EXPECT_EQ(dossier.lit("erreurs"), "");
    std::size_t n = 0;
    for (const auto& f : fs::directory_iterator(dossier.fichier("clair"))) {
      const fs::path autre = fs::path(dossier.fichier(images)) / f.path().filename();
      ASSERT_TRUE(fs::exists(autre)) << autre;
      EXPECT_TRUE(essai::lit_png(f.path()) == essai::lit_png(autre)) << autre;
      ++n;
    }
    EXPECT_EQ(n, 255u);
  }
  EXPECT_EQ(sortie,
            " Fin de la partie au tour 254 : l'equipe 1 gagne\n 255 images ecrites dans "
            "clair\n");
  // Turns reached from the snapshots, forward and back, as the animation's steps do.
  ASSERT_EQ(rejoue("partie_exemple.txt", "--animation clair.gif --depuis 100 --pas 7"), 0);
  ASSERT_EQ(rejoue("partie.txt.gz", "--animation gz.gif --depuis 100 --pas 7"), 0);
  EXPECT_EQ(dossier.lit("gz.gif"), dossier.lit("clair.gif"));
}

TEST_F(rejeu_gzip, une_compression_coupee_ou_abimee_est_refusee) {
  struct cas {
    const char* nom;
    std::string contenu;
    std::string erreurs;
  };
  std::string abimee = compresse;
  abimee[abimee.size() / 2] = static_cast<char>(abimee[abimee.size() / 2] ^ 0xff);
  std::string somme = compresse;
  somme[somme.size() - 6] = static_cast<char>(somme[somme.size() - 6] ^ 0x01);
  const std::string premiere = " Erreur :  Le fichier de tracage est incorrect, ligne ";
  for (const cas& c : {
           cas{"coupee", compresse.substr(0, compresse.size() / 2),
               "compression gzip coupee : le fichier s'arrete avant la fin des donnees\n"},
           // The trailer's check sums are all that is missing: every line is whole, and a plain
           // trace that stopped there would be a game cut short.
           cas{"sans_sommes", compresse.substr(0, compresse.size() - 8),
               "compression gzip coupee : le fichier s'arrete avant la fin des donnees\n"},
           cas{"abimee", abimee, "compression gzip endommagee : "},
           cas{"somme_fausse", somme, "compression gzip endommagee : incorrect data check\n"},
       }) {
    dossier.ecrit(c.nom, c.contenu);
    EXPECT_EQ(rejoue(c.nom, std::string("--images images_") + c.nom), 1) << c.nom;
    const std::string erreurs = dossier.lit("erreurs");
    EXPECT_TRUE(erreurs.starts_with(premiere)) << c.nom << erreurs;
    const std::size_t suite = erreurs.find("\n           ");
    ASSERT_NE(suite, std::string::npos) << c.nom << erreurs;
    EXPECT_EQ(erreurs.substr(suite + 12, c.erreurs.size()), c.erreurs) << c.nom << erreurs;
    EXPECT_EQ(dossier.lit("sortie"), "") << c.nom;
    EXPECT_FALSE(dossier.existe(std::string("images_") + c.nom)) << c.nom;
  }
}

}  // namespace
}  // namespace tolvek
