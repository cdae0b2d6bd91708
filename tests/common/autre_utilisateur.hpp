// Running a program of the build as another user (root runs the game as nobody, whom
// RLIMIT_NPROC holds). The checkout may sit in a folder that user cannot enter (a `mktemp -d`
// folder is its owner's alone), so the program is copied into the test's own folder, and what
// the user must reach is checked as that user before anything is run: a test skips, saying why,
// rather than fail for the rights of a folder.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tolvek::essai {

// A copy of `programme` in `dossier`, which every user may run: its path.
inline std::string copie_pour_tous(const std::string& programme, const std::string& dossier) {
  namespace fs = std::filesystem;
  const fs::path copie = fs::path(dossier) / fs::path(programme).filename();
  fs::copy_file(programme, copie, fs::copy_options::overwrite_existing);
  fs::permissions(copie, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  return copie.string();
}

// What keeps user `uid` (group `gid`, no other group) from entering each folder of `dossiers` and
// from running `programme`, as the system answers that user; empty when nothing does.
inline std::string pourquoi_inaccessible(uid_t uid, gid_t gid,
                                         const std::vector<std::string>& dossiers,
                                         const std::string& programme) {
  std::vector<std::string> chemins = dossiers;
  chemins.push_back(programme);
  int tube[2];
  if (::pipe(tube) != 0) return "pipe : " + std::generic_category().message(errno);
  const pid_t enfant = ::fork();
  if (enfant < 0) return "fork : " + std::generic_category().message(errno);
  if (enfant == 0) {
    ::close(tube[0]);
    // The index of the first path refused, then the system's reason.
    int reponse[2] = {-1, 0};
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      reponse[1] = errno;
    } else {
      for (std::size_t i = 0; i < chemins.size(); ++i) {
        if (::access(chemins[i].c_str(), X_OK) != 0) {
          reponse[0] = static_cast<int>(i);
          reponse[1] = errno;
          break;
        }
      }
    }
    const ssize_t ecrit = ::write(tube[1], reponse, sizeof reponse);
    ::_exit(ecrit == static_cast<ssize_t>(sizeof reponse) ? 0 : 1);
  }
  ::close(tube[1]);
  int reponse[2] = {-1, 0};
  const ssize_t lu = ::read(tube[0], reponse, sizeof reponse);
  ::close(tube[0]);
  int statut = 0;
  while (::waitpid(enfant, &statut, 0) < 0 && errno == EINTR) {
  }
  if (lu != static_cast<ssize_t>(sizeof reponse)) return "la verification n'a pas repondu";
  const std::string qui = "l'utilisateur " + std::to_string(uid);
  if (reponse[0] < 0 && reponse[1] != 0)
    return qui + " ne peut pas etre pris : " + std::generic_category().message(reponse[1]);
  if (reponse[0] < 0) return {};
  return qui + " ne peut pas atteindre " + chemins[static_cast<std::size_t>(reponse[0])] + " : " +
         std::generic_category().message(reponse[1]);
}

}  // namespace tolvek::essai
