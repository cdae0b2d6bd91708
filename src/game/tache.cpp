/*
 * Runs a caller's function on its own thread and keeps its outcome in two atomic flags that other
 * threads can poll.
 */
#include "game/tache.hpp"

#include "game/p_afficher.hpp"

namespace tolvek {

void tache::lancer(std::string role, std::function<void()> corps, std::function<void()> a_la_fin,
                   depart_commun* depart, std::size_t pile) {
  depart_ = depart;
  thread_.lancer(
      [this, role = std::move(role), corps = std::move(corps), a_la_fin = std::move(a_la_fin)] {
        if (depart_ != nullptr && !depart_->attendre()) {
          terminee_ = true;
          return;
        }
        try {
          corps();
        } catch (...) {
          // Set before `a_la_fin` runs, so that callback can already read a_echoue().
          echouee_ = true;
          try {
            p_afficher::put_line_a_part("Exception : " + role);
          } catch (...) {
            // No memory left even for the line.
          }
        }
        if (a_la_fin) {
          try {
            a_la_fin();
          } catch (...) {
          }
        }
        // Comes last: once terminee() reads true, `a_la_fin` has returned or thrown.
        terminee_ = true;
      },
      pile);
}

void tache::attendre_fin() { thread_.joindre(); }

}  // namespace tolvek
