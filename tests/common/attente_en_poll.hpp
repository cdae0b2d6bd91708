// Whether a program waits for its input: one of its threads sleeps in poll(2) (or ppoll) over a
// given number of descriptors, as the console's reader does over the terminal and its wake-up
// pipe. The kernel shows the system call a sleeping thread is in, with its arguments, in
// /proc/PID/task/TID/syscall; nothing tells when a thread gets there, so the file is looked at
// again every millisecond until it does.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tolvek::essai {

// True when a thread of `pid` is in poll or ppoll over `descripteurs` descriptors now.
inline bool en_poll(pid_t pid, unsigned long descripteurs) {
  std::error_code erreur;
  const std::filesystem::path taches = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& tache : std::filesystem::directory_iterator(taches, erreur)) {
    std::ifstream f(tache.path() / "syscall");
    long numero = -1;
    std::string fds, nombre;
    // "running" for a thread on a CPU; else the call's number and its arguments in hexadecimal.
    if (!(f >> numero >> fds >> nombre)) continue;
    bool appel = false;
#ifdef SYS_poll
    appel = appel || numero == SYS_poll;
#endif
#ifdef SYS_ppoll
    appel = appel || numero == SYS_ppoll;
#endif
    if (appel && std::stoul(nombre, nullptr, 16) == descripteurs) return true;
  }
  return false;
}

// Waits until en_poll(pid, descripteurs), at most `delai`.
inline bool attendre_en_poll(pid_t pid, unsigned long descripteurs,
                             std::chrono::milliseconds delai) {
  const auto echeance = std::chrono::steady_clock::now() + delai;
  while (!en_poll(pid, descripteurs)) {
    if (std::chrono::steady_clock::now() >= echeance) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tolvek::essai
