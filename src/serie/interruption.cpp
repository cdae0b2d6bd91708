#include "serie/interruption.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "game/console.hpp"

namespace tolvek::serie {

namespace {

// Written by the handler, so lock-free.
std::atomic<bool> demande{false};
std::atomic<int> premier_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used from a signal handler");

constexpr char message_sigint[] =
    "\n Interruption : les parties en cours s'arretent a la fin du tour\n"
    "                (Ctrl-C encore pour quitter tout de suite)\n";
constexpr char message_sigterm[] =
    "\n Interruption : les parties en cours s'arretent a la fin du tour\n"
    "                (SIGTERM encore pour quitter tout de suite)\n";

void dit(const char* texte, std::size_t longueur) {
  // write(2) is safe in a handler; a lost message changes nothing to the end.
  [[maybe_unused]] const ssize_t ignore = ::write(STDERR_FILENO, texte, longueur);
}

void sur_signal(int signal) {
  const int erreur = errno;
  int aucun = 0;
  if (premier_signal.compare_exchange_strong(aucun, signal)) {
    demande.store(true);
    if (signal == SIGTERM)
      dit(message_sigterm, sizeof message_sigterm - 1);
    else
      dit(message_sigint, sizeof message_sigint - 1);
  } else {
    // Die of the signal, as elsewhere, so the parent sees how the program ended.
    console::restaure();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  errno = erreur;
}

bool installe(int signal, struct sigaction& ancienne) {
  struct sigaction action {};
  action.sa_handler = sur_signal;
  sigemptyset(&action.sa_mask);
  // A blocking call in progress goes on: the games look at the flag at their own pace.
  action.sa_flags = SA_RESTART;
  if (::sigaction(signal, nullptr, &ancienne) != 0) return false;
  // A signal ignored by whoever started us (SIGINT for a job in the background) stays ignored.
  if (ancienne.sa_handler == SIG_IGN) return false;
  return ::sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

interruption::interruption() {
  demande.store(false);
  premier_signal.store(0);
  installee_int_ = installe(SIGINT, ancienne_int_);
  installee_term_ = installe(SIGTERM, ancienne_term_);
}

interruption::~interruption() {
  if (installee_int_) ::sigaction(SIGINT, &ancienne_int_, nullptr);
  if (installee_term_) ::sigaction(SIGTERM, &ancienne_term_, nullptr);
}

const std::atomic<bool>& interruption::demandee() const { return demande; }

int interruption::signal() const { return premier_signal.load(); }

}  // namespace tolvek::serie
