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
  const auto au_rang = [&](std::int64_t k) { return processeurs[static_cast<std::size_t>(k % n)]; };
  std::vector<int> t;
  if (2 * joueurs <= n) {
    // Every CPU in one slice, the slices as even as can be.
    for (std::int64_t k = joueur * n / joueurs; k < (joueur + 1) * n / joueurs; ++k)
      t.push_back(au_rang(k));
  } else {
    t = {au_rang(2 * joueur), au_rang(2 * joueur + 1)};
    std::sort(t.begin(), t.end());
  }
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
