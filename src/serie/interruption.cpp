#include "serie/interruption.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "game/console.hpp"

namespace tolvek::serie {

namespace {

// Written by the handler, so lock-free.
std::atomic<bool> demande{false};
std::atomic<int> signaux_recus{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

constexpr char message[] =
    "\n Interruption : les parties en cours s'arretent a la fin du tour\n"
    "                (Ctrl-C encore pour quitter tout de suite)\n";

void sur_sigint(int signal) {
  const int erreur = errno;
  if (signaux_recus.fetch_add(1) == 0) {
    demande.store(true);
    // write(2) is safe in a handler; a lost message changes nothing to the end.
    [[maybe_unused]] const ssize_t ignore = ::write(STDERR_FILENO, message, sizeof message - 1);
  } else {
    // Die of the signal, as elsewhere, so the parent sees how the program ended.
    console::restaure();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  errno = erreur;
}

}  // namespace

interruption::interruption() {
  demande.store(false);
  signaux_recus.store(0);
  struct sigaction action {};
  action.sa_handler = sur_sigint;
  sigemptyset(&action.sa_mask);
  // A blocking call in progress goes on: the games look at the flag at their own pace.
  action.sa_flags = SA_RESTART;
  if (::sigaction(SIGINT, nullptr, &ancienne_) != 0) return;
  // SIGINT ignored by whoever started us (a job in the background) stays ignored.
  if (ancienne_.sa_handler == SIG_IGN) return;
  installee_ = ::sigaction(SIGINT, &action, nullptr) == 0;
}

interruption::~interruption() {
  if (installee_) ::sigaction(SIGINT, &ancienne_, nullptr);
}

const std::atomic<bool>& interruption::demandee() const { return demande; }

}  // namespace tolvek::serie
