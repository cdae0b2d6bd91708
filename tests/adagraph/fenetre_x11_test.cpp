// The kit's window on a real X server: Xvfb, started by the test on a display number it picks
// itself, and read back through Xlib as a person would see it.
#include <gtest/gtest.h>

// After gtest, whose names some Xlib macros (None, Bool) would hide.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "common/serveur_x.hpp"
#include "common/variable_env.hpp"

namespace tolvek::adagraph {

void PrintTo(const key_event& k, std::ostream* os) {
  *os << "{" << static_cast<int>(k.what) << ", '" << k.character << "'}";
}

namespace {

using essai::chemin_xvfb;
using essai::client_x;
using essai::detail_erreurs_x;
using essai::erreurs_x;
using essai::serveur_x;

// Every window pixel is the picture pixel it enlarges, or black around the picture.
void verifie_agrandissement(const std::vector<rgb>& ecran, const window_state& s,
                            const std::vector<rgb>& image, int largeur, int hauteur) {
  ASSERT_EQ(ecran.size(), static_cast<std::size_t>(s.width * s.height));
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const int px = (x - s.x_offset) / s.factor;
      const int py = (y - s.y_offset) / s.factor;
      const bool dedans = x >= s.x_offset && y >= s.y_offset && px < largeur && py < hauteur;
      const rgb attendu =
          dedans ? image[static_cast<std::size_t>(py * largeur + px)] : rgb{0, 0, 0};
      ASSERT_EQ(ecran[static_cast<std::size_t>(y * s.width + x)], attendu)
          << "fenetre (" << x << ", " << y << ")";
    }
}

TEST(fenetre_x11, shows_the_picture_enlarged_follows_a_resize_and_outlives_its_closing) {
  if (::access(chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
  serveur_x serveur;
  ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  essai::variable_env affichage("DISPLAY", serveur.ecran().c_str());
  essai::variable_env pilote("SDL_VIDEODRIVER", "x11");
  client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);

  kit graphique(mode::window);
  int x_max, y_max, x_char, y_char;
  graphique.create_sized_graph_window(65, 65, x_max, y_max, x_char, y_char);
  graphique.set_window_title("essai fenetre");
  graphique.draw_box(0, 0, 30, 30, color_type::yellow, fill_type::fill);
  graphique.draw_circle(49, 49, 4, color_type::blue, fill_type::fill);
  graphique.display_text(5, 13, "1,1", color_type::white);
  graphique.draw_line(64, 0, 64, 64, color_type::light_red);
  const std::vector<rgb> image = graphique.picture();

  // 1024 x 768 leaves room for four times 65 x 65.
  const window_state s = graphique.window();
  ASSERT_TRUE(s.shown);
  EXPECT_EQ(s.factor, 4);
  EXPECT_EQ(s.width, 260);
  EXPECT_EQ(s.height, 260);
  const Window w = client.fenetre("essai fenetre");
  ASSERT_NE(w, 0u) << "pas de fenetre de ce titre sur le serveur";
  verifie_agrandissement(client.image(w, s.width, s.height), s, image, 65, 65);

  // Smaller: the largest whole factor that fits, the picture centred on black.
  client.taille(w, 140, 150);
  graphique.window();  // its round trip to the server brings the resize event in
  const window_state petit = graphique.window();
  EXPECT_EQ(petit.width, 140);
  EXPECT_EQ(petit.height, 150);
  EXPECT_EQ(petit.factor, 2);
  EXPECT_EQ(petit.x_offset, 5);
  EXPECT_EQ(petit.y_offset, 10);
  verifie_agrandissement(client.image(w, petit.width, petit.height), petit, image, 65, 65);

  // Closed by the window manager: the window goes, the picture and the drawing go on.
  EXPECT_TRUE(graphique.window_shown());
  client.ferme(w);
  graphique.window();
  EXPECT_FALSE(graphique.window().shown);
  EXPECT_FALSE(graphique.window_shown());
  graphique.draw_box(0, 0, 64, 64, color_type::green, fill_type::fill);
  EXPECT_EQ(graphique.pixel(64, 64), (rgb{0, 128, 0}));
  graphique.destroy_graph_window();
  EXPECT_FALSE(graphique.is_open());
  EXPECT_EQ(erreurs_x, 0) << detail_erreurs_x;
}

// Keys typed on the window come out of take_keys in their order: characters as the layout types
// them (Shift included), the keys that type nothing as their kind; Shift alone and ENTER give
// nothing.
TEST(fenetre_x11, gives_the_keys_typed_on_the_window_in_order) {
  if (::access(chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
  serveur_x serveur;
  ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  essai::variable_env affichage("DISPLAY", serveur.ecran().c_str());
  essai::variable_env pilote("SDL_VIDEODRIVER", "x11");
  client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);

  kit graphique(mode::window);
  int x_max, y_max, x_char, y_char;
  graphique.create_sized_graph_window(40, 30, x_max, y_max, x_char, y_char);
  graphique.set_window_title("essai touches");
  graphique.window();
  const Window w = client.attendre_fenetre("essai touches", std::chrono::seconds(10));
  ASSERT_NE(w, 0u);

  // The first keys may come before the window's input context has the focus: 'a' is typed until
  // a key arrives, and the table, which has no 'a', starts after it; an 'a' still on its way is
  // left out of what arrives.
  bool pret = false;
  for (int essai = 0; essai < 20 && !pret; ++essai) {
    client.tape(w, XK_a);
    pret = graphique.wait_for_key(std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(pret) << "aucune touche ne vient de la fenetre";
  graphique.take_keys();

  using kind = key_event::kind;
  const std::vector<std::pair<KeySym, key_event>> table = {
      {XK_p, {kind::character, 'p'}},
      {XK_P, {kind::character, 'P'}},
      {XK_plus, {kind::character, '+'}},
      {XK_KP_Add, {kind::character, '+'}},
      {XK_minus, {kind::character, '-'}},
      {XK_space, {kind::character, ' '}},
      {XK_b, {kind::character, 'b'}},
      {XK_Escape, {kind::escape, 0}},
      {XK_Left, {kind::left, 0}},
      {XK_Right, {kind::right, 0}},
      {XK_Up, {kind::up, 0}},
      {XK_Down, {kind::down, 0}},
      {XK_Prior, {kind::page_up, 0}},
      {XK_Next, {kind::page_down, 0}},
      {XK_Home, {kind::home, 0}},
      {XK_End, {kind::end, 0}},
      {XK_Return, {kind::enter, 0}},
      {XK_KP_Enter, {kind::enter, 0}},
      {XK_0, {kind::character, '0'}},
      {XK_9, {kind::character, '9'}},
      {XK_F1, {kind::character, 0}},  // nothing: the marker below tells it
      {XK_q, {kind::character, 'q'}},
      {XK_z, {kind::character, 'z'}},
  };
  std::vector<key_event> attendus;
  for (const auto& [touche, attendu] : table) {
    client.tape(w, touche);
    if (attendu.what != kind::character || attendu.character != 0) attendus.push_back(attendu);
  }
  std::vector<key_event> recus;
  while (recus.size() < attendus.size() && graphique.wait_for_key(std::chrono::seconds(10))) {
    const std::vector<key_event> k = graphique.take_keys();
    recus.insert(recus.end(), k.begin(), k.end());
    std::erase(recus, key_event{kind::character, 'a'});
  }
  EXPECT_EQ(recus, attendus);
  graphique.destroy_graph_window();
  EXPECT_EQ(erreurs_x, 0) << detail_erreurs_x;
}

}  // namespace
}  // namespace tolvek::adagraph
