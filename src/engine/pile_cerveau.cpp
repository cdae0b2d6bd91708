/*
 * Hands an exception from the big-stack thread to its caller through a captured local.
 */
#include "engine/pile_cerveau.hpp"

#include <exception>

#include "game/fil_execution.hpp"

namespace tolvek {

void sur_pile_cerveau(const std::function<void()>& f) {
  std::exception_ptr erreur;
  fil_execution fil;
  fil.lancer(
      [&] {
        try {
          f();
        } catch (...) {
          erreur = std::current_exception();
        }
      },
      pile_cerveau);
  // `erreur` may be read only once the thread has ended.
  fil.joindre();
  if (erreur) std::rethrow_exception(erreur);
}

}  // namespace tolvek
