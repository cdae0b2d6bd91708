/*
 * Checks the results file of a series, from the quoting of one field to the bytes on disk. Rows
 * are first compared as strings, then written through fichier_resultats into a temporary folder
 * and read back. Each write happens while a zone_reservee is alive, in a block that ends before
 * the file is read. The failure tests check that the file keeps whole games and that an input file
 * is left as it was.
 */
#include "serie/fichier_resultats.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/limite_taille_fichier.hpp"

namespace tolvek::serie {
namespace {

struct champ {
  const char* texte;
  const char* ecrit;
};

class champ_csv_rfc : public testing::TestWithParam<champ> {};

TEST_P(champ_csv_rfc, entre_guillemets_seulement_quand_il_le_faut) {
  EXPECT_EQ(champ_csv(GetParam().texte), GetParam().ecrit);
}

// Commas, double quotes, CR and LF call for quotes; a semicolon or a space does not. An inner
// quote is doubled, so a field of one quote becomes four characters: the opening one, two for the
// quote, the closing one.
INSTANTIATE_TEST_SUITE_P(champs, champ_csv_rfc,
                         testing::Values(champ{"Equipe 1", "Equipe 1"}, champ{"", ""},
                                         champ{"Rouge, Vert", "\"Rouge, Vert\""},
                                         champ{"Les \"Bleus\"", "\"Les \"\"Bleus\"\"\""},
                                         champ{"\"", "\"\"\"\""},
                                         champ{"deux\nlignes", "\"deux\nlignes\""},
                                         champ{"fin\r", "\"fin\r\""},
                                         champ{"point;virgule", "point;virgule"}));

resultat_partie partie_7() {
  resultat_partie r;
  r.numero = 7;
  // The largest 64-bit unsigned value: a pass through a signed type would print -1.
  r.graine = 18446744073709551615ULL;
  r.tours = 312;
  r.cause = cause_fin::equipe_seule;
  // Team 1 leaves cerveau and echecs_cerveau at their defaults, which its row shows as "regle
  // fixe" and 0.
  r.equipes = {{.numero = 1,
                .nom = "Equipe 1",
                .robots_depart = 3,
                .survivants = 0,
                .destructions = 1,
                .tour_dernier_mort = 298},
               {.numero = 2,
                .nom = "Les \"Rouges\", a droite",
                .robots_depart = 2,
                .survivants = 2,
                .destructions = 3,
                .tour_dernier_mort = std::nullopt,
                .cerveau = "a,b.lua",
                .echecs_cerveau = 17}};
  return r;
}

TEST(fichier_resultats, une_ligne_par_equipe_dans_l_ordre_de_l_entete) {
  EXPECT_EQ(ligne_entete_csv(),
            "partie,tours,equipe,nom_equipe,robots_depart,survivants,destructions,victoire,fin,"
            "tour_dernier_mort,cerveau,echecs_cerveau,graine");
  // These strings carry no line end; in the file each row is followed by CR LF. An absent
  // tour_dernier_mort gives an empty field, not a 0.
  EXPECT_EQ(lignes_csv(partie_7()),
            (std::vector<std::string>{
                "7,312,1,Equipe 1,3,0,1,0,equipe_seule,298,regle fixe,0,18446744073709551615",
                "7,312,2,\"Les \"\"Rouges\"\", a droite\",2,2,3,1,equipe_seule,,\"a,b.lua\",17,"
                "18446744073709551615"}));
  // Same survivors, but the turn limit ended the game: team 2's win column goes from 1 to 0.
  resultat_partie limite = partie_7();
  limite.cause = cause_fin::limite_tours;
  limite.graine = 0;
  EXPECT_EQ(lignes_csv(limite)[1],
            "7,312,2,\"Les \"\"Rouges\"\", a droite\",2,2,3,0,limite_tours,,\"a,b.lua\",17,0");
}

TEST(fichier_resultats, chaque_partie_est_sur_le_disque_des_qu_elle_est_ecrite) {
  essai::dossier_temporaire d;
  const std::string nom = d.fichier("r.csv");
  fichier_resultats f(nom, {}, true);
  const std::string entete = ligne_entete_csv() + "\r\n";
  EXPECT_EQ(d.lit("r.csv"), entete);
  {
    p_afficher::zone_reservee zone;
    f.ecrit_dans_zone_reserv(partie_7());
  }
  const std::string une_partie =
      entete + "7,312,1,Equipe 1,3,0,1,0,equipe_seule,298,regle fixe,0,18446744073709551615\r\n" +
      "7,312,2,\"Les \"\"Rouges\"\", a droite\",2,2,3,1,equipe_seule,,\"a,b.lua\",17,"
      "18446744073709551615\r\n";
  // Read while the file is still open: nothing waits in a buffer.
  EXPECT_EQ(d.lit("r.csv"), une_partie);
  f.ferme();
  EXPECT_EQ(d.lit("r.csv"), une_partie);
}

// A game's rows that do not all fit (the file-size limit falls inside them, as a full disk
// would): none of them stays, the file ends with the game before, and the failure is raised.
TEST(fichier_resultats, les_lignes_d_une_partie_entieres_ou_pas_du_tout) {
  essai::dossier_temporaire d;
  const std::string entete = ligne_entete_csv() + "\r\n";
  const std::string premiere =
      "7,312,1,Equipe 1,3,0,1,0,equipe_seule,298,regle fixe,0,18446744073709551615\r\n";
  const std::string une_partie = entete + premiere +
                                 "7,312,2,\"Les \"\"Rouges\"\", a droite\",2,2,3,1,equipe_seule,,"
                                 "\"a,b.lua\",17,18446744073709551615\r\n";
  // Past the first game, the second's first row and part of its second.
  for (const std::size_t de_plus : {std::size_t{1}, premiere.size(), premiere.size() + 5}) {
    // Each pass opens the same name again, so opening must drop the earlier content for the
    // comparison below to hold.
    fichier_resultats f(d.fichier("r.csv"), {}, true);
    {
      p_afficher::zone_reservee zone;
      f.ecrit_dans_zone_reserv(partie_7());
    }
    {
      // The limit counts the whole file: header, first game, then de_plus bytes. The three passes
      // leave room for one byte, for exactly the first row, and for that row with five bytes of
      // the second.
      essai::limite_taille_fichier limite(une_partie.size() + de_plus);
      p_afficher::zone_reservee zone;
      EXPECT_THROW(f.ecrit_dans_zone_reserv(partie_7()), p_afficher::erreur_fichier) << de_plus;
    }
    EXPECT_TRUE(f.a_echoue());
    EXPECT_EQ(d.lit("r.csv"), une_partie) << de_plus;
    // The file ends on a whole game again, but the failure is remembered, so closing reports it
    // too.
    EXPECT_THROW(f.ferme(), p_afficher::erreur_fichier);
  }
}

TEST(fichier_resultats, sans_entete_les_lignes_seules) {
  essai::dossier_temporaire d;
  fichier_resultats f(d.fichier("r.csv"), {}, false);
  EXPECT_EQ(d.lit("r.csv"), "");
  {
    p_afficher::zone_reservee zone;
    f.ecrit_dans_zone_reserv(partie_7());
  }
  f.ferme();
  EXPECT_EQ(d.lit("r.csv").substr(0, 2), "7,");
}

TEST(fichier_resultats, jamais_un_fichier_d_entree_meme_par_un_lien) {
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", "le labyrinthe\n");
  std::filesystem::create_symlink(d.fichier("lab.txt"), d.fichier("lien.csv"));
  const auto entree = p_afficher::identite(d.fichier("lab.txt"));
  ASSERT_TRUE(entree);
  // The link's name differs from the input's, so the refusal has to rest on the file's identity.
  // The content check that follows shows that it came before any truncation.
  EXPECT_THROW(fichier_resultats(d.fichier("lien.csv"), {*entree}, true),
               p_afficher::erreur_fichier);
  EXPECT_EQ(d.lit("lab.txt"), "le labyrinthe\n");
}

}  // namespace
}  // namespace tolvek::serie
