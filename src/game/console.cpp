#include "game/console.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "game/analyse_entier.hpp"
#include "game/sortie_console.hpp"
#include "sync/mutex.hpp"

namespace tolvek::console {
namespace {

// Terminal state. Written once by installe() before any handler can run, then only read, so the
// signal handler may use it without a lock.
termios mode_initial;
std::atomic<bool> mode_initial_sauve{false};
// True while the terminal is in key mode; cleared by restaure(), which may run in a handler.
std::atomic<bool> mode_touche{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used from a signal handler");
std::once_flag installation;

constexpr int signaux_restaures[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};

void restaure_a_la_sortie() { restaure(); }

void restaure_sur_signal(int signal) {
  const int erreur = errno;
  restaure();
  // Die of the same signal with its default action, so the parent sees how the program ended.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = erreur;
}

void installe_une_fois() {
  if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &mode_initial) != 0) return;
  mode_initial_sauve.store(true);
  std::atexit(restaure_a_la_sortie);
  struct sigaction action {};
  action.sa_handler = restaure_sur_signal;
  sigemptyset(&action.sa_mask);
  for (int s : signaux_restaures) {
    struct sigaction ancienne {};
    // A signal the caller chose to ignore stays ignored.
    if (::sigaction(s, nullptr, &ancienne) == 0 && ancienne.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
}

// Non-canonical, no echo, reads return at once with what is there. Signals keep working so that
// ^C still ends the program through the handler.
void mode_touche_sans_verrou() {
  if (!mode_initial_sauve.load() || mode_touche.load()) return;
  termios t = mode_initial;
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // TCSANOW keeps the bytes already typed; they are read in the new mode.
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0) mode_touche.store(true);
}

void passe_en_mode_ligne() {
  if (!mode_touche.load()) return;
  restaure();
}

// What was written goes out before a wait for input, so that a prompt is seen. Once the console's
// output has failed nobody sees a prompt any more: the read is not made.
void vide_sortie() {
  std::cout.flush();
  sortie_console::verifie();
}

// A terminal that echoes shows the line end typed to end a line, after what the program wrote.
bool echo_a_l_ecran() {
  return mode_initial_sauve.load() && !mode_touche.load() && (mode_initial.c_lflag & ECHO) != 0;
}

constexpr int aucun = -1;  // no character: end of input, or nothing waiting yet

// The one buffer between file descriptor 0 and the callers.
class tampon_entree {
 public:
  sync::mutex m;

  // The next character without taking it; a CR before a LF is dropped here. With bloquant false
  // it never waits, and returns aucun when nothing has arrived yet.
  int regarde(bool bloquant) REQUIRES(m) {
    if (pos_ >= octets_.size() && !remplit(bloquant)) return aucun;
    if (octets_[pos_] == '\r') {
      if (pos_ + 1 >= octets_.size()) remplit(bloquant);
      if (pos_ + 1 < octets_.size() && octets_[pos_ + 1] == '\n') ++pos_;
    }
    return static_cast<unsigned char>(octets_[pos_]);
  }
  void avance() REQUIRES(m) { ++pos_; }
  bool fini() const REQUIRES(m) { return fini_; }

 private:
  // Appends what read(2) gives; false when nothing came (end of input, or not ready when
  // bloquant is false). Waits in poll(), never in a loop of empty reads.
  bool remplit(bool bloquant) REQUIRES(m) {
    if (fini_) return false;
    vide_sortie();
    if (pos_ > 0 && pos_ >= octets_.size() / 2) {
      octets_.erase(0, pos_);
      pos_ = 0;
    }
    char bloc[4096];
    for (;;) {
      pollfd attente{STDIN_FILENO, POLLIN, 0};
      const int pret = ::poll(&attente, 1, bloquant ? -1 : 0);
      if (pret < 0 && errno == EINTR) continue;
      if (pret == 0) return false;
      const ssize_t n = pret < 0 ? -1 : ::read(STDIN_FILENO, bloc, sizeof bloc);
      if (n > 0) {
        octets_.append(bloc, static_cast<std::size_t>(n));
        if (bloquant && echo_a_l_ecran()) sortie_console::ligne_finie_a_l_ecran();
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (!bloquant) return false;
        continue;
      }
      // End of file, hang-up or a read error: in each case nothing more will come.
      fini_ = true;
      return false;
    }
  }

  std::string octets_ GUARDED_BY(m);
  std::size_t pos_ GUARDED_BY(m) = 0;
  bool fini_ GUARDED_BY(m) = false;
};

tampon_entree& entree() {
  static tampon_entree t;
  return t;
}

bool est_blanc(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void installe() { std::call_once(installation, installe_une_fois); }

void restaure() {
  if (!mode_initial_sauve.load()) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_initial);
  mode_touche.store(false);
}

std::string lit_ligne(std::size_t longueur_max) {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  passe_en_mode_ligne();
  vide_sortie();
  int c = e.regarde(true);
  if (c == aucun) throw fin_entree();
  std::string ligne;
  for (; c != aucun && c != '\n'; c = e.regarde(true)) {
    if (ligne.size() < longueur_max) ligne.push_back(static_cast<char>(c));
    e.avance();
  }
  if (c == '\n') e.avance();
  return ligne;
}

char lit_caractere() {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  passe_en_mode_ligne();
  vide_sortie();
  for (;;) {
    const int c = e.regarde(true);
    if (c == aucun) throw fin_entree();
    e.avance();
    if (c != '\n') return static_cast<char>(c);
  }
}

void saute_ligne(int nombre) {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  passe_en_mode_ligne();
  vide_sortie();
  for (int i = 0; i < nombre; ++i) {
    int c = e.regarde(true);
    if (c == aucun) throw fin_entree();
    // A last line without its line end still counts as a line.
    for (; c != aucun && c != '\n'; c = e.regarde(true)) e.avance();
    if (c == '\n') e.avance();
  }
}

std::int64_t lit_entier() {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  passe_en_mode_ligne();
  vide_sortie();
  int c = e.regarde(true);
  for (; est_blanc(c); c = e.regarde(true)) e.avance();
  if (c == aucun) throw fin_entree();
  entier_en_cours entier;
  for (; entier.prend(c); c = e.regarde(true)) e.avance();
  const entier_analyse<std::int64_t> lu = entier.valeur<std::int64_t>();
  if (lu.issue == issue_entier::pas_d_entier) throw erreur_donnees("entier attendu");
  if (lu.issue == issue_entier::hors_limites) throw erreur_donnees("entier hors de 64 bits");
  return lu.valeur;
}

bool lit_immediat(char& touche) {
  installe();
  vide_sortie();
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  mode_touche_sans_verrou();
  const int c = e.regarde(false);
  if (c == aucun) {
    if (e.fini()) throw fin_entree();
    return false;
  }
  e.avance();
  touche = static_cast<char>(c);
  return true;
}

void passe_en_mode_touche() {
  installe();
  tampon_entree& e = entree();
  // Under the buffer's lock, so that it never falls inside another thread's line read.
  sync::verrou v(e.m);
  mode_touche_sans_verrou();
}

}  // namespace tolvek::console
