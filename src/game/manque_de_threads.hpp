// A thread that could not be created, and the limit of the system that stopped it. The program
// reports it as a lack of memory ("Memoire insuffisante!"), then names the limit on a line of its
// own, so that a user knows what to raise: the pids.max of a control group, RLIMIT_NPROC, the
// system's threads-max or pid_max, vm.max_map_count, RLIMIT_AS, or else the system's memory.
#pragma once

#include <sys/resource.h>

#include <new>
#include <optional>
#include <string>
#include <utility>

namespace tolvek {

// What the system allows and what is in use, for each limit a new thread can meet.
struct releve_limites {
  struct compte {
    long long en_usage;
    long long maximum;
  };
  std::optional<compte> pids_cgroup;  // the first control group on the way up that is full
  bool nproc_ignore;                  // root, or a process with CAP_SYS_RESOURCE/CAP_SYS_ADMIN
  compte taches_utilisateur;          // against RLIMIT_NPROC (RLIM_INFINITY: none)
  compte threads_systeme;             // against /proc/sys/kernel/threads-max
  compte numeros_processus;           // the same tasks, against /proc/sys/kernel/pid_max
  compte zones_memoire;               // mappings of this process, against vm.max_map_count
  rlim_t espace_adresses;             // RLIMIT_AS (RLIM_INFINITY: none)
};

// Reads the limits and their use now, from /proc, /sys/fs/cgroup and getrlimit. What cannot be
// read counts as far from its limit.
releve_limites releve_limites_systeme();

// The line that names the limit reached, in the order of the kernel's own checks, with 11
// leading blanks: for example
// "           (limite atteinte : RLIMIT_NPROC, 20 taches par utilisateur, ulimit -u)".
std::string limite_atteinte(const releve_limites& releve);

// The line of limite_atteinte when `taches` more threads cannot all be created for a limit that
// counts tasks (a control group's pids.max, RLIMIT_NPROC, threads-max, pid_max): the one they
// would fill first. Nothing when they fit, as far as counts tell: memory and address space are
// only known by trying.
std::optional<std::string> limite_de_taches_pour(long long taches);
// The same on a reading made with `taches - 1` tasks to come (the use as it is now).
std::optional<std::string> limite_de_taches_pour(const releve_limites& releve, long long taches);

// Raised in place of the thread library's error when a thread cannot be created: a lack of
// memory to every handler of one, with the limit read at the moment it was raised.
class manque_de_threads : public std::bad_alloc {
 public:
  manque_de_threads();
  // A shortage known before any thread is created, with the limit it meets.
  explicit manque_de_threads(std::string limite) : limite_(std::move(limite)) {}
  const char* what() const noexcept override { return "manque de threads"; }
  const std::string& limite() const { return limite_; }

 private:
  std::string limite_;
};

}  // namespace tolvek
