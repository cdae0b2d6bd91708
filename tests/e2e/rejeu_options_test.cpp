// The replay's options and files on the real program, standard output and error kept apart: the
// turns asked for, the folder of pictures, the animation's file, the files of the header found
// where a user expects them, and a disk that fills up while pictures are written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/trace_solo.hpp"
#include "fixtures/lit_png.hpp"
#include "fixtures/trace_synthetique.hpp"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Picture n's name, five digits.
std::string rejeu_nom(std::int64_t n) {
  std::string chiffres = std::to_string(n);
  return "tour_" + std::string(5 - chiffres.size(), '0') + chiffres + ".png";
}

std::set<std::string> contenu(const std::string& dossier) {
  std::set<std::string> noms;
  if (!fs::is_directory(dossier)) return noms;
  for (const auto& f : fs::directory_iterator(dossier)) noms.insert(f.path().filename().string());
  return noms;
}

struct cas_options {
  std::string nom;
  std::string arguments;  // after "tolvek --rejouer trace.txt"
  int code;
  std::string sortie;            // the whole standard output
  std::string erreurs;           // the beginning of the error output (empty: none)
  std::set<std::string> images;  // what the folder "images" holds afterwards
  std::string trace = essai::trace_de_solo(5);
};

void PrintTo(const cas_options& c, std::ostream* os) { *os << c.nom; }

class rejeu_options : public testing::TestWithParam<cas_options> {};

// Solo's trace of 5 turns, its ranking and one more turn header: turns 0 to 6. The folder
// "images" holds an old picture, a note and a picture of another kind before each case.
TEST_P(rejeu_options, statut_sorties_et_images) {
  const cas_options& c = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", c.trace);
  fs::create_directory(dossier.fichier("images"));
  dossier.ecrit("images/tour_00099.png", "ancienne");
  dossier.ecrit("images/notes.txt", "a garder");
  dossier.ecrit("images/tour_00001.gif", "a garder");
  fs::create_directory(dossier.fichier("ailleurs"));
  dossier.ecrit("ailleurs/lab2.txt", essai::lab_une_piece);
  dossier.ecrit("ailleurs/rob2.txt", essai::robots_seul);
  const std::string commande = "cd '" + dossier.chemin() + "' && SDL_VIDEODRIVER=dummy '" +
                               TOLVEK_BINAIRE + "' --rejouer trace.txt " + c.arguments +
                               " </dev/null >sortie 2>erreurs; echo $? >code";
  ASSERT_EQ(std::system(commande.c_str()), 0);
  EXPECT_EQ(dossier.lit("code"), std::to_string(c.code) + "\n");
  EXPECT_EQ(dossier.lit("sortie"), c.sortie);
  const std::string erreurs = dossier.lit("erreurs");
  if (c.erreurs.empty())
    EXPECT_EQ(erreurs, "");
  else
    EXPECT_EQ(erreurs.substr(0, c.erreurs.size()), c.erreurs) << erreurs;
  EXPECT_EQ(contenu(dossier.fichier("images")), c.images);
}

const std::set<std::string> avant = {"tour_00099.png", "notes.txt", "tour_00001.gif"};

std::set<std::string> avec(std::set<std::string> noms, const std::vector<std::string>& plus) {
  noms.insert(plus.begin(), plus.end());
  return noms;
}

std::string remplace(std::string texte, const std::string& de, const std::string& par) {
  return texte.replace(texte.find(de), de.size(), par);
}

// The header's field is 80 characters: a longer name is the same name padded less.
std::string entete_nommant(const std::string& lab, const std::string& robots) {
  return remplace(essai::trace_de_solo(5), essai::trace_entete(), essai::trace_entete(lab, robots));
}

// What the window's replay of Solo's trace prints at its end.
const std::string fin_de_solo =
    " ###############################################################################\n"
    " CLASSEMENT ROBOTS\n\n"
    "  1e place : \"Solo    \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie\n\n\n"
    " ###############################################################################\n"
    " CLASSEMENT EQUIPES\n\n"
    "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants\n"
    " Fin de la partie au tour 6 : l'equipe 1 gagne\n"
    " Fin du rejeu : appuyez sur une touche pour quitter\n";

INSTANTIATE_TEST_SUITE_P(
    rejeu, rejeu_options,
    testing::Values(
        cas_options{"depuis_hors_de_la_trace", "--images images --depuis 7", 2, "",
                    " Erreur :  L'option --depuis donne le tour 7, la trace s'arrete au tour 6\n",
                    avant},
        cas_options{"jusqu_a_hors_de_la_trace", "--jusqu-a 1000", 2, "",
                    " Erreur :  L'option --jusqu-a donne le tour 1000, la trace s'arrete au tour "
                    "6\n",
                    avant},
        cas_options{"depuis_apres_jusqu_a", "--images images --depuis 4 --jusqu-a 2", 2, "",
                    " Erreur :  L'option --depuis donne un tour apres celui de --jusqu-a\n", avant},
        cas_options{"dossier_deja_plein", "--images images", 1, "",
                    " Erreur :  Le dossier des images contient deja des images tour_*.png :\n"
                    "           images (--ecraser les remplace)\n",
                    avant},
        cas_options{
            "ecraser_ne_retire_que_les_images",
            "--images images --ecraser --depuis 2 --jusqu-a 5 --pas 2",
            0,
            " Rejeu arrete au tour 5 : la partie va jusqu'au tour 6\n"
            " 3 images ecrites dans images\n",
            "",
            {"notes.txt", "tour_00001.gif", "tour_00002.png", "tour_00004.png", "tour_00005.png"}},
        cas_options{"animation_impossible", "--animation absent/rejeu.gif", 1, "",
                    " Erreur :  L'animation ne peut pas etre ecrite :\n"
                    "           ecriture de l'image impossible : absent/rejeu.gif (No such file or "
                    "directory)\n",
                    avant},
        cas_options{"animation_sur_un_dossier", "--animation images", 1, "",
                    " Erreur :  L'animation ne peut pas etre ecrite :\n", avant},
        cas_options{"animation", "--animation images/rejeu.gif --depuis 1", 0,
                    " Fin de la partie au tour 6 : l'equipe 1 gagne\n"
                    " 6 images dans l'animation images/rejeu.gif\n",
                    "", avec(avant, {"rejeu.gif"})},
        // A trace made on another machine names its files where they were there.
        cas_options{"fichiers_d_une_autre_machine", "--images images/n --jusqu-a 0", 0,
                    " Rejeu arrete au tour 0 : la partie va jusqu'au tour 6\n"
                    " 1 images ecrites dans images/n\n",
                    "", avec(avant, {"n"}),
                    entete_nommant("/home/quelquun/jeux/lab.txt", "C:\\jeux\\robots.txt")},
        cas_options{"fichiers_nommes",
                    "--labyrinthe ailleurs/lab2.txt --robots ailleurs/rob2.txt "
                    "--images images/n --jusqu-a 0",
                    0,
                    " Rejeu arrete au tour 0 : la partie va jusqu'au tour 6\n"
                    " 1 images ecrites dans images/n\n",
                    "", avec(avant, {"n"}), entete_nommant("perdu.txt", "perdus.txt")},
        cas_options{"fichier_absent", "--images images/n", 1, "",
                    " Erreur :  Le fichier du labyrinthe n'existe pas ou le\n"
                    "           disque est corrompu!\n",
                    avant, entete_nommant("perdu.txt", "robots.txt")},
        // In the window with no keyboard: the turns play to the end; quiet, they print no
        // robot line, and the end's summary stays.
        cas_options{"silencieux", "--silencieux --vitesse 20 --depuis 4", 0, fin_de_solo, "",
                    avant},
        cas_options{"bavard", "--vitesse 20 --depuis 4", 0,
                    "\"Solo    \" R1E1 en (4,3) a avance\n" + fin_de_solo, "", avant},
        cas_options{"trace_coupee_dit_sa_fin_apres_les_tours", "--images images/n", 0,
                    " Partie non terminee : la trace s'arrete au tour 2\n"
                    " 3 images ecrites dans images/n\n",
                    "", avec(avant, {"n"}), essai::trace_de_solo(2, false)}),
    [](const testing::TestParamInfo<cas_options>& info) { return info.param.nom; });

// The disk fills up (a file size limit, with SIGXFSZ ignored, fails the writes as a full disk
// does) once some pictures are written: the message gives the system's reason, and the pictures
// left are the ones before the first that did not fit, each whole, as a first replay without the
// limit wrote them.
TEST(rejeu_disque_plein, aucune_image_partielle) {
  essai::dossier_temporaire dossier;
  const essai::partie_synthetique partie = essai::partie_synthetique_de(30, 4, 40);
  dossier.ecrit("lab.txt", partie.labyrinthe);
  dossier.ecrit("robots.txt", partie.robots);
  dossier.ecrit("trace.txt", partie.trace);
  const auto rejoue = [&](const std::string& images, rlim_t limite) {
    auto terminal = std::make_unique<essai::pty>(
        [images, limite] {
          const rlimit r{limite, limite};
          if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 126;
          ::signal(SIGXFSZ, SIG_IGN);
          ::execl(TOLVEK_BINAIRE, TOLVEK_BINAIRE, "--rejouer", "trace.txt", "--images",
                  images.c_str(), static_cast<char*>(nullptr));
          return 127;
        },
        dossier.chemin(), std::vector<std::string>{"SDL_VIDEODRIVER=dummy"});
    return terminal;
  };
  {
    auto libre = rejoue("toutes", RLIM_INFINITY);
    const auto fin = libre->attendre_fin();
    ASSERT_TRUE(fin && fin->code() == 0) << libre->ecran();
  }
  // The limit is the start picture's size: it fits, and so does every picture up to the first
  // larger one, which fails.
  const rlim_t limite = fs::file_size(dossier.fichier("toutes/" + rejeu_nom(0)));
  std::set<std::string> attendues;
  for (std::int64_t n = 0; fs::file_size(dossier.fichier("toutes/" + rejeu_nom(n))) <= limite;
       ++n) {
    attendues.insert(rejeu_nom(n));
    ASSERT_LT(n, partie.dernier_tour) << "aucune image plus grande que celle du depart";
  }

  auto terminal = rejoue("images", limite);
  ASSERT_TRUE(
      terminal->attendre(" Erreur :  Les images ne peuvent pas etre ecrites :\r\n"
                         "           tour_"))
      << terminal->ecran();
  ASSERT_TRUE(terminal->attendre(".png : File too large\r\n")) << terminal->ecran();
  const auto fin = terminal->attendre_fin();
  ASSERT_TRUE(fin && fin->sorti() && fin->code() == 1) << terminal->ecran();
  EXPECT_EQ(contenu(dossier.fichier("images")), attendues);
  for (const std::string& nom : attendues)
    EXPECT_EQ(dossier.lit("images/" + nom), dossier.lit("toutes/" + nom)) << nom;
}

}  // namespace
}  // namespace tolvek
