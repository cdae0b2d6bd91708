/*
 * Feeds mazes written as text to the maze loader and compares the exact output, the way the run
 * ended and the cells obtained. The tables go through charge, which reads the size, builds the
 * dimensions, then fills the maze, and turns FIN_PROGRAMME into a flag; one shared body runs for
 * each row. Tests that need the stream position, a chosen size or another exception build the
 * dimensions themselves and call cree_lab directly. A refused maze leaves its pointer empty, so
 * the ending is checked before the cells are read.
 */
#include "formats/chargeur_labyrinthe.hpp"

#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "chargement.hpp"

namespace tolvek {
namespace {

using essai::charge;
using essai::en_cr_lf;
using essai::entete;
using essai::lignes;

// The expected messages are compared with the whole output, final line end included, so one more
// or one less character printed by a loader fails the test.
const std::string erreur_taille = lignes({" Erreur :  La taille du labyrinthe est incorrecte",
                                          "           (dans le fichier du labyrinthe)"});
const std::string erreur_caracteres =
    lignes({" Erreur :  Le labyrinthe decrit dans le fichier labyrinthe",
            "           comporte des caracteres inconnus!"});
const std::string erreur_manque =
    lignes({" Erreur :  Le labyrinthe decrit dans le fichier labyrinthe ne",
            "           comporte pas suffisament de caracteres par rapport",
            "           a la taille specifiee en debut de fichier."});

struct cas_refuse {
  // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* nom;
  std::string fichier;
  std::string sortie;
};

class labyrinthe_refuse : public testing::TestWithParam<cas_refuse> {};

TEST_P(labyrinthe_refuse, affiche_son_erreur_et_termine) {
  const auto r = charge(GetParam().fichier);
  EXPECT_TRUE(r.fin_programme);
  EXPECT_EQ(r.sortie, GetParam().sortie);
}

// The sizes are chosen so that a near miss would load. 4294967297 is 2^32 + 1: cut to 32 bits it
// would be 1, and the single wall would then make a valid 1 x 1 maze. "trop_court" gives 3 + 3 + 2
// = 8 cells where 3 x 3 needs 9, and "lignes_vides" gives 3 walls where 2 x 2 needs 4.
INSTANTIATE_TEST_SUITE_P(
    tableau, labyrinthe_refuse,
    testing::Values(cas_refuse{"vide", "", erreur_taille},
                    cas_refuse{"sept_lignes", "1\n2\n3\n4\n5\n6\n7\n", erreur_taille},
                    cas_refuse{"huit_lignes_seules", "1\n2\n3\n4\n5\n6\n7\n8\n", erreur_taille},
                    cas_refuse{"largeur_absente", entete + "3\n", erreur_taille},
                    cas_refuse{"hauteur_nulle", entete + "0 3\n###\n", erreur_taille},
                    cas_refuse{"largeur_negative", entete + "3 -3\n###\n", erreur_taille},
                    cas_refuse{"pas_un_entier", entete + "trois 3\n", erreur_taille},
                    cas_refuse{"largeur_pas_un_entier", entete + "3 x\n", erreur_taille},
                    cas_refuse{"au_dela_de_32_bits", entete + "4294967297 1\n#\n", erreur_taille},
                    cas_refuse{"g_minuscule", entete + "3 3\n###\n#g#\n###\n", erreur_caracteres},
                    cas_refuse{"tabulation", entete + "3 3\n###\n#\t#\n###\n", erreur_caracteres},
                    cas_refuse{"cr_seul", entete + "3 3\n###\n#\r#\n###\n", erreur_caracteres},
                    // The unknown character is met before the end of the file.
                    cas_refuse{"inconnu_puis_fin", entete + "3 3\n###\n#x", erreur_caracteres},
                    cas_refuse{"trop_court", entete + "3 3\n###\n# #\n##\n", erreur_manque},
                    cas_refuse{"aucune_case", entete + "2 2", erreur_manque},
                    // The line ends never count as cells.
                    cas_refuse{"lignes_vides", entete + "2 2\n\n\n##\n\n#\n", erreur_manque}),
    [](const auto& info) { return std::string(info.param.nom); });

struct cas_accepte {
  const char* nom;
  std::string fichier;
  std::vector<std::string> plan;
  // Expected answer of est_entoure_de_mur for this maze.
  bool ferme;
};

class labyrinthe_accepte : public testing::TestWithParam<cas_accepte> {};

TEST_P(labyrinthe_accepte, a_les_cases_du_fichier_dans_l_ordre) {
  const auto r = charge(GetParam().fichier);
  // Must stop the test here: plan() dereferences the dimensions and the maze, which are null when
  // the loader ended early.
  ASSERT_FALSE(r.fin_programme) << r.sortie;
  EXPECT_EQ(r.sortie, "");
  EXPECT_EQ(r.plan(), GetParam().plan);
  EXPECT_EQ(est_entoure_de_mur(*r.labyrinthe), GetParam().ferme);
  // No robot has been placed yet, so each cell, wall or not, must carry robot number 0.
  for (std::size_t k = 0; k < r.labyrinthe->nombre_cases(); ++k)
    EXPECT_EQ(r.labyrinthe->donnees()[k].no_robot, 0);
}

// Runs the same table a second time with each LF turned into CR LF, header and size line included.
// A new row is therefore tested in both forms and must expect the same plan in both.
TEST_P(labyrinthe_accepte, se_lit_de_meme_avec_des_fins_de_ligne_cr_lf) {
  const auto r = charge(essai::en_cr_lf(GetParam().fichier));
  ASSERT_FALSE(r.fin_programme) << r.sortie;
  EXPECT_EQ(r.plan(), GetParam().plan);
}

// The height comes before the width: "3 4" is 3 rows of 4 cells. "une_seule_ligne" holds exactly 5
// x 7 = 35 characters, cut every 7 cells. In "reste_ignore" the ninth cell is the third wall of
// "#####g", so reading stops before the g, which would otherwise be refused as unknown.
INSTANTIATE_TEST_SUITE_P(
    tableau, labyrinthe_accepte,
    testing::Values(
        cas_accepte{"un_par_un", entete + "1 1\n#\n", {"#"}, true},
        cas_accepte{"centre_libre", entete + "3 3\n###\n# #\n###\n", {"###", "# #", "###"}, true},
        cas_accepte{"generateur_et_epave",
                    entete + "3 4\n####\n#GT#\n####\n",
                    {"####", "#GT#", "####"},
                    true},
        // Lines 5 and 7 of a 5 x 7 maze poured from a single line.
        cas_accepte{"une_seule_ligne",
                    entete + "5 7\n########  G  ##  T  ##     ########\n",
                    {"#######", "#  G  #", "#  T  #", "#     #", "#######"},
                    true},
        cas_accepte{"lignes_vides_et_tailles_separees",
                    entete + "\n\n  3\n\n\t4\n####\n#  #\n####\n",
                    {"####", "#  #", "####"},
                    true},
        cas_accepte{"signe_plus", entete + "+1 +1\n#\n", {"#"}, true},
        cas_accepte{"reste_ignore",
                    entete + "3 3\n###\n# #\n#####g\nnimporte quoi\n",
                    {"###", "# #", "###"},
                    true},
        // The two blanks after the size are the first two cells; the last two walls are not
        // read and cell (1, 1) is free.
        cas_accepte{"deux_blancs_apres_la_taille",
                    entete + "3 3  \n###\n# #\n###\n",
                    {"  #", "###", " ##"},
                    false},
        // Only the sequence of characters counts, not the lines they are on.
        cas_accepte{"lignes_de_longueurs_diverses",
                    entete + "3 3\n##\n## #\n\n###\n",
                    {"###", "# #", "###"},
                    true}),
    [](const auto& info) { return std::string(info.param.nom); });

// A long line is read many cells at a time: one character that is not a cell, at any place of
// such a run, is still refused, and a line end at any place still only separates cells.
constexpr int largeur_ligne = 48;

// Repeats a 12-character pattern holding the four kinds of cell, so place x gets character x % 12:
// place 14 gets the G at index 2. A width of 48 is four whole patterns.
std::string cases_melees(int largeur) {
  const std::string motif = "# GT##  G T#";
  std::string ligne;
  for (int x = 0; x < largeur; ++x) ligne += motif[static_cast<std::size_t>(x) % motif.size()];
  return ligne;
}

// The last value is 0x23 | 0x80 = 0xA3, which would pass for a wall if the high bit were dropped.
// The zero byte reaches the loader because the text stays in std::string, which keeps its length
// apart from its content.
TEST(labyrinthe, un_caractere_inconnu_a_toute_place_d_une_longue_ligne_est_refuse) {
  // A CR alone, a blank that is not a space, a letter, a zero byte, a wall with its high bit set.
  for (const char inconnu : {'\r', '\t', 'g', '\0', static_cast<char>('#' | 0x80)}) {
    for (int place = 0; place < largeur_ligne; ++place) {
      SCOPED_TRACE(testing::Message() << "caractere " << int{inconnu} << ", place " << place);
      // Rebuilt on each turn so that exactly one character of the line is wrong.
      std::string ligne = cases_melees(largeur_ligne);
      ligne[static_cast<std::size_t>(place)] = inconnu;
      // A wall after the line's cells: a CR at their last place is alone, not a CR LF.
      const auto r = charge(entete + "1 " + std::to_string(largeur_ligne) + "\n" + ligne + "#\n");
      EXPECT_TRUE(r.fin_programme);
      EXPECT_EQ(r.sortie, erreur_caracteres);
    }
  }
}

TEST(labyrinthe, une_fin_de_ligne_a_toute_place_d_une_longue_ligne_separe_seulement) {
  const std::string cases = cases_melees(largeur_ligne);
  for (const std::string fin : {"\n", "\r\n", "\n\n\r\n"}) {
    // The upper bound is included: place 48 puts the line end after the last cell, place 0 puts it
    // before the first, and place 24 puts it exactly between the two rows.
    for (int place = 0; place <= largeur_ligne; ++place) {
      SCOPED_TRACE(testing::Message()
                   << "fin " << testing::PrintToString(fin) << ", place " << place);
      std::string texte = cases;
      texte.insert(static_cast<std::size_t>(place), fin);
      // The 48 cells are declared as 2 rows of 24, so the row break falls inside the run with no
      // line end of its own. The expected plan is the same for each place.
      const auto r = charge(entete + "2 " + std::to_string(largeur_ligne / 2) + "\n" + texte);
      ASSERT_FALSE(r.fin_programme) << r.sortie;
      EXPECT_EQ(r.plan(), (std::vector<std::string>{cases.substr(0, largeur_ligne / 2),
                                                    cases.substr(largeur_ligne / 2)}));
    }
  }
}

// Uses its own stream because what remains after the load is the point. The fourth wall completes
// the 2 x 2 maze, and the next character read must be the s of "suite": the loader may not consume
// anything past the last cell.
TEST(labyrinthe, la_lecture_s_arrete_sur_la_derniere_case) {
  std::istringstream fichier(entete + "2 2\n##\n##suite");
  std::ostringstream sortie;
  const taille_labyrinthe taille = lit_taille_labyrinthe(fichier, sortie);
  EXPECT_EQ(taille.hauteur, 2);
  EXPECT_EQ(taille.largeur, 2);
  const dimensions dims(taille.hauteur, taille.largeur, 1, 1);
  cree_lab(fichier, dims, sortie);
  std::string reste;
  std::getline(fichier, reste);
  EXPECT_EQ(reste, "suite");
}

TEST(labyrinthe, trop_de_cases_pour_la_memoire_est_un_manque_de_memoire) {
  // Asks for about 4.6 x 10^18 cells. The text holds only one, yet the expected result is
  // std::bad_alloc with nothing printed, not the message about missing characters: the allocation
  // has to fail before the count of cells can matter.
  const dimensions dims(2147483647, 2147483647, 1, 1);
  std::istringstream fichier("#");
  std::ostringstream sortie;
  EXPECT_THROW(cree_lab(fichier, dims, sortie), std::bad_alloc);
  EXPECT_EQ(sortie.str(), "");
}

// Line ends between cells are skipped, but not for ever; a maze on one line longer than that is
// still read, since only what comes between two cells is bounded.
TEST(labyrinthe, une_suite_sans_fin_de_fins_de_ligne_arrete_la_lecture) {
  // Each case is two walls with only line ends between them, which places the run exactly where
  // the bound applies.
  const struct {
    const char* nom;
    std::string cases;
    bool refuse;
  } tableau[] = {
      {"fins de ligne sans fin", "#" + std::string(lecture_sans_donnee_max + 1, '\n') + "#", true},
      // Each CR LF is two characters read.
      {"fins de ligne cr lf sans fin",
       "#" + en_cr_lf(std::string(lecture_sans_donnee_max / 2 + 1, '\n')) + "#", true},
      {"fins de ligne dans la borne", "#" + std::string(lecture_sans_donnee_max, '\n') + "#",
       false},
  };
  // The limit itself is accepted and one more is refused. For CR LF, max / 2 + 1 pairs make at
  // least max + 1 characters whether the bound is even or odd, so that case is past it too.
  for (const auto& c : tableau) {
    SCOPED_TRACE(c.nom);
    std::istringstream fichier(c.cases);
    std::ostringstream sortie;
    const dimensions dims(1, 2, 1, 1);
    if (c.refuse)
      EXPECT_THROW(cree_lab(fichier, dims, sortie), erreur_fichier_entree);
    else
      EXPECT_NO_THROW(cree_lab(fichier, dims, sortie));
    // Holds for refused cases as well: this exception comes without a message from the loader.
    EXPECT_EQ(sortie.str(), "");
  }
}

TEST(labyrinthe, un_labyrinthe_d_une_seule_ligne_plus_longue_que_la_borne_se_lit) {
  // Two cells more than the bound, so a counter that was not reset at each cell would stop this
  // load.
  const std::int32_t largeur = static_cast<std::int32_t>(lecture_sans_donnee_max) + 2;
  const auto r = charge(entete + "1 " + std::to_string(largeur) + "\n" +
                        std::string(static_cast<std::size_t>(largeur), '#') + "\n");
  EXPECT_FALSE(r.fin_programme) << r.sortie;
  ASSERT_TRUE(r.labyrinthe);
  EXPECT_EQ(r.labyrinthe->nombre_cases(), static_cast<std::size_t>(largeur));
}

// A non-wall cell on each side of the border in turn, and in a corner.
struct cas_bord {
  const char* nom;
  std::vector<std::string> plan;
};

class bord_ouvert : public testing::TestWithParam<cas_bord> {};

TEST_P(bord_ouvert, le_labyrinthe_n_est_pas_ferme) {
  const std::vector<std::string>& plan = GetParam().plan;
  // The size is taken from the plan itself: its number of rows, then the length of the first row.
  // The rows must therefore be equally long and the plan not empty.
  const auto r = charge(entete + std::to_string(plan.size()) + " " +
                        std::to_string(plan[0].size()) + "\n" + lignes(plan));
  ASSERT_FALSE(r.fin_programme) << r.sortie;
  // Shows that the opening was really read from the file before the closed test is judged.
  EXPECT_EQ(r.plan(), plan);
  EXPECT_FALSE(est_entoure_de_mur(*r.labyrinthe));
}

// Only walls close the border: a generator or a wreck there opens it just as a free cell does. In
// a maze of one row or one column each cell is on the border, so the middle one alone is enough to
// open it.
INSTANTIATE_TEST_SUITE_P(tableau, bord_ouvert,
                         testing::Values(cas_bord{"nord_generateur", {"##G##", "#   #", "#####"}},
                                         cas_bord{"sud_epave", {"#####", "#   #", "###T#"}},
                                         cas_bord{"ouest_libre", {"#####", "    #", "#####"}},
                                         cas_bord{"est_generateur", {"#####", "#   G", "#####"}},
                                         cas_bord{"coin_sud_est", {"#####", "#   #", "#### "}},
                                         cas_bord{"une_ligne", {"# #"}},
                                         cas_bord{"une_colonne", {"#", "T", "#"}}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
