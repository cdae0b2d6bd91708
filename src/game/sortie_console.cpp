#include "game/sortie_console.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tolvek::sortie_console {
namespace {

// Shared by every thread that writes or flushes: plain atomics, no lock on the way of a write.
std::atomic<int> erreur_vue{0};  // errno of the first failure; 0 while the output is sound
std::atomic<bool> ligne_ouverte{false};

void note_echec() {
  // A buffer may fail without setting errno, which callers zero beforehand; EIO then stands in,
  // because a stored 0 would read as no failure.
  const int erreur = errno != 0 ? errno : EIO;
  int aucune = 0;
  erreur_vue.compare_exchange_strong(aucune, erreur);
}

// The C stream a standard stream writes through while it is synchronised with stdio (the
// default). A line-buffered one (a terminal) that fails to write a line drops it and still reports
// success; only its error indicator tells.
std::FILE* flux_c(int descripteur) {
  if (descripteur == STDOUT_FILENO) return stdout;
  if (descripteur == STDERR_FILENO) return stderr;
  return nullptr;
}

}  // namespace

erreur_ecriture::erreur_ecriture(int erreur)
    : std::runtime_error("ecriture sur la console : " + std::string(std::strerror(erreur))),
      erreur_(erreur) {}

suivi::suivi(std::ostream& flux, int descripteur)
    : flux_(flux), dessous_(flux.rdbuf()), flux_c_(flux_c(descripteur)) {
  erreur_vue = 0;
  ligne_ouverte = false;
  if (flux_c_ != nullptr) std::clearerr(flux_c_);
  if (descripteur >= 0 && ::fcntl(descripteur, F_GETFD) < 0 && errno == EBADF) {
    erreur_vue = EBADF;
    const int nul = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nul >= 0 && nul != descripteur) {
      ::dup2(nul, descripteur);
      ::close(nul);
    }
  }
  flux_.rdbuf(this);
}

suivi::~suivi() {
  flux_.rdbuf(dessous_);
  erreur_vue = 0;
  ligne_ouverte = false;
}

suivi::int_type suivi::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char caractere = traits_type::to_char_type(c);
  ligne_ouverte.store(caractere != '\n', std::memory_order_relaxed);
  if (!en_echec()) {
    errno = 0;
    if (traits_type::eq_int_type(dessous_->sputc(caractere), traits_type::eof()) || echec_c())
      note_echec();
  }
  return c;
}

std::streamsize suivi::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  ligne_ouverte.store(s[n - 1] != '\n', std::memory_order_relaxed);
  if (!en_echec()) {
    errno = 0;
    if (dessous_->sputn(s, n) != n || echec_c()) note_echec();
  }
  return n;
}

int suivi::sync() {
  if (!en_echec()) {
    errno = 0;
    if (dessous_->pubsync() != 0 || echec_c()) note_echec();
  }
  return 0;
}

bool suivi::echec_c() const { return flux_c_ != nullptr && std::ferror(flux_c_) != 0; }

bool ligne_commencee() { return ligne_ouverte.load(std::memory_order_relaxed); }
void ligne_finie_a_l_ecran() { ligne_ouverte.store(false, std::memory_order_relaxed); }

bool en_echec() { return erreur_vue.load() != 0; }

void verifie() {
  if (const int erreur = erreur_vue.load(); erreur != 0) throw erreur_ecriture(erreur);
}

}  // namespace tolvek::sortie_console
