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
#include "common/variable_env.hpp"

namespace tolvek::adagraph {
namespace {

constexpr const char* chemin_xvfb = "/usr/bin/Xvfb";

// An Xvfb of 1024 x 768 pixels; it writes its display number on a pipe once it accepts clients.
class serveur_x {
 public:
  serveur_x() {
    int tube[2];
    if (::pipe(tube) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(tube[0]);
      const std::string fd = std::to_string(tube[1]);
      ::execl(chemin_xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(tube[1]);
    std::string numero;
    char c;
    while (::read(tube[0], &c, 1) == 1 && c != '\n') numero += c;
    ::close(tube[0]);
    if (!numero.empty()) ecran_ = ":" + numero;
  }
  ~serveur_x() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& ecran() const { return ecran_; }

 private:
  pid_t pid_ = -1;
  std::string ecran_;
};

// Xlib's error handler is the process's: it sees the errors of the kit's own connections to the
// server too, which is the point, since any of them would end a program that keeps Xlib's
// default handler. Each error is noted with the request that caused it.
int erreurs_x = 0;
std::string detail_erreurs_x;
int compte_erreur(Display*, XErrorEvent* e) {
  ++erreurs_x;
  detail_erreurs_x += "erreur " + std::to_string(e->error_code) + ", requete " +
                      std::to_string(e->request_code) + "." + std::to_string(e->minor_code) +
                      ", ressource " + std::to_string(e->resourceid) + "\n";
  return 0;
}

// The test's own connection to the server.
class client_x {
 public:
  explicit client_x(const std::string& ecran) : d_(XOpenDisplay(ecran.c_str())) {
    erreurs_x = 0;
    detail_erreurs_x.clear();
    XSetErrorHandler(compte_erreur);
  }
  ~client_x() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  Display* d() const { return d_; }

  // The top-level window of that title (there is no window manager, so no frames).
  Window fenetre(const std::string& titre) {
    Window racine, parent, *enfants = nullptr;
    unsigned int nombre = 0;
    Window trouvee = 0;
    XQueryTree(d_, DefaultRootWindow(d_), &racine, &parent, &enfants, &nombre);
    for (unsigned int i = 0; i < nombre; ++i) {
      char* nom = nullptr;
      if (XFetchName(d_, enfants[i], &nom) && nom != nullptr) {
        if (titre == nom) trouvee = enfants[i];
        XFree(nom);
      }
    }
    if (enfants != nullptr) XFree(enfants);
    return trouvee;
  }

  // What the server shows in the window, line after line.
  std::vector<rgb> image(Window w, int largeur, int hauteur) {
    std::vector<rgb> pixels;
    XImage* image = XGetImage(d_, w, 0, 0, static_cast<unsigned>(largeur),
                              static_cast<unsigned>(hauteur), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    for (int y = 0; y < hauteur; ++y)
      for (int x = 0; x < largeur; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        pixels.push_back({static_cast<std::uint8_t>((p & image->red_mask) >> 16),
                          static_cast<std::uint8_t>((p & image->green_mask) >> 8),
                          static_cast<std::uint8_t>(p & image->blue_mask)});
      }
    XDestroyImage(image);
    return pixels;
  }

  void taille(Window w, int largeur, int hauteur) {
    XResizeWindow(d_, w, static_cast<unsigned>(largeur), static_cast<unsigned>(hauteur));
    XSync(d_, False);
  }

  // What a window manager sends when the user closes a window.
  void ferme(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d_, w, False, NoEventMask, &e);
    XSync(d_, False);
  }

 private:
  Display* d_;
};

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

}  // namespace
}  // namespace tolvek::adagraph
