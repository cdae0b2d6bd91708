/*
 * Feeds robots files written as text to the loaders, over one fixed 5 x 5 maze, and compares the
 * message printed or the table obtained. The loaders read in a fixed order: header, robot and team
 * counts, robots per team, then one description per robot, and the refusal tables follow these
 * stages. As charge loads the maze between the counts and the teams, the maze must be valid for
 * the later errors to be reached. Accepted files are compared through decrit, which turns each
 * robot into one line of text.
 */
#include "formats/chargeur_robots.hpp"

#include <gtest/gtest.h>

#include "chargement.hpp"

namespace tolvek {
namespace {

using essai::charge;
using essai::entete;
using essai::lignes;

// Free cells: (2,2), (3,2) generator, (4,2), (2,3), (4,3) wreck, (2,4), (3,4), (4,4).
const std::string labyrinthe =
    entete + "5 5\n" + lignes({"#####", "# G #", "# #T#", "#   #", "#####"});

std::string fichier_robots(const std::string& corps) { return entete + corps; }

const std::string erreur_nombres =
    lignes({" Erreur :  Le nombre de robots ou d'equipes ne sont pas",
            "           corrects (dans le fichier des robots)"});
const std::string erreur_incomplet =
    lignes({" Erreur :  Le fichier des robots n'est pas complet!"});
const std::string erreur_somme = lignes({" Erreur :  La somme des robots de chaque equipe ne cor-",
                                         "           respond pas au nombre de robots de la partie.",
                                         "           (dans le fichier des robots)"});
const std::string erreur_pas_assez = lignes({" Erreur :  Le fichier des robots n'est pas complet,",
                                             "           il n'y a pas assez de robots decrits."});

std::string ligne_incorrecte(int numero, const std::string& raison) {
  return lignes(
      {" Erreur :  La ligne " + std::to_string(numero) + " du fichier des robots est incorrecte :",
       "           " + raison});
}
const std::string invalide = "Nombre(s) invalide(s)";
const std::string deja_prise = "Coordonnees deja prise par un robot";
const std::string sur_un_mur = "Le robot sera place sur un mur";

// Both this struct and the one of the same name in the maze tests are in unnamed namespaces, so
// they are distinct types and do not clash when linked together.
struct cas_refuse {
  const char* nom;
  std::string corps;  // the robots file after its header
  std::string sortie;
};

// Shared by three tables, one per stage of the reading. Each has its own prefix, so a case name
// such as "negatif" may appear in two of them.
class robots_refuses : public testing::TestWithParam<cas_refuse> {};

TEST_P(robots_refuses, affichent_leur_erreur_et_terminent) {
  const auto r = charge(labyrinthe, fichier_robots(GetParam().corps));
  EXPECT_TRUE(r.fin_programme);
  // The whole output is compared, so the valid maze loaded on the way must have printed nothing.
  EXPECT_EQ(r.sortie, GetParam().sortie);
}

// These bodies fail on the first two numbers, robots then teams. Both must be at least 1 and fit
// in 32 bits: "aucune_equipe" has a good robot count and is refused for its 0 teams.
INSTANTIATE_TEST_SUITE_P(nombres, robots_refuses,
                         testing::Values(cas_refuse{"rien_apres_l_entete", "", erreur_nombres},
                                         cas_refuse{"equipes_absentes", "2\n", erreur_nombres},
                                         cas_refuse{"aucun_robot", "0 1\n1\n", erreur_nombres},
                                         cas_refuse{"aucune_equipe", "1 0\n", erreur_nombres},
                                         cas_refuse{"negatif", "-2 1\n", erreur_nombres},
                                         cas_refuse{"pas_un_entier", "deux 1\n", erreur_nombres},
                                         cas_refuse{"au_dela_de_32_bits", "1 99999999999\n",
                                                    erreur_nombres}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The blanks before a name are skipped, but not for ever.
TEST(robots, des_blancs_sans_fin_avant_le_nom_arretent_la_lecture) {
  // Exactly the bound is already refused here, whereas the maze loader accepts that many line ends
  // between two cells. The exception leaves charge, which only catches FIN_PROGRAMME, so it can be
  // expected around the whole call.
  const std::string blancs(lecture_sans_donnee_max, ' ');
  EXPECT_THROW(charge(labyrinthe, fichier_robots("1 1\n1\n2 2 10 1 1 1" + blancs + "Nom\n")),
               erreur_fichier_entree);
}

// With seven lines the header itself is incomplete. This gets the same message as bad counts, not
// the one for an incomplete file.
TEST(robots, un_entete_trop_court_est_une_erreur_des_nombres) {
  const auto r = charge(labyrinthe, "1\n2\n3\n4\n5\n6\n7\n");
  EXPECT_TRUE(r.fin_programme);
  EXPECT_EQ(r.sortie, erreur_nombres);
}

// A count that is missing at the end of the file and a count that is wrong give different
// messages. In "negatif", -1 + 3 is 2, the right total, and it is still refused: a negative count
// may not be balanced by another. In "somme_enorme" the true total is 4294967295, which would be
// -1 in 32 signed bits.
INSTANTIATE_TEST_SUITE_P(
    par_equipe, robots_refuses,
    testing::Values(cas_refuse{"fin_avant_la_premiere", "2 2\n", erreur_incomplet},
                    cas_refuse{"fin_avant_la_derniere", "2 2\n1\n", erreur_incomplet},
                    // A wrong sum, not a missing count.
                    cas_refuse{"trois_pour_deux_et_deux", "3 2\n2 2\n", erreur_somme},
                    cas_refuse{"moins_que_prevu", "3 2\n1 1\n2 2 1 1 1 1 A\n", erreur_somme},
                    // A count followed by a letter: the letter is the next count.
                    cas_refuse{"un_suivi_d_une_lettre", "2 2\n1x\n", erreur_somme},
                    cas_refuse{"negatif", "2 2\n-1 3\n", erreur_somme},
                    cas_refuse{"au_dela_de_32_bits", "1 2\n1 2147483648\n", erreur_somme},
                    // The sum overflows 32 bits and still differs.
                    cas_refuse{"somme_enorme", "1 3\n2147483647 2147483647 1\n", erreur_somme}),
    [](const auto& info) { return std::string(info.param.nom); });

INSTANTIATE_TEST_SUITE_P(
    descriptions, robots_refuses,
    testing::Values(
        cas_refuse{"x_nul", "2 2\n1 1\n0 2 10 1 1 1 A\n4 4 10 1 1 1 B\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"x_apres_la_largeur", "2 2\n1 1\n6 2 10 1 1 1 A\n4 4 10 1 1 1 B\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"y_nul", "2 2\n1 1\n2 2 10 1 1 1 A\n4 0 10 1 1 1 B\n",
                   ligne_incorrecte(12, invalide)},
        cas_refuse{"y_apres_la_hauteur", "2 2\n1 1\n2 2 10 1 1 1 A\n4 6 10 1 1 1 B\n",
                   ligne_incorrecte(12, invalide)},
        // Each number is checked as soon as it is read, before the end of the file is met.
        cas_refuse{"x_invalide_puis_fin", "1 1\n1\n9", ligne_incorrecte(11, invalide)},
        cas_refuse{"energie_negative", "2 2\n1 1\n2 2 -1 1 1 1 A\n4 4 10 1 1 1 B\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"vitesse_negative", "2 2\n1 1\n2 2 1 1 1 -1 A\n4 4 10 1 1 1 B\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"force_pas_un_entier", "1 1\n1\n2 2 1 f 1 1 A\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"vision_au_dela_de_32_bits", "1 1\n1\n2 2 1 1 3000000000 1 A\n",
                   ligne_incorrecte(11, invalide)},
        cas_refuse{"sur_un_mur", "1 1\n1\n3 3 10 1 1 1 A\n", ligne_incorrecte(11, sur_un_mur)},
        cas_refuse{"sur_le_bord", "1 1\n1\n1 3 10 1 1 1 A\n", ligne_incorrecte(11, sur_un_mur)},
        cas_refuse{"troisieme_sur_un_mur", "3 1\n3\n2 2 1 1 1 1 A\n4 4 1 1 1 1 B\n3 3 1 1 1 1 C\n",
                   ligne_incorrecte(13, sur_un_mur)},
        // The wall is found before the characteristics are read.
        cas_refuse{"mur_avant_energie_negative", "1 1\n1\n3 3 -5 1 1 1 A\n",
                   ligne_incorrecte(11, sur_un_mur)},
        cas_refuse{"meme_case_dans_deux_equipes", "2 2\n1 1\n4 3 1 1 1 1 A\n4 3 1 1 1 1 B\n",
                   ligne_incorrecte(12, deja_prise)},
        cas_refuse{"meme_case_avant_energie_negative",
                   "3 1\n3\n2 2 1 1 1 1 A\n3 4 1 1 1 1 B\n3 4 -1 1 1 1 C\n",
                   ligne_incorrecte(13, deja_prise)},
        // Every earlier robot counts, the first one too, whatever the robots between.
        cas_refuse{"meme_case_que_le_premier",
                   "5 2\n3 2\n2 4 1 1 1 1 A\n4 2 1 1 1 1 B\n4 4 1 1 1 1 C\n2 2 1 1 1 1 D\n"
                   "2 4 1 1 1 1 E\n",
                   ligne_incorrecte(15, deja_prise)},
        // The taken cell is found before the wall of the same line could be: x and y are both
        // read first.
        cas_refuse{"meme_case_puis_mur_suivant",
                   "3 1\n3\n4 4 1 1 1 1 A\n4 4 1 1 1 1 B\n3 3 1 1 1 1 C\n",
                   ligne_incorrecte(12, deja_prise)},
        // The last two letters of a 10-letter name are read as the next robot's x.
        cas_refuse{"nom_de_dix_lettres", "2 1\n2\n2 2 1 1 1 1 ABCDEFGHIJ\n4 4 1 1 1 1 B\n",
                   ligne_incorrecte(12, invalide)},
        cas_refuse{"nom_chiffre_lu_comme_x", "2 1\n2\n2 2 1 1 1 1 Robot12345\n4 1 1 1 B\n",
                   ligne_incorrecte(12, invalide)},
        cas_refuse{"fin_avant_la_vitesse", "1 1\n1\n2 2 1 1 1", erreur_pas_assez},
        cas_refuse{"fin_avant_le_second", "2 2\n1 1\n2 2 1 1 1 1 A\n", erreur_pas_assez},
        // The numbering assumes one line per robot, whatever the real layout.
        cas_refuse{"numero_selon_la_disposition_supposee",
                   "2 1\n2\n2\n2\n1\n1\n1\n1 A\n3\n3 1 1 1 1 B\n",
                   ligne_incorrecte(12, sur_un_mur)}),
    [](const auto& info) { return std::string(info.param.nom); });

// One robot as text, for readable comparisons.
std::string decrit(const t_donnees_robot& r) {
  // The brackets make the blanks that fill a name up to 8 characters visible, so "A" must show as
  // "[A       ]". The direction is included although the file does not give one.
  return "[" + std::string(texte(r.nom)) + "] equipe " + std::to_string(r.equipe) + " (" +
         std::to_string(r.coordonnees.x) + "," + std::to_string(r.coordonnees.y) + ") " +
         std::string(image(r.direction)) + " " + std::to_string(r.energie) + " " +
         std::to_string(r.force) + " " + std::to_string(r.vision) + " " + std::to_string(r.vitesse);
}

struct cas_accepte {
  const char* nom;
  std::string corps;
  // Expected counts in team order, with a 0 kept for a team without robots.
  std::vector<naturel> par_equipe;
  // Expected robots in file order, each written as decrit writes it.
  std::vector<std::string> robots;
};

class robots_acceptes : public testing::TestWithParam<cas_accepte> {};

TEST_P(robots_acceptes, remplissent_la_table_dans_l_ordre_du_fichier) {
  const auto r = charge(labyrinthe, fichier_robots(GetParam().corps));
  // Must stop the test on a refusal, since the robot table is then null and the loop below
  // dereferences it.
  ASSERT_FALSE(r.fin_programme) << r.sortie;
  EXPECT_EQ(r.sortie, "");
  // Copied into a vector so that the length is compared too: a table with one team too many would
  // fail.
  EXPECT_EQ(std::vector<naturel>(r.nombre_robots_initial.begin(), r.nombre_robots_initial.end()),
            GetParam().par_equipe);
  std::vector<std::string> robots;
  for (const t_donnees_robot& robot : *r.robots) robots.push_back(decrit(robot));
  EXPECT_EQ(robots, GetParam().robots);
}

// Teams are filled in file order from the counts: with "1 0 1" the second robot goes to team 3.
// Each robot starts facing NORD. A missing name is not an error, even when the file ends right
// after the speed, and gives INCONNU. A start on a generator or a wreck is accepted. In
// "nombres_sur_plusieurs_lignes" the numbers are robots 2, teams 1, team size 2, then x 2, y 2,
// energy 2147483647, the largest that fits, force 0, vision 3 and speed 4.
INSTANTIATE_TEST_SUITE_P(
    tableau, robots_acceptes,
    testing::Values(
        cas_accepte{
            "deux_equipes",
            "3 2\n2 1\n2 2 60 10 6 2 Alpha\n4 4 50 15 4 1 Bravo\n2 4 0 0 0 0 Charlie\n",
            {2, 1},
            {"[Alpha   ] equipe 1 (2,2) NORD 60 10 6 2", "[Bravo   ] equipe 1 (4,4) NORD 50 15 4 1",
             "[Charlie ] equipe 2 (2,4) NORD 0 0 0 0"}},
        // (2,4) and (4,2), (2,3) and (3,2): cells of the same numbers are different cells.
        cas_accepte{
            "coordonnees_inversees",
            "4 1\n4\n2 4 1 1 1 1 A\n4 2 1 1 1 1 B\n2 3 1 1 1 1 C\n3 2 1 1 1 1 D\n",
            {4},
            {"[A       ] equipe 1 (2,4) NORD 1 1 1 1", "[B       ] equipe 1 (4,2) NORD 1 1 1 1",
             "[C       ] equipe 1 (2,3) NORD 1 1 1 1", "[D       ] equipe 1 (3,2) NORD 1 1 1 1"}},
        cas_accepte{
            "equipe_vide",
            "2 3\n1 0 1\n2 2 1 1 1 1 A\n4 4 1 1 1 1 C\n",
            {1, 0, 1},
            {"[A       ] equipe 1 (2,2) NORD 1 1 1 1", "[C       ] equipe 3 (4,4) NORD 1 1 1 1"}},
        cas_accepte{
            "generateur_et_epave",
            "2 1\n2\n3 2 1 1 1 1 SurG\n4 3 1 1 1 1 SurT\n",
            {2},
            {"[SurG    ] equipe 1 (3,2) NORD 1 1 1 1", "[SurT    ] equipe 1 (4,3) NORD 1 1 1 1"}},
        cas_accepte{
            "noms_par_defaut",
            "3 1\n3\n2 2 1 1 1 1\n4 4 1 1 1 1   \n2 4 1 1 1 1",
            {3},
            {"[INCONNU ] equipe 1 (2,2) NORD 1 1 1 1", "[INCONNU ] equipe 1 (4,4) NORD 1 1 1 1",
             "[INCONNU ] equipe 1 (2,4) NORD 1 1 1 1"}},
        cas_accepte{
            "blancs_avant_et_dans_le_nom",
            "2 1\n2\n2 2 1 1 1 1    AB CD\n4 4 1 1 1 1 A  B \n",
            {2},
            {"[AB CD   ] equipe 1 (2,2) NORD 1 1 1 1", "[A  B    ] equipe 1 (4,4) NORD 1 1 1 1"}},
        // Only blanks are skipped: a tabulation begins the name.
        cas_accepte{"tabulation_avant_le_nom",
                    "1 1\n1\n2 2 1 1 1 1\tAB\n",
                    {1},
                    {"[\tAB     ] equipe 1 (2,2) NORD 1 1 1 1"}},
        cas_accepte{
            "nom_de_huit_lettres_puis_robot",
            "2 1\n2\n2 2 1 1 1 1 ABCDEFGH\n4 4 1 1 1 1 B\n",
            {2},
            {"[ABCDEFGH] equipe 1 (2,2) NORD 1 1 1 1", "[B       ] equipe 1 (4,4) NORD 1 1 1 1"}},
        // On the last robot the letters after the 8th are never read.
        cas_accepte{"nom_de_dix_lettres_en_dernier",
                    "1 1\n1\n2 2 1 1 1 1 ABCDEFGHIJ\n",
                    {1},
                    {"[ABCDEFGH] equipe 1 (2,2) NORD 1 1 1 1"}},
        cas_accepte{"nombres_sur_plusieurs_lignes",
                    "2\n\n1\n\n2\n2\n2\n2147483647\n0\n3\n4 Dino\n4\n4 1 1 1 1\n",
                    {2},
                    {"[Dino    ] equipe 1 (2,2) NORD 2147483647 0 3 4",
                     "[INCONNU ] equipe 1 (4,4) NORD 1 1 1 1"}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(robots, un_fichier_cr_lf_se_lit_comme_le_meme_en_lf) {
  const std::string corps = "2 1\n2\n2 2 1 2 3 4 Alpha\n4 4 5 6 7 8\n";
  // The second robot has no name on purpose: in the CR LF form its speed is followed by a CR,
  // which must count as part of the line end and not as the first letter of a name.
  const auto lf = charge(labyrinthe, fichier_robots(corps));
  const auto cr_lf = charge(essai::en_cr_lf(labyrinthe), essai::en_cr_lf(fichier_robots(corps)));
  ASSERT_FALSE(cr_lf.fin_programme) << cr_lf.sortie;
  // Must hold before the table is indexed. Its indexes start at 1, so two robots are [1] and [2].
  ASSERT_EQ(cr_lf.robots->taille(), 2);
  for (std::int32_t k = 1; k <= 2; ++k)
    EXPECT_EQ(decrit((*cr_lf.robots)[k]), decrit((*lf.robots)[k]));
  // Fixed texts as well, because comparing the two loads with each other would not notice the same
  // wrong value in both. The four numbers differ, so two fields swapped on the way would show.
  EXPECT_EQ(decrit((*cr_lf.robots)[1]), "[Alpha   ] equipe 1 (2,2) NORD 1 2 3 4");
  EXPECT_EQ(decrit((*cr_lf.robots)[2]), "[INCONNU ] equipe 1 (4,4) NORD 5 6 7 8");
}

}  // namespace
}  // namespace tolvek
