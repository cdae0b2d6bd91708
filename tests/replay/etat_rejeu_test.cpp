#include "replay/etat_rejeu.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "formats/chargement.hpp"
#include "replay/lecteur_trace.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

// Robot A (team 1, speed 2) starts at (2,2), robot B (team 2, speed 5) at (6,4); a generator
// lies at (4,2).
const std::string labyrinthe =
    essai::entete + lignes({"5 7",  //
                            "#######", "#  G  #", "# #   #", "#     #", "#######"});
const std::string robots = essai::entete + lignes({"2 2", "1 1",  //
                                                   "2 2 50 10 3 2 A", "6 4 50 10 3 5 B"});

// The maze and robots loaded by the game's loaders, and a state on them.
class etat : public ::testing::Test {
 protected:
  etat() : partie_(charge(labyrinthe, robots)) {
    if (partie_.fin_programme) throw std::runtime_error(partie_.sortie);
    etat_ = std::make_unique<etat_rejeu>(*partie_.labyrinthe, *partie_.robots);
  }

  // Applies every event of a trace made of `corps` after the header, and the ranking; the
  // changed cells of the last event are kept.
  void joue(const std::string& corps) {
    lit(corps);
    joue_tours(0, trace_.tours.size());
  }
  void lit(const std::string& corps) {
    std::istringstream flot(trace_entete() + corps);
    trace_ = lit_trace(flot);
    for (const evenement& e : trace_.avant_premier_tour) applique(e);
  }
  // Turns premier .. dernier - 1 (0-based); the ranking comes with the last turn.
  void joue_tours(std::size_t premier, std::size_t dernier) {
    for (std::size_t i = premier; i < dernier; ++i)
      for (const evenement& e : trace_.tours[i].evenements) applique(e);
    if (dernier < trace_.tours.size()) return;
    if (trace_.classement) {
      changees_.clear();
      etat_->applique(*trace_.classement, changees_);
    }
    etat_->verifie_fin();
  }
  void applique(const evenement& e) {
    changees_.clear();
    etat_->applique(e, changees_);
  }
  std::string dessin() {
    std::string d;
    for (std::int32_t y = 1; y <= 5; ++y) {
      for (std::int32_t x = 1; x <= 7; ++x) {
        const t_case& c = etat_->case_en({x, y});
        d += c.aspect_physique == t_aspect_physique::mur ? '#'
             : c.no_robot != 0                           ? static_cast<char>('0' + c.no_robot)
             : c.objet_statique == t_objet_statique::generateur    ? 'G'
             : c.objet_statique == t_objet_statique::robot_detruis ? 'T'
                                                                   : ' ';
      }
      d += '\n';
    }
    return d;
  }

  chargement partie_;
  trace_partie trace_;
  std::unique_ptr<etat_rejeu> etat_;
  std::vector<t_coordonnees> changees_;
};

const std::string A = "A";
const std::string B = "B";

TEST_F(etat, les_lignes_deplacent_les_robots_prennent_les_generateurs_et_laissent_les_epaves) {
  EXPECT_EQ(dessin(), "#######\n#1 G  #\n# #   #\n#    2#\n#######\n");
  lit(trace_options() + trace_tour(1) + trace_robot(A, 1, 1, 4, 2, " a avance") +
      trace_robot(B, 2, 2, 6, 4, " a tourne a droite") + trace_tour(2) +
      trace_robot(B, 2, 2, 2, 4, " a avance") + trace_tour(3) +
      trace_robot(A, 1, 1, 4, 2, " a pris un generateur") +
      trace_robot(B, 2, 2, 2, 4, " a ete attaque") + trace_robot(B, 2, 2, 2, 4, " est mort") +
      trace_tour(4) + trace_robot(A, 1, 1, 6, 2, " a avance"));
  joue_tours(0, 2);
  EXPECT_EQ(changees_, (std::vector<t_coordonnees>{{6, 4}, {2, 4}}));
  EXPECT_EQ(dessin(), "#######\n#  1  #\n# #   #\n#2    #\n#######\n");
  EXPECT_EQ(etat_->position(1), (t_coordonnees{4, 2}));

  joue_tours(2, 3);
  EXPECT_EQ(dessin(), "#######\n#  1  #\n# #   #\n#T    #\n#######\n");
  EXPECT_TRUE(etat_->est_detruit(2));
  // The generator went with the pick-up: A leaves a plain cell behind.
  joue_tours(3, 4);
  EXPECT_EQ(dessin(), "#######\n#    1#\n# #   #\n#T    #\n#######\n");
}

TEST_F(etat, un_robot_mort_sur_un_generateur_le_laisse) {
  joue(trace_options() + trace_tour(1) + trace_robot(A, 1, 1, 4, 2, " a avance") + trace_tour(2) +
       trace_robot(A, 1, 1, 4, 2, " est mort"));
  EXPECT_EQ(dessin(), "#######\n#  G  #\n# #   #\n#    2#\n#######\n");
  EXPECT_EQ(changees_, (std::vector<t_coordonnees>{{4, 2}, {4, 2}, {4, 2}}));
}

// The final ranking tells the destructions whose " est mort" is not in the trace.
TEST_F(etat, le_classement_donne_les_morts_que_la_trace_tait) {
  joue(trace_options("oooooon") + trace_tour(1) + trace_robot(A, 1, 1, 4, 2, " a avance") +
       trace_tour(2) + trace_classement({{2, B, 2, 1, 0}, {1, A, 1, 0, 2}}, 2));
  EXPECT_EQ(dessin(), "#######\n#  G  #\n# #   #\n#    2#\n#######\n");
  EXPECT_EQ(changees_, (std::vector<t_coordonnees>{{4, 2}}));
  chargement neuf = charge(labyrinthe, robots);
  etat_ = std::make_unique<etat_rejeu>(*neuf.labyrinthe, *neuf.robots);
  // Both destroyed, neither with its line: A on the free cell it started on, B on its own.
  joue(trace_classement({{1, A, 1, 0, 2}, {2, B, 2, 0, 2}}, 2));
  EXPECT_EQ(dessin(), "#######\n#T G  #\n# #   #\n#    T#\n#######\n");
}

struct cas_contradiction {
  std::string nom;
  std::string corps;  // after the header, which has 11 lines
  std::size_t ligne;
  std::string raison;
};

TEST_F(etat, une_ligne_que_les_fichiers_contredisent_nomme_sa_ligne) {
  const std::string debut = trace_options() + trace_tour(1);  // lines 12 .. 29
  const std::vector<cas_contradiction> cas = {
      {"robot_au_dela_du_fichier", debut + trace_robot("C", 3, 1, 2, 2, " a avance"), 30,
       "robot 3 absent du fichier des robots (2 robots)"},
      {"autre_equipe", debut + trace_robot(A, 1, 2, 2, 2, " a tourne a droite"), 30,
       "le robot 1 est de l'equipe 1"},
      {"autre_nom", debut + trace_robot("Z", 1, 1, 2, 2, " a tourne a droite"), 30,
       "le robot 1 s'appelle \"A       \""},
      {"hors_du_labyrinthe", debut + trace_robot(A, 1, 1, 8, 2, " a avance"), 30,
       "la case (8,2) est hors du labyrinthe (7 x 5)"},
      {"dans_un_mur", debut + trace_robot(A, 1, 1, 3, 3, " a avance"), 30,
       "la case (3,3) est un mur"},
      {"plus_loin_que_sa_vitesse", debut + trace_robot(A, 1, 1, 5, 2, " a avance"), 30,
       "le robot 1 ne peut pas aller de (2,2) en (5,2)"},
      {"en_diagonale", debut + trace_robot(A, 1, 1, 3, 4, " a avance"), 30,
       "ne peut pas aller de (2,2) en (3,4)"},
      {"a_travers_un_mur",
       debut + trace_robot(A, 1, 1, 2, 3, " a avance") + trace_robot(A, 1, 1, 4, 3, " a avance"),
       31, "ne peut pas aller de (2,3) en (4,3)"},
      {"ailleurs_sans_avancer", debut + trace_robot(A, 1, 1, 3, 2, " a tourne a gauche"), 30,
       "ne peut pas aller de (2,2) en (3,2)"},
      {"depart_d_un_autre_fichier", debut + trace_robot(B, 2, 2, 5, 2, " a tire devant lui"), 30,
       "ne peut pas aller de (6,4) en (5,2)"},
      {"un_mort_qui_joue",
       debut + trace_robot(B, 2, 2, 6, 4, " est mort") + trace_robot(B, 2, 2, 6, 4, " a avance"),
       31, "le robot 2 est deja mort"},
      {"pas_de_generateur", debut + trace_robot(A, 1, 1, 2, 2, " a pris un generateur"), 30,
       "pas de generateur en (2,2)"},
      {"mort_dit_vivant",
       debut + trace_robot(B, 2, 2, 6, 4, " est mort") +
           trace_classement({{1, A, 1, 1, 0}, {2, B, 2, 0, 0}}, 2),
       35, "le robot 2 est mort mais le classement le dit en vie"},
      {"classement_d_un_autre_fichier",
       debut + trace_classement({{1, A, 1, 0, 0}, {3, "C", 1, 0, 0}}, 2), 34, "robot 3 absent"},
      {"classement_d_un_robot_de_moins", debut + trace_classement({{1, A, 1, 0, 0}}, 2), 30,
       "le classement compte 1 robots, le fichier des robots 2"},
      {"deux_robots_sur_une_case",
       debut + trace_robot(A, 1, 1, 3, 2, " a avance") + trace_robot(B, 2, 2, 6, 2, " a avance") +
           trace_robot(B, 2, 2, 3, 2, " a avance"),
       30, "les robots 1 et 2 finissent sur la meme case (3,2)"},
  };
  for (const cas_contradiction& c : cas) {
    SCOPED_TRACE(c.nom);
    chargement neuf = charge(labyrinthe, robots);
    etat_ = std::make_unique<etat_rejeu>(*neuf.labyrinthe, *neuf.robots);
    try {
      joue(c.corps);
      ADD_FAILURE() << "aucune erreur";
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), c.ligne) << e.what();
      EXPECT_NE(e.raison().find(c.raison), std::string::npos) << e.what();
    }
  }
}

// What a trace does not hold it cannot contradict: with advances not traced a robot may turn up
// anywhere free, two robots may seem to share a cell, and after a block without pick-ups a
// generator may be gone unseen.
TEST_F(etat, une_trace_sans_certains_messages_ne_prouve_que_ce_qu_elle_tient) {
  const std::vector<std::string> corps = {
      // No option block: nothing is known of the kinds.
      trace_tour(1) + trace_robot(A, 1, 1, 6, 2, " a tourne a droite"),
      trace_options("noooooo") + trace_tour(1) + trace_robot(A, 1, 1, 6, 2, " a tire devant lui") +
          trace_robot(B, 2, 2, 6, 2, " a tourne a gauche"),
      // Advances traced again: the next line of each robot may be anywhere.
      trace_options("noooooo") + trace_tour(1) + trace_options() +
          trace_robot(A, 1, 1, 6, 3, " a tourne a gauche"),
      trace_options("ooooono") + trace_tour(1) + trace_options() +
          trace_robot(A, 1, 1, 2, 2, " a pris un generateur"),
  };
  for (std::size_t i = 0; i < corps.size(); ++i) {
    chargement neuf = charge(labyrinthe, robots);
    etat_ = std::make_unique<etat_rejeu>(*neuf.labyrinthe, *neuf.robots);
    EXPECT_NO_THROW(joue(corps[i])) << i;
    EXPECT_FALSE(etat_->tout_est_trace()) << i;
  }
}

TEST(genres_absents, les_genres_coupes_dans_un_bloc_quelconque) {
  const auto absents = [](const std::string& corps) {
    std::istringstream flot(trace_entete() + corps);
    return genres_absents(lit_trace(flot));
  };
  using g = t_message_robot;
  EXPECT_EQ(absents(""), (std::vector<g>(genres_message.begin(), genres_message.end())));
  EXPECT_EQ(absents(trace_options()), (std::vector<g>{}));
  EXPECT_EQ(absents(trace_options("ooooono") + trace_tour(1) + trace_options("noooooo") +
                    trace_options()),
            (std::vector<g>{g::avance, g::prend_generateur}));
}

}  // namespace
}  // namespace tolvek::rejeu
