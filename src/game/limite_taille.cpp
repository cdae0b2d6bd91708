/*
 * Replaces the default action of SIGXFSZ with SIG_IGN, process-wide.
 */
#include "game/limite_taille.hpp"

#include <csignal>

namespace tolvek {

void limite_taille_comme_disque_plein() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace tolvek
