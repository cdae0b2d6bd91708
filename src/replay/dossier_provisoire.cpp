#include "replay/dossier_provisoire.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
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

// Whether the handlers have a folder to remove. They are installed before the folder is made, so
// that no signal can come between: while the folder is being made (by a thread that holds the
// signals back meanwhile) a handler running on another thread waits for its name.
enum etat_dossier : int { en_preparation, pret, aucun };
std::atomic<int> etat{aucun};
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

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
  while (etat.load() == en_preparation) {
    const timespec un_instant{0, 1000000};
    ::nanosleep(&un_instant, nullptr);
  }
  if (etat.load() == pret) vide_et_retire();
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
  const std::string modele =
      ((dossier.empty() ? fs::path(".") : dossier) / ".tolvek-XXXXXX").string();
  if (modele.size() >= sizeof nom_dossier) {
    en_service.store(false);
    throw std::system_error(ENAMETOOLONG, std::generic_category());
  }
  sigset_t signaux_tenus, masque_avant;
  sigemptyset(&signaux_tenus);
  for (const int s : signaux) sigaddset(&signaux_tenus, s);
  ::pthread_sigmask(SIG_BLOCK, &signaux_tenus, &masque_avant);
  etat.store(en_preparation);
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
  std::memcpy(nom_dossier, modele.c_str(), modele.size() + 1);
  const bool fait = ::mkdtemp(nom_dossier) != nullptr;
  const int erreur = errno;
  etat.store(fait ? pret : aucun);
  if (fait) chemin_ = nom_dossier;
  if (!fait) rend_les_signaux();
  // A signal that came meanwhile is taken now, by the handler, which removes the folder.
  ::pthread_sigmask(SIG_SETMASK, &masque_avant, nullptr);
  if (!fait) {
    en_service.store(false);
    throw std::system_error(erreur, std::generic_category());
  }
}

void dossier_provisoire::rend_les_signaux() {
  for (std::size_t i = 0; i < nombre_signaux; ++i)
    if (repris[i]) ::sigaction(signaux[i], &avant[i], nullptr);
}

dossier_provisoire::~dossier_provisoire() {
  // Removed before the signals are given back: a signal in between finds nothing to remove.
  vide_et_retire();
  rend_les_signaux();
  etat.store(aucun);
  en_service.store(false);
}

}  // namespace tolvek::rejeu
