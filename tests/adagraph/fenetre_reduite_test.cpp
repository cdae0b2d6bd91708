// A window whose picture is larger than the screen, on a real X server with a small screen: the
// game's window refuses it, the replay's (mode::fitted_window) shows it scaled down to fit,
// each window pixel the mean of the picture's pixels it covers.
#include <gtest/gtest.h>

// After gtest, whose names some Xlib macros (None, Bool) would hide.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "adagraph/reduction.hpp"
#include "common/serveur_x.hpp"
#include "common/variable_env.hpp"

namespace tolvek::adagraph {
namespace {

using essai::chemin_xvfb;
using essai::client_x;
using essai::serveur_x;

// The kit's usable area on a 320 x 240 screen without a window manager, less the room the kit
// leaves for a frame.
constexpr int place_largeur = 320 - 10;
constexpr int place_hauteur = 240 - 40;

void dessine(kit& graphique) {
  graphique.draw_box(0, 0, 399, 299, color_type::dark_gray, fill_type::fill);
  graphique.draw_box(20, 20, 180, 120, color_type::yellow, fill_type::fill);
  graphique.draw_circle(300, 200, 40, color_type::blue, fill_type::fill);
  for (int x = 7; x < 400; x += 23) graphique.draw_line(x, 0, x, 299, color_type::light_red);
  graphique.display_text(200, 30, "tour 123", color_type::white);
}

class fenetre_reduite : public testing::Test {
 protected:
  void SetUp() override {
    if (::access(chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
    ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  }
  serveur_x serveur{"320x240x24"};
};

TEST_F(fenetre_reduite, la_fenetre_du_jeu_refuse_une_image_plus_grande_que_l_ecran) {
  essai::variable_env affichage("DISPLAY", serveur.ecran().c_str());
  essai::variable_env pilote("SDL_VIDEODRIVER", "x11");
  kit graphique(mode::window);
  int x_max, y_max, x_char, y_char;
  try {
    graphique.create_sized_graph_window(400, 300, x_max, y_max, x_char, y_char);
    ADD_FAILURE() << "ouverte";
  } catch (const kit_error& e) {
    EXPECT_EQ(std::string(e.what()), "fenetre de 400 x 300 plus grande que l'ecran (310 x 200)");
  }
}

TEST_F(fenetre_reduite, celle_du_rejeu_montre_l_image_reduite) {
  essai::variable_env affichage("DISPLAY", serveur.ecran().c_str());
  essai::variable_env pilote("SDL_VIDEODRIVER", "x11");
  client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);
  kit graphique(mode::fitted_window);
  int x_max, y_max, x_char, y_char;
  graphique.create_sized_graph_window(400, 300, x_max, y_max, x_char, y_char);
  // The picture keeps its size: the drawing is the same as anywhere.
  EXPECT_EQ(x_max, 399);
  EXPECT_EQ(y_max, 299);
  graphique.set_window_title("essai reduite");
  dessine(graphique);
  const std::vector<rgb> image = graphique.picture();
  EXPECT_EQ(image.size(), 400u * 300u);

  const window_state s = graphique.window();
  ASSERT_TRUE(s.shown);
  EXPECT_EQ(s.factor, 0);
  const reduced_size r = reduced_size_for(400, 300, place_largeur, place_hauteur);
  EXPECT_EQ(s.width, r.width);
  EXPECT_EQ(s.height, r.height);
  EXPECT_LE(s.width, place_largeur);
  EXPECT_LE(s.height, place_hauteur);
  EXPECT_EQ(s.shown_width, s.width);
  EXPECT_EQ(s.shown_height, s.height);

  // What the server shows is the picture reduced.
  std::vector<std::uint32_t> mots;
  for (const rgb& p : image)
    mots.push_back(0xff000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b);
  std::vector<std::uint32_t> reduite(static_cast<std::size_t>(s.width * s.height));
  reduce(mots.data(), 400, 300, 400, reduite.data(), s.width, s.height, s.width);
  const Window w = client.fenetre("essai reduite");
  ASSERT_NE(w, 0u);
  const std::vector<rgb> ecran = client.image(w, s.width, s.height);
  ASSERT_EQ(ecran.size(), reduite.size());
  std::size_t rouges = 0;
  for (std::size_t i = 0; i < ecran.size(); ++i) {
    const std::uint32_t m = reduite[i];
    const rgb attendu{static_cast<std::uint8_t>(m >> 16), static_cast<std::uint8_t>(m >> 8),
                      static_cast<std::uint8_t>(m)};
    ASSERT_EQ(ecran[i], attendu) << "fenetre (" << i % static_cast<std::size_t>(s.width) << ", "
                                 << i / static_cast<std::size_t>(s.width) << ")";
    // The lines of one pixel still show, as reddish columns.
    if (ecran[i].r > ecran[i].g + 20) ++rouges;
  }
  EXPECT_GT(rouges, static_cast<std::size_t>(s.height) * 10);

  // Resized by the user: the picture follows, in its proportions, centred on black.
  client.taille(w, 250, 180);
  graphique.window();  // its round trip to the server brings the resize event in
  const window_state autre = graphique.window();
  EXPECT_EQ(autre.factor, 0);
  EXPECT_EQ(autre.shown_width, 240);
  EXPECT_EQ(autre.shown_height, 180);
  EXPECT_EQ(autre.x_offset, 5);
  EXPECT_EQ(autre.y_offset, 0);
  const std::vector<rgb> gauche = client.image(w, 5, 180);
  EXPECT_EQ(gauche, std::vector<rgb>(5 * 180, rgb{0, 0, 0}));
  EXPECT_NE(client.image(w, 6, 180), std::vector<rgb>(6 * 180, rgb{0, 0, 0}));
  graphique.destroy_graph_window();
}

// A picture that fits is shown exactly as the game's window shows it.
TEST_F(fenetre_reduite, une_image_qui_tient_est_agrandie_comme_dans_le_jeu) {
  essai::variable_env affichage("DISPLAY", serveur.ecran().c_str());
  essai::variable_env pilote("SDL_VIDEODRIVER", "x11");
  window_state etats[2];
  for (const mode m : {mode::window, mode::fitted_window}) {
    kit graphique(m);
    int x_max, y_max, x_char, y_char;
    graphique.create_sized_graph_window(100, 90, x_max, y_max, x_char, y_char);
    etats[m == mode::window ? 0 : 1] = graphique.window();
    graphique.destroy_graph_window();
  }
  EXPECT_EQ(etats[0].factor, 2);
  for (const window_state& s : etats) {
    EXPECT_EQ(s.factor, etats[0].factor);
    EXPECT_EQ(s.width, etats[0].width);
    EXPECT_EQ(s.height, etats[0].height);
    EXPECT_EQ(s.shown_width, 200);
    EXPECT_EQ(s.shown_height, 180);
  }
}

}  // namespace
}  // namespace tolvek::adagraph
