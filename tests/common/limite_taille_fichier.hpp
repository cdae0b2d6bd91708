// For a test of a write that fails half-way: lowers the limit on the size of the files this
// process writes, and raises it back when it goes; a write past the limit then fails (EFBIG)
// instead of raising SIGXFSZ.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <csignal>

namespace tolvek::essai {

class limite_taille_fichier {
 public:
  explicit limite_taille_fichier(rlim_t octets) {
    ::getrlimit(RLIMIT_FSIZE, &avant_);
    signal_avant_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit r = avant_;
    r.rlim_cur = octets;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~limite_taille_fichier() {
    ::setrlimit(RLIMIT_FSIZE, &avant_);
    std::signal(SIGXFSZ, signal_avant_);
  }
  limite_taille_fichier(const limite_taille_fichier&) = delete;
  limite_taille_fichier& operator=(const limite_taille_fichier&) = delete;

 private:
  rlimit avant_{};
  void (*signal_avant_)(int) = nullptr;
};

}  // namespace tolvek::essai
