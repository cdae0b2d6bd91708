// Games played side by side get a share of the CPUs each. A game's turns are short handoffs
// between its threads: spread over every CPU, each handoff may cross to another CPU, and from four
// CPUs on the turn entry switches to its spread wake-up, made for games of thousands of robots;
// on two or three CPUs of its own, a game's threads wake each other where they already run (a
// game of 2 x 20 robots plays about twice as fast on two CPUs as on four). So each player of a
// series (the thread that plays its games one after the other, and whose threads inherit its
// CPUs) is kept to a slice of two or three of the CPUs the process may use, the slices taken in
// turn, sharing CPUs when there are more players than slices. One player keeps them all, as a
// single game does.
#pragma once

#include <cstdint>
#include <vector>

namespace tolvek::serie {

// The CPUs this thread may run on (its affinity mask), in increasing order.
std::vector<int> processeurs_permis();

// The slice of player `joueur` (0 .. joueurs - 1) among `processeurs`; all of them when there is
// one player or fewer than four CPUs.
std::vector<int> tranche(const std::vector<int>& processeurs, std::int64_t joueurs,
                         std::int64_t joueur);

// Restricts the calling thread, and the threads it creates from then on, to `processeurs`; false
// when the system refuses (the thread keeps its CPUs).
bool restreint_le_fil(const std::vector<int>& processeurs);

}  // namespace tolvek::serie
