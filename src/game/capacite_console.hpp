// The console reservation as clang's thread-safety analysis sees it. reserver_affichage takes
// reservation_console and liberer_affichage gives it back (p_afficher.hpp); an operation that only
// a holder may call says REQUIRES(reservation_console), so a call made outside a reservation does
// not compile in the clang build, and a self-locking one says EXCLUDES(reservation_console), since
// a holder calling it would wait for itself. A function that holds the reservation across calls
// (a ranking with its waits for ENTER) says REQUIRES itself.
#pragma once

#include "sync/annotations.hpp"

namespace tolvek::p_afficher {

// Holds nothing: the reservation itself is the guard's FIFO; this names it for the analysis.
class CAPABILITY("reservation") capacite_console {};

extern const capacite_console reservation_console;

}  // namespace tolvek::p_afficher
