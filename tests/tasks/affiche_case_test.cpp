/*
 * Draws single maze cells into an off-screen window and compares the resulting pixels with
 * expected letter maps. The fixture paints a red background before each test. A test then draws
 * through affiche_case and reads the square and its surroundings back as text, so a mismatch
 * prints as a small picture. Other tests probe single pixels or check which exception a bad robot
 * number or position raises.
 */
#include "tasks/affiche_case.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek {
namespace {

using adagraph::color_type;
using adagraph::rgb;
using carte = std::vector<std::string>;

// One letter per colour in the cell maps below.
char lettre(const rgb& p) {
  if (p == rgb{172, 172, 172}) return 'g';  // light_gray
  if (p == rgb{79, 79, 79}) return 'D';     // dark_gray
  if (p == rgb{255, 255, 255}) return 'w';  // white
  if (p == rgb{0, 0, 128}) return 'b';      // blue, robot 1
  if (p == rgb{0, 128, 0}) return 'G';      // green
  if (p == rgb{0, 0, 0}) return 'k';        // black
  if (p == rgb{128, 0, 0}) return 'r';      // red, the background of these tests
  // Any other colour becomes a letter that no expected map contains, so the comparison fails.
  return '?';
}

// Cells are drawn at (20, 10) on a red 40 x 30 area, so a wrong offset or a drawing that leaks
// out of its 10 x 10 square shows.
class affiche_case_test : public ::testing::Test {
 protected:
  // The two offsets differ, so swapping x and y would also move the drawing: the cell covers x 20
  // to 29 and y 10 to 19.
  static constexpr int x0 = 20;
  static constexpr int y0 = 10;

  void SetUp() override {
    int x_max, y_max, x_char, y_char;
    graphique.create_sized_graph_window(40, 30, x_max, y_max, x_char, y_char);
    // Needs the x_max and y_max that the window creation has just filled in.
    graphique.draw_box(0, 0, x_max, y_max, color_type::red, adagraph::fill_type::fill);
  }

  void dessine(const t_case& c) { affiche_case(graphique, couleurs, x0, y0, c); }

  // The cell's square and a one-pixel border around it.
  carte lit() {
    carte lignes;
    // Gives 12 rows of 12 letters, for y 9 to 20 and x 19 to 30; lignes[1][1] is the cell's own
    // corner, pixel (20, 10).
    for (int y = y0 - 1; y <= y0 + 10; ++y) {
      std::string ligne;
      for (int x = x0 - 1; x <= x0 + 10; ++x) ligne += lettre(graphique.pixel(x, y));
      lignes.push_back(ligne);
    }
    return lignes;
  }

  // Robot 1 in blue, robot 2 in green.
  t_couleurs_robots couleurs{std::vector{color_type::blue, color_type::green}};
  adagraph::kit graphique{adagraph::mode::off_screen};
};

constexpr t_aspect_physique mur = t_aspect_physique::mur;
constexpr t_aspect_physique libre = t_aspect_physique::espace_libre;
constexpr t_objet_statique rien = t_objet_statique::rien;
constexpr t_objet_statique generateur = t_objet_statique::generateur;
constexpr t_objet_statique epave = t_objet_statique::robot_detruis;

// cellule holds the ground, the object and the robot number, where 0 means no robot; nom only
// labels a failure.
struct cas_case {
  const char* nom;
  t_case cellule;
  carte attendu;
};

// The light gray edge takes the top row and left column only, which leaves 9 x 9 pixels for the
// content.
const carte carte_mur = {
    "rrrrrrrrrrrr",  //
    "rggggggggggr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rgDDDDDDDDDr",  //
    "rrrrrrrrrrrr",  //
};

const carte carte_libre = {
    "rrrrrrrrrrrr",  //
    "rggggggggggr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rrrrrrrrrrrr",  //
};

// A filled disc of radius 4 centred on (x0 + 5, y0 + 5), so it reaches x0 + 1 to x0 + 9 without
// touching the gray edge.
const carte carte_robot = {
    "rrrrrrrrrrrr",  //
    "rggggggggggr",  //
    "rgwwwwbwwwwr",  //
    "rgwwbbbbbwwr",  //
    "rgwbbbbbbbwr",  //
    "rgbbbbbbbbbr",  //
    "rgbbbbbbbbbr",  //
    "rgbbbbbbbbbr",  //
    "rgwbbbbbbbwr",  //
    "rgwwbbbbbwwr",  //
    "rgwwwwbwwwwr",  //
    "rrrrrrrrrrrr",  //
};

// Two concentric outlines around the same centre, of radius 4 and 2, with white left between them.
const carte carte_generateur = {
    "rrrrrrrrrrrr",  //
    "rggggggggggr",  //
    "rgwwwwGwwwwr",  //
    "rgwwGGwGGwwr",  //
    "rgwGwwGwwGwr",  //
    "rgGwwGwGwwGr",  //
    "rgGwGwwwGwGr",  //
    "rgGwwGwGwwGr",  //
    "rgwGwwGwwGwr",  //
    "rgwwGGwGGwwr",  //
    "rgwwwwGwwwwr",  //
    "rrrrrrrrrrrr",  //
};

// A 5 x 5 block from x0 + 3 to x0 + 7, and likewise in y.
const carte carte_epave = {
    "rrrrrrrrrrrr",  //
    "rggggggggggr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwkkkkkwwr",  //
    "rgwwkkkkkwwr",  //
    "rgwwkkkkkwwr",  //
    "rgwwkkkkkwwr",  //
    "rgwwkkkkkwwr",  //
    "rgwwwwwwwwwr",  //
    "rgwwwwwwwwwr",  //
    "rrrrrrrrrrrr",  //
};

TEST_F(affiche_case_test, draws_each_kind_of_cell_inside_its_square) {
  // The rows fix the precedence: a wall hides both robot and object, a robot hides the object
  // under it, and an object shows only on free ground without a robot.
  const cas_case table[] = {
      {"mur", {mur, rien, 0}, carte_mur},
      {"mur avec robot et generateur", {mur, generateur, 1}, carte_mur},
      {"mur avec epave", {mur, epave, 0}, carte_mur},
      {"case libre", {libre, rien, 0}, carte_libre},
      {"robot", {libre, rien, 1}, carte_robot},
      {"robot sur un generateur", {libre, generateur, 1}, carte_robot},
      {"robot sur une epave", {libre, epave, 1}, carte_robot},
      {"generateur", {libre, generateur, 0}, carte_generateur},
      {"epave", {libre, epave, 0}, carte_epave},
  };
  for (const cas_case& c : table) {
    SCOPED_TRACE(c.nom);
    // Each cell is drawn over the previous one: a call paints its whole square.
    dessine(c.cellule);
    // The background is not repainted between cases, so a pixel leaked by one case also fails the
    // ones after it.
    EXPECT_EQ(lit(), c.attendu);
  }
}

TEST_F(affiche_case_test, a_robot_is_drawn_in_its_own_colour) {
  dessine({libre, rien, 2});
  EXPECT_EQ(graphique.pixel(x0 + 5, y0 + 5), (rgb{0, 128, 0}));  // robot 2: green
  EXPECT_EQ(graphique.pixel(x0 + 1, y0 + 5), (rgb{0, 128, 0}));
  // Inside the square but outside the disc, so it keeps the white of the free ground.
  EXPECT_EQ(graphique.pixel(x0 + 1, y0 + 1), (rgb{255, 255, 255}));
}

TEST_F(affiche_case_test, a_robot_number_outside_the_table_is_a_range_failure) {
  // The table has two colours, so 3 is the first number past its end; 0 is no failure, since it
  // stands for an empty cell.
  EXPECT_THROW(dessine({libre, rien, 3}), erreur_intervalle);
  EXPECT_THROW(dessine({libre, rien, -1}), erreur_intervalle);
}

TEST_F(affiche_case_test, a_cell_outside_the_drawing_area_fails_in_the_kit) {
  // The window is 40 wide, so a cell at x = 31 would need column 40, one past the last; below, y =
  // -1 starts one row too high.
  EXPECT_THROW(affiche_case(graphique, couleurs, 31, 0, {libre, rien, 0}), adagraph::kit_error);
  EXPECT_THROW(affiche_case(graphique, couleurs, 0, -1, {mur, rien, 0}), adagraph::kit_error);
}

}  // namespace
}  // namespace tolvek
