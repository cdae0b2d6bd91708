// The stack limit that gives the real program a stack of 32 KiB for its own use, beyond what its
// arguments and environment take; under it, every thread the program creates without a size of
// its own gets a stack of that size too.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace tolvek::essai {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' own frames and runtime take more of the same stacks.
constexpr rlim_t pile_du_programme = 64 << 10;
#else
constexpr rlim_t pile_du_programme = 32 << 10;
#endif

// The stack limit: the program's share, plus the pages its arguments and environment fill at
// the top of its stack before it runs.
inline rlim_t limite_de_pile(const std::vector<std::string>& arguments) {
  std::size_t octets = 0;
  for (char** e = environ; *e != nullptr; ++e) octets += std::strlen(*e) + 1 + sizeof(char*);
  for (const std::string& a : arguments) octets += a.size() + 1 + sizeof(char*);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return pile_du_programme + static_cast<rlim_t>((octets / page + 2) * page);
}

}  // namespace tolvek::essai
