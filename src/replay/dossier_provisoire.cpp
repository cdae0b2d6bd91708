#include "replay/dossier_provisoire.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>
#include <system_error>

namespace tolvek::rejeu {

namespace {

namespace fs = std::filesystem;

constexpr int signaux[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT};
constexpr std::size_t nombre_signaux = sizeof signaux / sizeof signaux[0];

// Written before the handlers are installed and left alone until they are given back, so a
// handler reads them without a lock.
char nom_dossier[PATH_MAX];
struct sigaction avant[nombre_signaux];
bool repris[nombre_signaux];
std::atomic<bool> en_service{false};

// Empties and removes the folder with system calls only (async-signal-safe). Another thread may
// still create a file in it meanwhile: the folder is listed again until it goes.
void vide_et_retire() {
  for (int essai = 0; essai < 1000; ++essai) {
    const int fd = ::open(nom_dossier, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    alignas(8) char tampon[4096];
    for (long n; (n = ::syscall(SYS_getdents64, fd, tampon, sizeof tampon)) > 0;) {
      for (long p = 0; p < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(tampon + p);
        const char* nom = e->d_name;
        if (std::strcmp(nom, ".") != 0 && std::strcmp(nom, "..") != 0) ::unlinkat(fd, nom, 0);
        p += e->d_reclen;
      }
    }
    ::close(fd);
    if (::rmdir(nom_dossier) == 0 || errno == ENOENT) return;
  }
}

void sur_signal(int signal) {
  const int erreur = errno;
  vide_et_retire();
  for (std::size_t i = 0; i < nombre_signaux; ++i) {
    if (signaux[i] != signal) continue;
    const auto action = avant[i].sa_handler;
    if (action != SIG_DFL && action != SIG_IGN && action != nullptr) {
      // The handler the program had: it puts the terminal back and ends the program.
      action(signal);
    } else {
      ::signal(signal, SIG_DFL);
      ::raise(signal);
    }
  }
  errno = erreur;
}

}  // namespace

dossier_provisoire::dossier_provisoire(const fs::path& dossier) {
  if (en_service.exchange(true))
    throw std::system_error(std::make_error_code(std::errc::device_or_resource_busy));
  std::string modele = ((dossier.empty() ? fs::path(".") : dossier) / ".tolvek-XXXXXX").string();
  if (modele.size() >= sizeof nom_dossier || ::mkdtemp(modele.data()) == nullptr) {
    const int erreur = modele.size() >= sizeof nom_dossier ? ENAMETOOLONG : errno;
    en_service.store(false);
    throw std::system_error(erreur, std::generic_category());
  }
  chemin_ = modele;
  std::memcpy(nom_dossier, modele.c_str(), modele.size() + 1);
  struct sigaction action {};
  action.sa_handler = sur_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < nombre_signaux; ++i) {
    repris[i] = false;
    if (::sigaction(signaux[i], nullptr, &avant[i]) != 0) continue;
    // A signal ignored by whoever started the program stays ignored.
    if (avant[i].sa_handler == SIG_IGN) continue;
    action.sa_flags = avant[i].sa_flags & SA_RESTART;
    repris[i] = ::sigaction(signaux[i], &action, nullptr) == 0;
  }
}

dossier_provisoire::~dossier_provisoire() {
  for (std::size_t i = 0; i < nombre_signaux; ++i)
    if (repris[i]) ::sigaction(signaux[i], &avant[i], nullptr);
  vide_et_retire();
  en_service.store(false);
}

}  // namespace tolvek::rejeu
