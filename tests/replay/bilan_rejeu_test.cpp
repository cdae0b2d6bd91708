/*
 * Checks how a replay is summed up for a won game, an undecided one, a cut trace and a replay
 * stopped early. Each trace is built as text, read by lit, then given to bilan_de with the turn
 * reached. The result is compared as a one-line conclusion, the window's lines and the ranking.
 */
#include "replay/bilan_rejeu.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "fixtures/trace_synthetique.hpp"
#include "formats/format_trace.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

apercu_trace lit(const std::string& texte) {
  std::istringstream flot(texte);
  return lit_apercu(flot);
}

TEST(bilan_de, dit_la_fin_de_la_partie) {
  struct cas {
    std::string nom;
    std::string trace;
    // The turn the replay reached, which may be short of the trace's last: 4 out of 10 gives the
    // stopped wording although the end block is there.
    std::int64_t fin;
    std::string conclusion;
    std::vector<std::string> fenetre;
    bool finie;       // the end block is there
    bool classement;  // the rankings are part of it
  };
  // Neither ranking nor end block: used as is it makes the cut trace, and another case appends
  // both.
  const std::string deux_tours = trace_entete() + trace_options() + trace_tour(1) + trace_tour(2);
  const std::vector<cas> table = {
      {"une_equipe_gagne",
       partie_synthetique_de(8, 2, 10).trace,
       10,
       " Fin de la partie au tour 10 : l'equipe 1 gagne",
       {"Fin de la partie au tour 10", "L'equipe 1 gagne", "1. equipe 1 : 4 vivants, 0 detruits",
        "2. equipe 2 : 0 vivants, 0 detruits"},
       true,
       true},
      // Left from the menu with two teams still playing.
      {"deux_equipes_en_vie",
       deux_tours + trace_classement({{1, "Un", 1, 0, 0}, {2, "Deux", 2, 0, 0}}, 2) + trace_fin(),
       2,
       " Fin de la partie au tour 2 : pas de vainqueur, 2 equipes ont encore des robots",
       {"Fin de la partie au tour 2", "Pas de vainqueur, 2 equipes ont encore des robots",
        "1. equipe 1 : 1 vivants, 0 detruits", "2. equipe 2 : 1 vivants, 0 detruits"},
       true,
       true},
      {"trace_coupee",
       deux_tours,
       2,
       " Partie non terminee : la trace s'arrete au tour 2",
       {"Partie non terminee", "La trace s'arrete au tour 2"},
       false,
       false},
      {"rejeu_arrete_avant",
       partie_synthetique_de(8, 2, 10).trace,
       4,
       " Rejeu arrete au tour 4 : la partie va jusqu'au tour 10",
       {"Rejeu arrete au tour 4", "La partie va jusqu'au tour 10"},
       true,
       false},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    const bilan_rejeu b = bilan_de(lit(c.trace), c.finie, c.fin);
    EXPECT_EQ(b.conclusion, c.conclusion);
    EXPECT_EQ(b.fenetre, c.fenetre);
    if (c.classement) {
      // The trace's ranking, line for line, from its first line of '#'.
      ASSERT_FALSE(b.classement.empty());
      EXPECT_EQ(b.classement.front(), " " + std::string(79, '#'));
      std::string texte;
      // The ranking's lines come without line ends, so "\r\n" is put back; finding the joined text
      // in one piece proves they are contiguous and in order.
      for (const std::string& l : b.classement) texte += l + "\r\n";
      EXPECT_NE(c.trace.find(texte), std::string::npos) << texte;
    } else {
      // The stopped replay's trace does hold a ranking, the same one the first case shows, yet
      // none is given at turn 4.
      EXPECT_TRUE(b.classement.empty());
    }
  }
}

}  // namespace
}  // namespace tolvek::rejeu
