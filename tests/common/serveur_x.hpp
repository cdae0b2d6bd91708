// A real X server for the tests of windows: Xvfb, started on a display number it picks itself,
// and a client of the test's own that finds windows by their title, reads back what they show,
// resizes and closes them as a window manager would, and types keys on them through the XTEST
// extension, so the program under test gets the server's own key events.
#pragma once

// After gtest, whose names some Xlib macros (None, Bool) would hide.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "adagraph/color_type.hpp"

namespace tolvek::essai {

using adagraph::rgb;

inline constexpr const char* chemin_xvfb = "/usr/bin/Xvfb";

// An Xvfb of 1024 x 768 pixels (or the screen given, "320x240x24"); it writes its display number
// on a pipe once it accepts clients.
class serveur_x {
 public:
  explicit serveur_x(const char* taille_ecran = "1024x768x24") {
    int tube[2];
    if (::pipe(tube) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(tube[0]);
      const std::string fd = std::to_string(tube[1]);
      ::execl(chemin_xvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", taille_ecran,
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
inline int erreurs_x = 0;
inline std::string detail_erreurs_x;
inline int compte_erreur(Display*, XErrorEvent* e) {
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

  // The title of a window; empty when it has none.
  std::string titre(Window w) {
    char* nom = nullptr;
    std::string t;
    if (XFetchName(d_, w, &nom) && nom != nullptr) {
      t = nom;
      XFree(nom);
    }
    return t;
  }

  // The first top-level window whose title begins with `debut`, once the server shows it (it
  // can then take the input focus); 0 when none came within the delay. Woken by the server's events
  // (a new window, a new title).
  Window attendre_fenetre(const std::string& debut, std::chrono::milliseconds delai) {
    XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
    Window trouvee = 0;
    attendre([&] { return (trouvee = commencant_par(debut)) != 0; }, delai);
    return trouvee;
  }

  // Waits until the window's title satisfies `attendu`; false when the delay ran out first.
  bool attendre_titre(Window w, const std::function<bool(const std::string&)>& attendu,
                      std::chrono::milliseconds delai) {
    XSelectInput(d_, w, PropertyChangeMask | StructureNotifyMask);
    return attendre([&] { return attendu(titre(w)); }, delai);
  }

  // Types one key on the window: it gets the input focus, then the server sees the key pressed
  // and released (with Shift when the character needs it).
  void tape(Window w, KeySym touche) {
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    const KeyCode code = XKeysymToKeycode(d_, touche);
    const bool majuscule = code != 0 && XkbKeycodeToKeysym(d_, code, 0, 0) != touche &&
                           XkbKeycodeToKeysym(d_, code, 0, 1) == touche;
    const KeyCode shift = XKeysymToKeycode(d_, XK_Shift_L);
    if (majuscule) XTestFakeKeyEvent(d_, shift, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, False, CurrentTime);
    if (majuscule) XTestFakeKeyEvent(d_, shift, False, CurrentTime);
    XSync(d_, False);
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
  Window commencant_par(const std::string& debut) {
    Window racine, parent, *enfants = nullptr;
    unsigned int nombre = 0;
    Window trouvee = 0;
    XQueryTree(d_, DefaultRootWindow(d_), &racine, &parent, &enfants, &nombre);
    for (unsigned int i = 0; i < nombre && trouvee == 0; ++i) {
      // Told of its title's changes from here on: the title read next is the one before them.
      XSelectInput(d_, enfants[i], PropertyChangeMask | StructureNotifyMask);
      XWindowAttributes attributs{};
      if (titre(enfants[i]).starts_with(debut) &&
          XGetWindowAttributes(d_, enfants[i], &attributs) && attributs.map_state == IsViewable)
        trouvee = enfants[i];
    }
    if (enfants != nullptr) XFree(enfants);
    return trouvee;
  }

  // Checks `fait` after each batch of the server's events, sleeping on the connection between.
  bool attendre(const std::function<bool()>& fait, std::chrono::milliseconds delai) {
    const auto echeance = std::chrono::steady_clock::now() + delai;
    for (;;) {
      if (fait()) return true;
      const auto reste =
          std::chrono::ceil<std::chrono::milliseconds>(echeance - std::chrono::steady_clock::now());
      if (reste.count() <= 0) return false;
      XFlush(d_);
      if (XPending(d_) == 0) {
        pollfd attente{ConnectionNumber(d_), POLLIN, 0};
        ::poll(&attente, 1, static_cast<int>(reste.count()));
      }
      while (XPending(d_) > 0) {
        XEvent e;
        XNextEvent(d_, &e);
      }
    }
  }

  Display* d_;
};

}  // namespace tolvek::essai
