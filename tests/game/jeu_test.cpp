/*
 * Checks the game's basic types: ranges starting at 1 that throw erreur_intervalle outside their
 * bounds, the maze's storage, enumeration images and fixed-width texts. A dimensions object holds
 * the sizes, and the maze built from it follows them for its cell count and its index checks.
 */
#include "game/jeu.hpp"

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(dimensions, chaque_intervalle_va_de_1_a_sa_taille) {
  // The four sizes differ, so a check made against the wrong one fails. The number of rows comes
  // first: y stops at 4 and x at 7.
  const dimensions d(4, 7, 3, 2);
  struct cas {
    const char* nom;
    std::int32_t (dimensions::*verifie)(std::int64_t) const;
    std::int64_t borne;
  };
  for (const cas& c :
       {cas{"x", &dimensions::coordonnee_x, 7}, cas{"y", &dimensions::coordonnee_y, 4},
        cas{"robot", &dimensions::numero_robot, 3}, cas{"equipe", &dimensions::numero_equipe, 2}}) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ((d.*c.verifie)(1), 1);
    EXPECT_EQ((d.*c.verifie)(c.borne), c.borne);
    EXPECT_THROW((d.*c.verifie)(0), erreur_intervalle);
    EXPECT_THROW((d.*c.verifie)(c.borne + 1), erreur_intervalle);
  }
  // Only one coordinate of each pair is out of range, so one bad value is enough to throw.
  EXPECT_THROW(d.coordonnees(8, 1), erreur_intervalle);
  EXPECT_THROW(d.verifie(t_coordonnees{1, 0}), erreur_intervalle);
}

TEST(dimensions, des_tailles_de_1_sont_acceptees_et_0_refuse) {
  const dimensions d(1, 1, 1, 1);
  EXPECT_EQ(d.coordonnees(1, 1), (t_coordonnees{1, 1}));
  EXPECT_THROW(dimensions(0, 1, 1, 1), erreur_intervalle);
  EXPECT_THROW(dimensions(1, 1, 1, 0), erreur_intervalle);
}

TEST(naturel, hors_de_0_a_2_puissance_31_moins_1_echoue) {
  EXPECT_EQ(verifie_naturel(0), 0);
  EXPECT_EQ(verifie_naturel(naturel_max), naturel_max);
  EXPECT_THROW(verifie_naturel(-1), erreur_intervalle);
  // The sum is made in 64 bits because 2^31 does not fit in a signed 32-bit integer.
  EXPECT_THROW(verifie_naturel(std::int64_t{naturel_max} + 1), erreur_intervalle);
}

TEST(t_labyrinthe, neuf_aucune_case_ne_porte_de_robot) {
  const dimensions d(3, 5, 1, 1);
  t_labyrinthe l(d);
  ASSERT_EQ(l.nombre_cases(), 15u);
  for (std::int64_t y = 1; y <= 3; ++y)
    for (std::int64_t x = 1; x <= 5; ++x) EXPECT_EQ(l(x, y).no_robot, 0) << x << "," << y;
  EXPECT_THROW(l(6, 1), erreur_intervalle);
  EXPECT_THROW(l(1, 0), erreur_intervalle);
}

TEST(t_labyrinthe, les_cases_sont_rangees_ligne_apres_ligne) {
  const dimensions d(2, 3, 1, 1);
  t_labyrinthe l(d);
  l(2, 2).no_robot = 9;  // the 5th cell of the file
  // The index counts from 0 and x varies fastest: (2 - 1) * 3 + (2 - 1) = 4.
  EXPECT_EQ(l.donnees()[4].no_robot, 9);
}

static_assert(sizeof(t_case) <= 8, "a cell fits in 8 bytes");

TEST(images, texte_majuscule_et_ordre_de_declaration) {
  EXPECT_EQ(image(t_message_robot::tourne_droite), "TOURNE_DROITE");
  // The value 2 is also the kind's position in genres_message, so reordering the declaration
  // breaks both checks.
  EXPECT_EQ(static_cast<int>(t_message_robot::tourne_droite), 2);
  EXPECT_EQ(genres_message[2], t_message_robot::tourne_droite);
  const char* attendues[] = {"AVANCE",      "TIRE_DEVANT",      "TOURNE_DROITE", "TOURNE_GAUCHE",
                             "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"};
  for (int i = 0; i < nombre_genres_message; ++i) EXPECT_EQ(image(genres_message[i]), attendues[i]);
  EXPECT_EQ(image(t_direction::nord), "NORD");
  EXPECT_EQ(image(t_direction::ouest), "OUEST");
}

TEST(t_nom_robot, complete_de_blancs_jusqu_a_8) {
  EXPECT_EQ(texte(nom_robot("R2")), "R2      ");
  // A name over 8 characters is cut without an error.
  EXPECT_EQ(texte(nom_robot("abcdefghij")), "abcdefgh");
}

TEST(t_nom_fichier, champ_de_80_blancs_et_nom_sans_blancs_finaux) {
  t_nom_fichier n;
  EXPECT_EQ(n.champ(), std::string(80, ' '));
  EXPECT_EQ(n.nom(), "");
  n.ecrit("trace.txt");
  EXPECT_EQ(n.champ().size(), 80u);
  EXPECT_EQ(n.nom(), "trace.txt");
  // A shorter text overwrites only the start of the field.
  n.ecrit("lab");
  // "lab" replaces "tra" and the old "ce.txt" stays behind it.
  EXPECT_EQ(n.nom(), "labce.txt");
  n.ecrit(std::string(100, 'x'));
  // The 20 characters beyond the field's 80 are dropped.
  EXPECT_EQ(n.nom(), std::string(80, 'x'));
}

TEST(t_tableau, indices_de_1_a_taille) {
  t_tab_nombre_tues t(3);
  t[3] = 7;
  EXPECT_EQ(t[3], 7);
  // An element not yet written reads as 0.
  EXPECT_EQ(t[1], 0);
  EXPECT_THROW(t[0], erreur_intervalle);
  EXPECT_THROW(t[4], erreur_intervalle);
}

}  // namespace
}  // namespace tolvek
