#include "game/terminal.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace tolvek::terminal {
namespace {

// Written once by installe() before any handler is installed, then only read, so the handlers
// may use them without a lock.
termios mode_initial;
termios mode_touches;
int tube_reveil[2] = {-1, -1};
std::atomic<bool> est_un_terminal{false};

// The mode the program is in. Set before the terminal is changed, so that a stop and resume
// falling between the two put back the mode being entered.
std::atomic<bool> en_mode_touche{false};
// The signal the program is to die of once it has ended in order; 0 while none came.
std::atomic<int> signal_differe{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from signal handlers");

std::once_flag installation;

constexpr int signaux_de_fin[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGPIPE};
constexpr int signaux_en_ordre[] = {SIGINT, SIGTERM, SIGHUP};

// A process in the background must not touch the terminal (it would be stopped by SIGTTOU), and
// the terminal is then the shell's. A terminal that is not the controlling one has no foreground.
bool au_premier_plan() {
  const pid_t groupe = ::tcgetpgrp(STDIN_FILENO);
  return groupe < 0 || groupe == ::getpgrp();
}

void applique(const termios& mode) {
  if (est_un_terminal.load() && au_premier_plan()) ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

bool ignore(int signal) {
  struct sigaction actuelle {};
  return ::sigaction(signal, nullptr, &actuelle) == 0 && actuelle.sa_handler == SIG_IGN;
}

void gestionnaire(int signal, void (*action)(int), int drapeaux) {
  struct sigaction a {};
  a.sa_handler = action;
  a.sa_flags = drapeaux;
  sigemptyset(&a.sa_mask);
  ::sigaction(signal, &a, nullptr);
}

void fin_sur_signal(int signal) {
  const int erreur = errno;
  restaure();
  // Die of the same signal with its default action, once this handler returns.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  errno = erreur;
}

void fin_en_ordre(int signal) {
  int aucun = 0;
  if (!signal_differe.compare_exchange_strong(aucun, signal)) {
    fin_sur_signal(signal);
    return;
  }
  const int erreur = errno;
  restaure();
  const char octet = 1;
  if (::write(tube_reveil[1], &octet, 1) < 0) {
    // The pipe holds a byte already, or is gone: the reader is woken either way.
  }
  errno = erreur;
}

void reprise(int) {
  const int erreur = errno;
  applique(en_mode_touche.load() ? mode_touches : mode_initial);
  errno = erreur;
}

void arret(int) {
  const int erreur = errno;
  applique(mode_initial);
  // Stop as the default action does; the program goes on from here once continued.
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  ::pthread_sigmask(SIG_BLOCK, &tstp, nullptr);
  gestionnaire(SIGTSTP, arret, SA_RESTART);
  reprise(SIGCONT);
  errno = erreur;
}

void a_la_sortie() {
  restaure();
  const int signal = signal_differe.load();
  if (signal == 0) return;
  // What the program wrote last is shown before it goes.
  std::cout.flush();
  std::fflush(nullptr);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void installe_une_fois() {
  if (::isatty(STDIN_FILENO) != 0 && ::tcgetattr(STDIN_FILENO, &mode_initial) == 0) {
    mode_touches = mode_initial;
    // Signals keep working, so that ^C still ends the program through its handler.
    mode_touches.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode_touches.c_cc[VMIN] = 0;
    mode_touches.c_cc[VTIME] = 0;
    est_un_terminal.store(true);
  }
  if (::pipe2(tube_reveil, O_CLOEXEC | O_NONBLOCK) != 0) tube_reveil[0] = tube_reveil[1] = -1;
  std::atexit(a_la_sortie);
  // A signal the caller chose to ignore stays ignored.
  for (int s : signaux_de_fin)
    if (!ignore(s)) gestionnaire(s, fin_sur_signal, 0);
  if (!est_un_terminal.load()) return;
  // Restarted, so that the stop does not fail the reads and writes it interrupts.
  if (!ignore(SIGTSTP)) gestionnaire(SIGTSTP, arret, SA_RESTART);
  gestionnaire(SIGCONT, reprise, SA_RESTART);
}

}  // namespace

void installe() { std::call_once(installation, installe_une_fois); }

void restaure() {
  en_mode_touche.store(false);
  applique(mode_initial);
}

// Whether the terminal reads single keys without echo, as key mode does.
bool touches_en_place() {
  termios actuel{};
  if (::tcgetattr(STDIN_FILENO, &actuel) != 0) return true;
  constexpr tcflag_t modes = ICANON | ECHO;
  return (actuel.c_lflag & modes) == (mode_touches.c_lflag & modes) &&
         actuel.c_cc[VMIN] == mode_touches.c_cc[VMIN] &&
         actuel.c_cc[VTIME] == mode_touches.c_cc[VTIME];
}

void passe_en_mode_touche() {
  if (!est_un_terminal.load() || signal_differe.load() != 0) return;
  if (en_mode_touche.load()) {
    // A program that ran on in the background (^Z, bg) and is brought back with fg gets no
    // SIGCONT: it finds the terminal in the shell's modes, and puts key mode back here.
    if (au_premier_plan() && !touches_en_place()) ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_touches);
    return;
  }
  en_mode_touche.store(true);
  if (au_premier_plan() && ::tcsetattr(STDIN_FILENO, TCSANOW, &mode_touches) != 0)
    en_mode_touche.store(false);
}

void passe_en_mode_ligne() {
  if (en_mode_touche.load()) restaure();
}

bool echo_en_mode_ligne() {
  return est_un_terminal.load() && !en_mode_touche.load() && (mode_initial.c_lflag & ECHO) != 0;
}

void termine_en_ordre_sur_signal() {
  installe();
  if (tube_reveil[1] < 0) return;
  for (int s : signaux_en_ordre) {
    struct sigaction actuelle {};
    // Only the handlers of this unit: one the program never had stays as it is.
    if (::sigaction(s, nullptr, &actuelle) == 0 && actuelle.sa_handler == fin_sur_signal)
      gestionnaire(s, fin_en_ordre, SA_RESTART);
  }
}

int reveil() { return tube_reveil[0]; }

}  // namespace tolvek::terminal
