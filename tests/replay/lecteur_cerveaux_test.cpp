// The block of the scripted teams after a trace's header: written by the format's writer, read
// back by the trace reader with the body intact after it, told apart from the options block that
// begins with the same rule, and refused when it goes wrong.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "cli/ligne_commande.hpp"
#include "formats/format_trace.hpp"
#include "replay/lecteur_trace.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

std::string bloc(const std::vector<format_trace::cerveau_equipe>& cerveaux) {
  std::string texte;
  for (const std::string& l : format_trace::lignes_cerveaux(cerveaux)) texte += l + "\r\n";
  return texte;
}

const std::string corps = trace_options() + trace_tour(1) +
                          trace_robot("Alpha", 1, 1, 2, 3, " a tourne a gauche") + trace_tour(2) +
                          trace_fin();

std::size_t elements(lecteur_trace& l) {
  std::size_t n = 0;
  while (l.suivant()) ++n;
  return n;
}

TEST(lecteur_cerveaux, le_bloc_ecrit_se_relit_et_le_corps_suit) {
  const std::vector<format_trace::cerveau_equipe> cerveaux = {
      {.equipe = 1, .fichier = "examples/cerveaux/esquive.lua"},
      {.equipe = 3, .fichier = "un nom : avec, ce qu'on veut.lua"}};
  EXPECT_EQ(bloc(cerveaux), filet('=') + " CERVEAUX DES EQUIPES\r\n\r\n" +
                                " Equipe 1 : script examples/cerveaux/esquive.lua\r\n" +
                                " Equipe 3 : script un nom : avec, ce qu'on veut.lua\r\n" +
                                filet('=') + "\r\n");
  std::istringstream flot(trace_entete() + bloc(cerveaux) + corps);
  lecteur_trace l(flot);
  ASSERT_EQ(l.cerveaux().size(), 2u);
  EXPECT_EQ(l.cerveaux()[1].equipe, 3);
  EXPECT_EQ(l.cerveaux()[1].fichier, "un nom : avec, ce qu'on veut.lua");
  EXPECT_TRUE(l.equipe_scriptee(1));
  EXPECT_FALSE(l.equipe_scriptee(2));
  EXPECT_TRUE(l.equipe_scriptee(3));
  // Options, two turn headers, a robot line, the end.
  EXPECT_EQ(elements(l), 5u);
}

TEST(lecteur_cerveaux, sans_bloc_rien_ne_change) {
  EXPECT_TRUE(format_trace::lignes_cerveaux({}).empty());
  std::istringstream flot(trace_entete() + corps);
  lecteur_trace l(flot);
  EXPECT_TRUE(l.cerveaux().empty());
  EXPECT_EQ(elements(l), 5u);
  // Taken up again from the start of the body, as the replay does.
  std::istringstream autre(trace_entete() + corps);
  lecteur_trace m(autre);
  const position_lecture debut = m.position();
  EXPECT_EQ(elements(m), 5u);
  m.reprend(debut);
  EXPECT_EQ(elements(m), 5u);
}

TEST(lecteur_cerveaux, un_bloc_mal_forme_est_refuse_avec_sa_ligne) {
  const std::string debut = trace_entete() + filet('=') + " CERVEAUX DES EQUIPES\r\n\r\n";
  const std::pair<std::string, std::size_t> cas[] = {
      {debut + " Equipe 01 : script a.lua\r\n" + filet('='), 15},
      {debut + " Equipe 1 : script \r\n" + filet('='), 15},
      {debut + " Equipe 2 : script a.lua\r\n Equipe 1 : script b.lua\r\n" + filet('='), 16},
      {debut + filet('='), 15},
      {trace_entete() + filet('=') + " CERVEAUX DES EQUIPES\r\nx\r\n", 14},
  };
  for (const auto& [texte, ligne] : cas) {
    std::istringstream flot(texte + corps);
    try {
      lecteur_trace l(flot);
      ADD_FAILURE() << texte;
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), ligne) << e.what();
    }
  }
}

// The longest name the command line takes, for the largest team number it takes, is a line the
// reader reads back; one character more would not be.
TEST(lecteur_cerveaux, le_plus_long_nom_permis_se_relit) {
  const naturel equipe = std::numeric_limits<std::int32_t>::max();
  const std::string nom = std::string(longueur_nom_cerveau_max - 4, 'n') + ".lua";
  {
    std::istringstream flot(trace_entete() + bloc({{.equipe = equipe, .fichier = nom}}) + corps);
    lecteur_trace l(flot);
    ASSERT_EQ(l.cerveaux().size(), 1u);
    EXPECT_EQ(l.cerveaux()[0].equipe, equipe);
    EXPECT_EQ(l.cerveaux()[0].fichier, nom);
    EXPECT_EQ(elements(l), 5u);
  }
  std::istringstream flot(trace_entete() + bloc({{.equipe = equipe, .fichier = nom + "x"}}) +
                          corps);
  try {
    lecteur_trace l(flot);
    ADD_FAILURE() << "nom de " << nom.size() + 1 << " caracteres relu";
  } catch (const erreur_trace& e) {
    EXPECT_EQ(e.ligne(), 15u);
    EXPECT_NE(std::string(e.what()).find("ligne trop longue"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tolvek::rejeu
