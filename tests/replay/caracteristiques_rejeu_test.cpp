// Traces with the debug menu's blocks: a robot's line right after a change may have been played
// with the old value or the new one (its action may have started before the store), every line
// after that with the new one only; a block the files contradict is refused at its line.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "replay/donnees_page.hpp"
#include "replay/partie_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

// Two columns a wall apart, free from y = 2 to 13. A (robot 1) at the bottom of the first, speed
// 1, vision 3; B (robot 2) at the bottom of the second, vision 0: it can only turn.
const std::string labyrinthe =
    essai::entete + lignes({"14 5", "#####", "# # #", "# # #", "# # #", "# # #", "# # #", "# # #",
                            "# # #", "# # #", "# # #", "# # #", "# # #", "# # #", "#####"});
const std::string robots = essai::entete + lignes({"2 2", "1 1",  //
                                                   "2 13 50 10 3 1 A", "4 13 50 10 0 1 B"});

std::string a(int y, const std::string& texte = " a avance") {
  return trace_robot("A", 1, 1, 2, y, texte);
}
std::string b(int y, const std::string& texte) { return trace_robot("B", 2, 2, 4, y, texte); }
const std::string droite = " a tourne a droite";
const std::string gauche = " a tourne a gauche";

std::string change(int robot, const std::string& caracteristique, int valeur) {
  return filet('=') + " MODIFICATION DES CARACTERISTIQUES\r\n\r\n ROBOT " + std::to_string(robot) +
         " " + caracteristique + " : " + std::to_string(valeur) + "\r\n" + filet('=');
}

// Lines 1-11 are the header, 12-24 the option block.
constexpr std::size_t apres_options = 25;
constexpr std::size_t bloc = 5;
constexpr std::size_t en_tete = 5;

struct cas {
  std::string nom;
  std::string corps;      // after the option block
  std::size_t ligne = 0;  // 0: the trace verifies
  std::string raison = {};
  bool options_avant = true;  // false: the body is all in corps
};

void PrintTo(const cas& c, std::ostream* os) { *os << c.nom; }

// What --verifier does: every check, the decisions too.
std::optional<refus> refus_verifie(const std::string& corps) {
  chargement f = charge(labyrinthe, robots);
  std::istringstream flot(trace_entete() + corps);
  const apercu_trace apercu = lit_apercu(flot);
  try {
    partie_rejouee p(flot, apercu, *f.labyrinthe, *f.robots,
                     {.verifiee = true, .equipes_sans_regle = {}});
  } catch (const contradiction_trace& e) {
    return refus{.ligne = e.ligne(), .raison = e.raison(), .contradiction = true};
  } catch (const erreur_trace& e) {
    return refus{.ligne = e.ligne(), .raison = e.raison(), .contradiction = false};
  }
  return std::nullopt;
}

class changements : public ::testing::TestWithParam<cas> {};

TEST_P(changements, la_valeur_lue_est_l_ancienne_ou_la_nouvelle_puis_la_nouvelle) {
  const cas& c = GetParam();
  const std::optional<refus> r =
      refus_verifie(c.options_avant ? trace_options() + c.corps : c.corps);
  if (c.ligne == 0) {
    EXPECT_FALSE(r.has_value()) << r->ligne << " : " << r->raison;
    return;
  }
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->ligne, c.ligne) << r->raison;
  EXPECT_EQ(r->raison, c.raison);
}

INSTANTIATE_TEST_SUITE_P(
    caracteristiques, changements,
    ::testing::Values(
        cas{"vitesse_changee_avant",
            change(1, "VITESSE", 3) + trace_tour(1) + a(10) + b(13, droite)},
        cas{"vitesse_du_fichier", trace_tour(1) + a(10) + b(13, droite), apres_options + en_tete,
            "le robot 1 ne peut pas aller de (2,13) en (2,10)"},
        cas{"nouvelle_vitesse_au_tour_suivant", trace_tour(1) + a(12) + b(13, droite) +
                                                    change(1, "VITESSE", 3) + trace_tour(2) + a(9) +
                                                    b(13, gauche)},
        // A's action of turn 2 had read its speed before the store.
        cas{"ancienne_vitesse_juste_apres",
            trace_tour(1) + a(12) + b(13, droite) + change(1, "VITESSE", 3) + trace_tour(2) +
                a(11) + b(13, gauche) + trace_tour(3) + a(8) + b(13, droite)},
        // Speed 3, then 1: the line after the second block may still go 3 cells, the next one
        // only 1.
        cas{"la_nouvelle_seule_ensuite",
            change(1, "VITESSE", 3) + trace_tour(1) + a(10) + b(13, droite) +
                change(1, "VITESSE", 1) + trace_tour(2) + a(7) + b(13, gauche) + trace_tour(3) +
                a(5) + b(13, droite),
            apres_options + bloc + en_tete + 2 + bloc + en_tete + 2 + en_tete,
            "le robot 1 ne peut pas aller de (2,7) en (2,5)"},
        // Another robot's change is not A's.
        cas{"changement_d_un_autre_robot",
            change(2, "VITESSE", 3) + trace_tour(1) + a(10) + b(13, droite),
            apres_options + bloc + en_tete, "le robot 1 ne peut pas aller de (2,13) en (2,10)"},
        cas{"vision_donnee", change(2, "VISION", 3) + trace_tour(1) + a(12) + b(12, " a avance")},
        cas{"vision_du_fichier", trace_tour(1) + a(12) + b(12, " a avance"),
            apres_options + en_tete + 1, "le robot 2, de vision 0, ne peut pas avancer"},
        // Seeing nothing ahead with vision 3, B must advance; its line right after the block
        // may still be a decision of vision 0, not the one after.
        cas{"vision_ancienne_juste_apres",
            trace_tour(1) + a(12) + b(13, droite) + trace_tour(2) + a(11) + b(13, gauche) +
                change(2, "VISION", 3) + trace_tour(3) + a(10) + b(13, droite) + trace_tour(4) +
                a(9) + b(13, gauche) + trace_tour(5) + b(12, " a avance")},
        cas{"vision_nouvelle_ensuite",
            trace_tour(1) + a(12) + b(13, droite) + trace_tour(2) + a(11) + b(13, gauche) +
                change(2, "VISION", 3) + trace_tour(3) + a(10) + b(12, " a avance") +
                trace_tour(4) + a(9) + b(12, droite),
            57, "la regle ne permet pas au robot 2 de tourner a droite ici"},
        // A robot the files lack, a change before the game started.
        cas{"robot_absent", trace_tour(1) + a(12) + b(13, droite) + change(3, "FORCE", 4),
            apres_options + en_tete + 2 + 3, "robot 3 absent du fichier des robots (2 robots)"},
        cas{"avant_les_options", change(1, "VITESSE", 3) + trace_options() + trace_tour(1), 12,
            "modification des caracteristiques avant le debut de la partie", false}),
    [](const ::testing::TestParamInfo<cas>& info) { return info.param.nom; });

// A robot with no energy in the robots file plays once a block gave it some before its line.
TEST(caracteristiques, l_energie_donnee_fait_jouer_un_robot_parti_sans) {
  const std::string sans_energie = essai::entete + lignes({"2 2", "1 1",  //
                                                           "2 13 0 10 3 1 A", "4 13 50 10 0 1 B"});
  chargement f = charge(labyrinthe, sans_energie);
  for (const bool donnee : {true, false}) {
    std::istringstream flot(trace_entete() + trace_options() +
                            (donnee ? change(1, "ENERGIE", 5) : "") + trace_tour(1) + a(12) +
                            b(13, droite));
    const apercu_trace apercu = lit_apercu(flot);
    if (donnee) {
      EXPECT_NO_THROW(partie_rejouee(flot, apercu, *f.labyrinthe, *f.robots,
                                     {.verifiee = true, .equipes_sans_regle = {}}));
    } else {
      try {
        partie_rejouee p(flot, apercu, *f.labyrinthe, *f.robots,
                         {.verifiee = true, .equipes_sans_regle = {}});
        ADD_FAILURE() << "acceptee";
      } catch (const contradiction_trace& e) {
        EXPECT_EQ(e.ligne(), apres_options + en_tete);
        EXPECT_NE(e.raison().find("a une energie de 0"), std::string::npos) << e.raison();
      }
    }
  }
}

// The page's facts: a hit takes the force the shooter has at its shot, and a change of energy
// is the robot's energy from then on.
TEST(caracteristiques, les_energies_de_la_page_suivent_les_changements) {
  // A below B in one column: A fires north and hits B.
  const std::string face_a_face = essai::entete + lignes({"2 2", "1 1",  //
                                                          "2 13 50 10 3 1 A", "2 11 50 10 3 1 B"});
  chargement f = charge(labyrinthe, face_a_face);
  const auto force = [](naturel valeur) {
    return format_trace::modification_caracteristique{
        .ligne = 0, .numero = 1, .genre = caracteristique::force, .valeur = valeur};
  };
  suivi_robots suivi(*f.labyrinthe, *f.robots);
  suivi.ligne(console_robot("A", 1, 1, 2, 13, " a tire devant lui"));
  suivi.modification(force(30));
  suivi.ligne(console_robot("B", 2, 2, 2, 11, " a ete attaque"));
  EXPECT_EQ(suivi.faits(2).energie, 40);  // the shot was made with force 10
  suivi.ligne(console_robot("A", 1, 1, 2, 13, " a tire devant lui"));
  suivi.ligne(console_robot("B", 2, 2, 2, 11, " a tourne a droite"));
  suivi.ligne(console_robot("B", 2, 2, 2, 11, " a ete attaque"));
  EXPECT_EQ(suivi.faits(2).energie, 10);
  suivi.modification({.ligne = 0, .numero = 2, .genre = caracteristique::energie, .valeur = 70});
  EXPECT_EQ(suivi.faits(2).energie, 70);
  EXPECT_EQ(suivi.faits(1).energie, 50);
}

}  // namespace
}  // namespace tolvek::rejeu
