/*
 * Plays whole games through joue_partie, with no terminal, and checks what each one leaves: the
 * result, the rankings on std::cout and the trace file. The fixture writes and loads the two input
 * files, then each test adjusts the settings or the interruption flag before the call. Console
 * output is captured from before the game starts. The four tests cover a game won, a game stopped
 * by the turn limit, one interrupted at once and one refused because of its trace name.
 */
#include "serie/partie_automatique.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

#include "common/capture_cout.hpp"
#include "common/dossier_temporaire.hpp"
#include "e2e/fichiers_essai.hpp"
#include "replay/trace_essai.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek::serie {
namespace {

// Both files written into a folder of the test and loaded as the mode loads them.
struct fichiers {
  fichiers(const std::string& labyrinthe, const std::string& robots) {
    d.ecrit("lab.txt", labyrinthe);
    d.ecrit("robots.txt", robots);
    std::ostringstream erreurs;
    donnees = charge_donnees(d.fichier("lab.txt"), d.fichier("robots.txt"), erreurs);
    reglages.nom_labyrinthe.ecrit(d.fichier("lab.txt"));
    reglages.nom_robots.ecrit(d.fichier("robots.txt"));
    // The files must already be written here, since their identities are dereferenced unchecked.
    // The last test relies on this list to have its trace name refused.
    for (const char* nom : {"lab.txt", "robots.txt"})
      reglages.entrees.push_back(*p_afficher::identite(d.fichier(nom)));
  }
  // Declared first, so the folder is destroyed last, after the data and the settings that name its
  // files.
  essai::dossier_temporaire d;
  donnees_partie donnees;
  reglages_partie reglages;
  std::atomic<bool> interruption{false};
};

TEST(partie_automatique, le_duel_finit_par_l_equipe_seule_et_ses_classements) {
  fichiers f(essai::lab_couloir, essai::robots_duel);
  essai::capture_cout console;
  const resultat_partie r = joue_partie(f.donnees, f.reglages, f.interruption);

  ASSERT_EQ(r.equipes.size(), 2u);
  ASSERT_TRUE(r.equipes[1].tour_dernier_mort);
  // The death can fall in turn 1 or 2, so the expected rankings are built from the turn the result
  // reports. The ASSERT above guards this dereference.
  const std::int64_t mort = *r.equipes[1].tour_dernier_mort;
  EXPECT_TRUE(mort == 1 || mort == 2) << mort;
  EXPECT_EQ(console.texte(), essai::classements_duel(static_cast<int>(mort)));
  EXPECT_EQ(r.cause, cause_fin::equipe_seule);
  EXPECT_EQ(r.vainqueur(), 1);
  // Shot in turn 1; seen at the poll of turn 2 or 3, and one more turn is played.
  EXPECT_GE(r.tours, 2);
  EXPECT_LE(r.tours, 3);
  EXPECT_EQ(r.equipes[0].nom, "Equipe 1");
  EXPECT_EQ(r.equipes[0].robots_depart, 1);
  EXPECT_EQ(r.equipes[0].survivants, 1);
  EXPECT_EQ(r.equipes[0].destructions, 1);
  EXPECT_EQ(r.equipes[0].tour_dernier_mort, std::nullopt);
  EXPECT_EQ(r.equipes[1].survivants, 0);
  EXPECT_EQ(r.equipes[1].destructions, 0);
  EXPECT_TRUE(r.trace_complete);
}

TEST(partie_automatique, a_la_limite_la_trace_est_celle_du_jeu_interactif) {
  fichiers f(essai::lab_deux_pieces, essai::robots_separes);
  const std::string trace = f.d.fichier("trace.txt");
  f.reglages.trace = trace;
  f.reglages.tours = 4;
  // The one message switched on; it shows as the single o in the options "nnnnonn" expected below.
  f.reglages.messages[t_message_robot::fut_attaque] = true;
  essai::capture_cout console;
  const resultat_partie r = joue_partie(f.donnees, f.reglages, f.interruption);
  EXPECT_EQ(r.cause, cause_fin::limite_tours);
  EXPECT_EQ(r.tours, 4);
  EXPECT_EQ(r.vainqueur(), std::nullopt);
  EXPECT_TRUE(r.trace_complete);

  // The header repeats the names exactly as the settings hold them, here full paths inside the
  // test's folder.
  std::string attendu = essai::entete_attendu(trace, f.d.fichier("lab.txt"),
                                              f.d.fichier("robots.txt"), essai::aujourd_hui()) +
                        essai::trace_options("nnnnonn");
  // Four turns and the stop turn, whose header the supervisor writes before it ends.
  for (int k = 1; k <= 5; ++k) attendu += essai::trace_tour(k);
  const std::string dieses = " " + std::string(79, '#') + "\n";
  // Neither robot destroyed anything and both are alive, so they tie: each ranking lists two first
  // places and no second. The trace needs CR LF, hence the conversion of this block.
  attendu += essai::avec_cr_lf(
      dieses + " CLASSEMENT ROBOTS\n\n" +
      "  1e place : \"Ouest   \" R 1E 1  Nb Robots detruits :  0  Duree de vie : En vie\n"
      "  1e place : \"Est     \" R 2E 2  Nb Robots detruits :  0  Duree de vie : En vie\n"
      "\n\n" +
      dieses + " CLASSEMENT EQUIPES\n\n" +
      "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants\n"
      "  1e place :  Equipe no 2  a detruit  0 robots et possede  1 robots vivants\n");
  attendu += essai::trace_fin();
  EXPECT_EQ(f.d.lit("trace.txt"), attendu);
}

TEST(partie_automatique, interrompue_avant_son_premier_tour_elle_finit_en_ordre) {
  fichiers f(essai::lab_deux_pieces, essai::robots_separes);
  // Raised before the call, so the game is set up and ended with 0 turns played, yet still goes
  // through its normal ending.
  f.interruption.store(true);
  essai::capture_cout console;
  const resultat_partie r = joue_partie(f.donnees, f.reglages, f.interruption);
  EXPECT_EQ(r.cause, cause_fin::interruption);
  EXPECT_EQ(r.tours, 0);
  // As after the stop key: the rankings of a game that was started.
  EXPECT_NE(console.texte().find(" CLASSEMENT EQUIPES"), std::string::npos) << console.texte();
}

TEST(partie_automatique, une_trace_sur_un_fichier_d_entree_n_est_pas_creee) {
  fichiers f(essai::lab_couloir, essai::robots_duel);
  // The robots file is among the recorded inputs, so the trace has to be refused although the file
  // could be created.
  f.reglages.trace = f.d.fichier("robots.txt");
  essai::capture_cout console;
  EXPECT_THROW(joue_partie(f.donnees, f.reglages, f.interruption), trace_impossible);
  // The input must be whole after the refusal, and the empty console shows that no ranking was
  // printed before the exception.
  EXPECT_EQ(f.d.lit("robots.txt"), essai::robots_duel);
  EXPECT_EQ(console.texte(), "");
}

}  // namespace
}  // namespace tolvek::serie
