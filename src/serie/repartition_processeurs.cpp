/*
 * Lists the CPUs the calling thread may use, cuts one player's slice from such a list and binds
 * the calling thread to a slice. An empty list, as left by a failed mask read, passes through
 * tranche unchanged and is refused by restreint_le_fil before any system call.
 */
#include "serie/repartition_processeurs.hpp"

#include <sched.h>

#include <algorithm>

namespace tolvek::serie {

std::vector<int> processeurs_permis() {
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  std::vector<int> permis;
  if (::sched_getaffinity(0, sizeof ensemble, &ensemble) != 0) return permis;
  for (int p = 0; p < CPU_SETSIZE; ++p)
    if (CPU_ISSET(p, &ensemble)) permis.push_back(p);
  return permis;
}

std::vector<int> tranche(const std::vector<int>& processeurs, std::int64_t joueurs,
                         std::int64_t joueur) {
  const auto n = static_cast<std::int64_t>(processeurs.size());
  if (joueurs <= 1 || n < 4) return processeurs;
  const std::int64_t taille = std::clamp<std::int64_t>(n / joueurs, 2, 3);
  std::vector<int> t;
  // The modulo wraps round when slices run out: 5 CPUs and 3 players give taille 2, so player 2
  // takes indexes 4 and 0, sharing CPU 0 with player 0. The sort below then restores increasing
  // order.
  for (std::int64_t k = joueur * taille; k < (joueur + 1) * taille; ++k)
    t.push_back(processeurs[static_cast<std::size_t>(k % n)]);
  std::sort(t.begin(), t.end());
  return t;
}

bool restreint_le_fil(const std::vector<int>& processeurs) {
  if (processeurs.empty()) return false;
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  for (int p : processeurs) CPU_SET(p, &ensemble);
  // On Linux, pid 0 is the calling thread, not the whole process.
  return ::sched_setaffinity(0, sizeof ensemble, &ensemble) == 0;
}

}  // namespace tolvek::serie
