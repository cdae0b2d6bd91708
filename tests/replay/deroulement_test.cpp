#include "replay/deroulement.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/chargement.hpp"
#include "replay/lecteur_trace.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

trace_partie lit(const std::string& corps) {
  std::istringstream flot(trace_entete() + corps);
  return lit_trace(flot);
}

TEST(lignes_preambule, disent_les_genres_absents_et_la_partie_non_terminee) {
  struct cas {
    std::string corps;
    std::vector<std::string> lignes;
  };
  for (const cas& c : std::vector<cas>{
           {trace_options() + trace_tour(1) + trace_fin(), {}},
           {trace_options("onoooon") + trace_tour(1) + trace_fin(),
            {" Messages absents de la trace : TIRE_DEVANT, EST_DETRUIT"}},
           {trace_options() + trace_tour(1) + trace_tour(2),
            {" Partie non terminee : la trace s'arrete au tour 2"}},
           {"",
            {" Messages absents de la trace : AVANCE, TIRE_DEVANT, TOURNE_DROITE, TOURNE_GAUCHE, "
             "FUT_ATTAQUE, PREND_GENERATEUR, EST_DETRUIT",
             " Partie non terminee : la trace s'arrete au tour 0"}},
       })
    EXPECT_EQ(lignes_preambule(lit(c.corps)), c.lignes) << c.corps;
}

// The lines written before the first turn header come with the first turn, the ranking with the
// last; the console shows the robot lines and summaries without the trace's leading blank.
TEST(joue_tour, chaque_ligne_dans_son_tour) {
  const std::string lab = essai::entete + lignes({"3 4", "####", "#  #", "####"});
  const std::string rob = essai::entete + lignes({"1 1", "1", "2 2 50 10 3 1 Solo"});
  chargement partie = charge(lab, rob);
  ASSERT_FALSE(partie.fin_programme) << partie.sortie;
  etat_rejeu etat(*partie.labyrinthe, *partie.robots);
  const trace_partie t =
      lit(trace_options() + trace_robot("Solo", 1, 1, 3, 2, " a avance") + trace_tour(1) +
          trace_bilan({{1, 0}}, 1) + trace_tour(2) +
          trace_robot("Solo", 1, 1, 3, 2, " a tourne a droite") +
          trace_classement({{1, "Solo", 1, 0, 0}}, 1) + trace_tour(3) + trace_fin());

  const pas_rejeu premier = joue_tour(t, 0, etat);
  EXPECT_EQ(premier.lignes_console,
            (std::vector<std::string>{console_robot("Solo", 1, 1, 3, 2, " a avance"),
                                      "Equipe 1, possede 1 robots et a detruit 0 robots",
                                      "Nombre de tours : 1"}));
  EXPECT_EQ(premier.cases_changees, (std::vector<t_coordonnees>{{2, 2}, {3, 2}}));
  EXPECT_EQ(etat.case_en({3, 2}).no_robot, 1);

  const pas_rejeu deuxieme = joue_tour(t, 1, etat);
  ASSERT_EQ(deuxieme.lignes_console.size(), 1u);

  const pas_rejeu dernier = joue_tour(t, 2, etat);
  ASSERT_FALSE(dernier.lignes_console.empty());
  EXPECT_EQ(dernier.lignes_console.front(), " " + std::string(79, '#'));
  EXPECT_EQ(dernier.lignes_console[1], " CLASSEMENT ROBOTS");
  EXPECT_EQ(dernier.lignes_console.back(),
            "  1e place :  Equipe no 1  a detruit  0 robots et possede  1 robots vivants");
}

}  // namespace
}  // namespace tolvek::rejeu
