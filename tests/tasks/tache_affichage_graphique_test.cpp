#include "tasks/tache_affichage_graphique.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/capture_cout.hpp"
#include "common/variable_env.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"
#include "sync/entree.hpp"
#include "tasks/geometrie_affichage.hpp"

namespace tolvek {
namespace {

using adagraph::color_type;
using adagraph::rgb;
using essai::plan;

// The display task on a world, the test thread playing the supervisor's side of
// synchronise_affichage. The task is started and released at once.
class banc {
 public:
  explicit banc(essai::monde& m, adagraph::mode sortie = adagraph::mode::off_screen)
      : monde_(m), affichage(m.jeu, synchronise, sortie, [this] { fin(); }) {
    affichage.lancer();
    affichage.demarrer(false);
  }
  ~banc() {
    // A test that stopped half-way must not leave the thread waiting for an answer.
    entrees.fermer();
    affichage.attendre_fin();
  }

  // Once the display's thread has ended, no call of it is awaited any more.
  void fin() {
    fin_signalee = true;
    entrees.fermer();
  }
  // Waits until the display makes its next call; everything it drew before is then queued.
  void attend_appel() { synchronise.attendre_en_attente(1); }
  void repond(bool fin) {
    synchronise.accepter([fin] { return fin; });
  }
  // Both calls of one turn; returns once the pass of the turn is drawn and the second call made.
  void tour(bool fin = false) {
    repond(false);
    attend_appel();
    repond(fin);
  }

  // The maze as the window shows it: '#' wall, ' ' free, 'G' generator, 'T' wreck, and for a
  // robot the number of the first team of its colour.
  plan ecran() {
    adagraph::kit& g = affichage.graphique();
    const t_couleurs_equipes couleurs = construit_couleurs_equipes(monde_.dims.nombre_equipes());
    plan lignes;
    for (std::int32_t y = 1; y <= monde_.dims.hauteur_labyrinthe(); ++y) {
      std::string ligne;
      for (std::int32_t x = 1; x <= monde_.dims.largeur_labyrinthe(); ++x) {
        const rgb centre = g.pixel(pixel_x(x) + 5, pixel_y(y) + 5);
        const rgb bord = g.pixel(pixel_x(x) + 1, pixel_y(y) + 5);
        char c = '?';
        if (centre == adagraph::rgb_of(color_type::dark_gray)) c = '#';
        if (centre == adagraph::rgb_of(color_type::black)) c = 'T';
        if (centre == adagraph::rgb_of(color_type::white))
          c = bord == adagraph::rgb_of(color_type::green) ? 'G' : ' ';
        for (std::int32_t e = std::min(monde_.dims.nombre_equipes(), 9); e >= 1; --e)
          if (centre == adagraph::rgb_of(couleurs[e])) c = static_cast<char>('0' + e);
        ligne += c;
      }
      lignes.push_back(ligne);
    }
    return lignes;
  }

  essai::monde& monde_;
  sync::ensemble_entrees entrees;
  sync::entree<bool()> synchronise{entrees};
  std::atomic<bool> fin_signalee{false};
  tache_affichage_graphique affichage;
};

// Moves robot n in the stores, as its own thread would.
void deplace(essai::monde& m, std::int32_t n, t_coordonnees vers) {
  m.jeu.labyrinthe.liberer_case(m.jeu.robots.coordonnees(n));
  ASSERT_TRUE(m.jeu.labyrinthe.alloue_case(n, vers));
  m.jeu.robots.coordonnees(n, vers);
}

TEST(tache_affichage_graphique,
     a_3x3_maze_fills_a_65x65_area_whose_last_column_and_line_stay_black) {
  essai::monde m({"###", "#1#", "###"}, {{}});
  banc b(m);
  b.attend_appel();
  adagraph::kit& g = b.affichage.graphique();
  ASSERT_EQ(g.width(), 65);
  ASSERT_EQ(g.height(), 65);
  EXPECT_EQ(g.window_title(), "tolveK");
  const std::vector<rgb> image = g.picture();
  for (int i = 0; i < 65; ++i) {
    EXPECT_EQ(image[static_cast<std::size_t>(i * 65 + 64)], (rgb{0, 0, 0})) << "line " << i;
    EXPECT_EQ(image[static_cast<std::size_t>(64 * 65 + i)], (rgb{0, 0, 0})) << "column " << i;
  }
  EXPECT_EQ(g.pixel(34, 34), adagraph::rgb_of(color_type::light_gray));  // cell (1, 1)
  EXPECT_EQ(g.pixel(63, 63), adagraph::rgb_of(color_type::dark_gray));   // cell (3, 3)
  EXPECT_EQ(g.pixel(31, 31), (rgb{0, 0, 0}));                            // corner gaps
  EXPECT_EQ(b.ecran(), (plan{"###", "#1#", "###"}));
  b.tour(true);
  b.affichage.attendre_fin();
  EXPECT_FALSE(g.is_open());
  EXPECT_TRUE(b.fin_signalee);
}

TEST(tache_affichage_graphique, each_pass_redraws_the_cells_robots_left_and_entered) {
  essai::monde m({"######", "#1  G#", "# 2  #", "######"}, {{.equipe = 1}, {.equipe = 2}});
  banc b(m);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"######", "#1  G#", "# 2  #", "######"}));

  deplace(m, 1, {3, 2});
  deplace(m, 2, {5, 2});  // onto the generator
  b.repond(false);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"######", "# 1 2#", "#    #", "######"}));
  b.repond(false);

  b.attend_appel();
  deplace(m, 2, {5, 3});
  b.repond(false);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"######", "# 1 G#", "#   2#", "######"}));
  b.repond(true);
}

TEST(tache_affichage_graphique,
     a_destroyed_robot_is_drawn_once_as_a_wreck_unless_its_cell_holds_an_object) {
  essai::monde m({"#######", "#1 2 3#", "#######"}, {{.equipe = 1}, {.equipe = 1}, {.equipe = 2}});
  m.poser(4, 2, t_objet_statique::generateur);  // under robot 2
  banc b(m);
  b.attend_appel();
  // Both robots die; their threads have not yet left anything in the maze.
  m.jeu.robots.energie(1, 0);
  m.jeu.robots.energie(2, 0);
  b.tour();
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"#######", "#T G 2#", "#######"}));

  // Never drawn again: what the store now holds there is not shown.
  m.jeu.labyrinthe.modifie_case({2, 2},
                                {t_aspect_physique::espace_libre, t_objet_statique::generateur, 0});
  b.tour();
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"#######", "#T G 2#", "#######"}));
  b.tour(true);
}

// A robot that advances and is shot in the same turn: its wreck is drawn where it died, and the
// cell it left is drawn empty.
TEST(tache_affichage_graphique, a_robot_that_moves_and_dies_in_one_turn_is_drawn_where_it_died) {
  essai::monde m({"######", "#1   #", "######"}, {{}});
  banc b(m);
  b.attend_appel();
  deplace(m, 1, {4, 2});
  m.jeu.robots.energie(1, 0);
  b.tour();
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"######", "#  T #", "######"}));
  b.tour(true);
}

// Many turns of random moves and deaths on a crowded maze: after every pass the window shows
// exactly what the stores hold, whichever drawings the display found it could leave out.
TEST(tache_affichage_graphique, after_every_pass_the_window_shows_what_the_stores_hold) {
  essai::monde m(
      {"#########", "#1 2 G 3#", "# ## #  #", "#4 G 5 G#", "#  6 ## #", "#7   8 9#", "#########"},
      {{.equipe = 1},
       {.equipe = 2},
       {.equipe = 3},
       {.equipe = 1},
       {.equipe = 2},
       {.equipe = 3},
       {.equipe = 1},
       {.equipe = 2},
       {.equipe = 3}});
  const auto attendu = [&m] {
    plan lignes = m.dessin();
    for (std::int32_t y = 1; y <= m.dims.hauteur_labyrinthe(); ++y)
      for (std::int32_t x = 1; x <= m.dims.largeur_labyrinthe(); ++x) {
        const t_case c = m.case_en(x, y);
        if (c.no_robot == 0) continue;
        char& symbole = lignes[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)];
        // A robot just destroyed is drawn as its wreck before its thread leaves one.
        if (m.jeu.robots.energie(c.no_robot) == 0)
          symbole = c.objet_statique == t_objet_statique::generateur ? 'G' : 'T';
        else
          symbole = static_cast<char>('0' + m.jeu.robots.numero_equipe(c.no_robot));
      }
    return lignes;
  };
  banc b(m);
  b.attend_appel();
  std::mt19937 hasard(5);
  const t_coordonnees pas[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  std::vector<std::int32_t> a_laisser_son_epave;
  for (int tour = 1; tour <= 60; ++tour) {
    SCOPED_TRACE(tour);
    for (std::int32_t n : a_laisser_son_epave) {
      // As the destroyed robot's own thread does in its next turn.
      const t_coordonnees ici = m.jeu.robots.coordonnees(n);
      t_case c = m.jeu.labyrinthe.retourne_case(ici);
      c.no_robot = 0;
      if (c.objet_statique == t_objet_statique::rien)
        c.objet_statique = t_objet_statique::robot_detruis;
      m.jeu.labyrinthe.modifie_case(ici, c);
    }
    a_laisser_son_epave.clear();
    for (std::int32_t n = 1; n <= m.dims.nombre_robots(); ++n) {
      if (m.jeu.robots.energie(n) == 0) continue;
      const t_coordonnees ici = m.jeu.robots.coordonnees(n);
      const t_coordonnees d = pas[hasard() % 4];
      const t_coordonnees la{ici.x + d.x, ici.y + d.y};
      if (hasard() % 3 != 0 && m.jeu.labyrinthe.alloue_case(n, la)) {
        m.jeu.labyrinthe.liberer_case(ici);
        m.jeu.robots.coordonnees(n, la);
      }
      if (tour > 10 && hasard() % 40 == 0) {
        m.jeu.robots.energie(n, 0);
        a_laisser_son_epave.push_back(n);
      }
    }
    b.repond(false);
    b.attend_appel();
    ASSERT_EQ(b.ecran(), attendu());
    b.repond(false);
    b.attend_appel();
  }
  b.repond(false);
  b.attend_appel();
  b.repond(true);
}

TEST(tache_affichage_graphique,
     a_robot_not_yet_on_its_cell_at_the_full_drawing_appears_in_the_first_pass) {
  essai::monde m({"####", "#1 #", "####"}, {{}}, 1, false);
  banc b(m);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"####", "#  #", "####"}));
  ASSERT_TRUE(m.jeu.labyrinthe.alloue_case(1, {2, 2}));
  b.repond(false);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"####", "#1 #", "####"}));
  b.repond(true);
}

TEST(tache_affichage_graphique, the_first_answer_of_a_turn_is_not_looked_at) {
  essai::monde m({"####", "#1 #", "####"}, {{}});
  banc b(m);
  b.attend_appel();
  deplace(m, 1, {3, 2});
  b.repond(true);
  b.attend_appel();
  EXPECT_EQ(b.ecran(), (plan{"####", "# 1#", "####"}));
  b.repond(false);
  b.attend_appel();  // the next turn's first call: the loop went on
  b.tour(true);
  b.affichage.attendre_fin();
  EXPECT_TRUE(b.affichage.terminee());
}

TEST(tache_affichage_graphique, robots_of_teams_7_13_and_14_are_light_gray_yellow_and_blue) {
  essai::monde m({"#####", "#123#", "#####"}, {{.equipe = 7}, {.equipe = 13}, {.equipe = 14}});
  banc b(m);
  b.attend_appel();
  adagraph::kit& g = b.affichage.graphique();
  EXPECT_EQ(g.pixel(pixel_x(2) + 5, pixel_y(2) + 5), (rgb{172, 172, 172}));
  EXPECT_EQ(g.pixel(pixel_x(3) + 5, pixel_y(2) + 5), (rgb{255, 255, 0}));
  EXPECT_EQ(g.pixel(pixel_x(4) + 5, pixel_y(2) + 5), (rgb{0, 0, 128}));
  b.tour(true);
}

// Without a window the game goes on: the display prints its failure line once and keeps making
// its two calls per turn until the end flag.
TEST(tache_affichage_graphique, without_a_window_it_reports_the_failure_and_keeps_answering) {
  struct cas {
    const char* nom;
    const char* pilote;
    const char* ecran_x;
    std::int32_t largeur;
  };
  const cas table[] = {
      // The dummy driver's screen is 1024 x 768: 120 columns need 1235 pixels.
      {"labyrinthe trop large pour l'ecran", "dummy", nullptr, 120},
      {"pas d'ecran", "x11", ":987", 5},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    essai::variable_env pilote("SDL_VIDEODRIVER", c.pilote);
    essai::variable_env ecran_x("DISPLAY", c.ecran_x);
    std::unique_ptr<essai::monde> m = essai::monde_ouvert(c.largeur, 3, 1, 1);
    essai::capture_cout sortie;
    {
      banc b(*m, adagraph::mode::window);
      for (int tour = 0; tour < 3; ++tour) b.tour();
      b.tour(true);
      b.affichage.attendre_fin();
      EXPECT_FALSE(b.affichage.graphique().is_open());
      EXPECT_TRUE(b.fin_signalee);
    }
    EXPECT_EQ(sortie.texte(), "Exception : affichage\n");
  }
}

// The user interface has left its prompt waiting for an answer: the failure line starts a line
// of its own instead of ending the prompt's.
TEST(tache_affichage_graphique, la_ligne_d_echec_ne_suit_pas_une_invite) {
  essai::variable_env pilote("SDL_VIDEODRIVER", "dummy");
  std::unique_ptr<essai::monde> m = essai::monde_ouvert(120, 3, 1, 1);
  essai::capture_cout sortie;
  sortie_console::suivi suivi(std::cout);
  p_afficher::put(" Votre choix : ");
  {
    banc b(*m, adagraph::mode::window);
    b.tour(true);
    b.affichage.attendre_fin();
  }
  EXPECT_EQ(sortie.texte(), " Votre choix : \nException : affichage\n");
}

TEST(tache_affichage_graphique, a_failure_in_the_middle_of_a_turn_keeps_the_calls_in_step) {
  essai::monde m({"#####", "#1  #", "#####"}, {{}});
  essai::capture_cout sortie;
  banc b(m);
  b.attend_appel();
  // A robot number the store does not know, in the cell robot 1 was last drawn on.
  m.jeu.labyrinthe.modifie_case({2, 2},
                                {t_aspect_physique::espace_libre, t_objet_statique::rien, 99});
  b.repond(false);
  b.attend_appel();  // the failed pass's second call
  b.repond(true);    // a display out of step would take this for a first call and call again
  b.synchronise.attendre_en_attente(1);  // a next call, or the end of the thread
  ASSERT_EQ(b.synchronise.en_attente(), 0u);
  b.affichage.attendre_fin();
  EXPECT_EQ(sortie.texte(), "Exception : affichage\n");
  EXPECT_TRUE(b.fin_signalee);
}

}  // namespace
}  // namespace tolvek
