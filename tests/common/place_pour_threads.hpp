// Room for a given number of threads, and no more: a process's address space is limited to what
// it holds now plus `n` thread stacks and a margin of half a stack for everything else, so its
// (n + 1)-th new thread cannot be created while ordinary allocations still succeed. The stacks
// are made large (set through RLIMIT_STACK before exec, or as the default thread attribute in
// the process itself), so the count is exact whatever the build's own use of memory.
#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace tolvek::essai {

inline constexpr std::size_t pile_de_thread = std::size_t{256} << 20;

// The address space a process holds now, in bytes (pid 0: the calling process).
inline std::size_t espace_adresses(pid_t pid) {
  std::ifstream statm(pid == 0 ? std::string("/proc/self/statm")
                               : "/proc/" + std::to_string(pid) + "/statm");
  std::size_t pages = 0;
  if (!(statm >> pages)) throw std::runtime_error("statm illisible");
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Limits process `pid` (0: the calling one) to its present address space and room for `n`
// threads whose stacks are `pile` bytes.
inline void place_pour_threads(pid_t pid, std::size_t n, std::size_t pile = pile_de_thread) {
  const rlim_t limite = espace_adresses(pid) + n * pile + pile / 2;
  const rlimit valeur{limite, limite};
  if (::prlimit(pid, RLIMIT_AS, &valeur, nullptr) != 0) throw std::runtime_error("prlimit");
}

// In the calling process: new threads get stacks of `pile` bytes, then room is left for `n`.
// One thread is created and joined first, so that what a runtime (a sanitizer's) sets up at its
// first thread is already counted.
inline void place_pour_threads_ici(std::size_t n, std::size_t pile = pile_de_thread) {
  std::thread([] {}).join();
  pthread_attr_t attributs;
  ::pthread_attr_init(&attributs);
  ::pthread_attr_setstacksize(&attributs, pile);
  const int erreur = ::pthread_setattr_default_np(&attributs);
  ::pthread_attr_destroy(&attributs);
  if (erreur != 0) throw std::runtime_error("pthread_setattr_default_np");
  place_pour_threads(0, n, pile);
}

}  // namespace tolvek::essai
