/*
 * Runs a caller's function on a new pthread, passing it on the heap through the untyped argument
 * of pthread_create. The flag lance_ records that a thread is waiting to be joined: lancer sets it
 * last, joindre clears it once the join succeeds, and the destructor terminates the program while
 * it is set.
 */
#include "game/fil_execution.hpp"

#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tolvek {

namespace {

extern "C" void* execute_corps(void* argument) {
  const std::unique_ptr<std::function<void()>> corps(static_cast<std::function<void()>*>(argument));
  try {
    (*corps)();
  } catch (...) {
    std::terminate();
  }
  return nullptr;
}

// Attributes freed on every way out.
struct attributs {
  pthread_attr_t a;
  attributs() {
    if (const int e = pthread_attr_init(&a); e != 0)
      throw std::system_error(e, std::generic_category());
  }
  ~attributs() { pthread_attr_destroy(&a); }
  attributs(const attributs&) = delete;
  attributs& operator=(const attributs&) = delete;
};

}  // namespace

fil_execution::~fil_execution() {
  if (lance_) std::terminate();
}

void fil_execution::lancer(std::function<void()> corps, std::size_t pile) {
  if (lance_) throw std::logic_error("fil_execution: deja lance");
  auto argument = std::make_unique<std::function<void()>>(std::move(corps));
  attributs attr;
  if (pile != 0)
    if (const int e = pthread_attr_setstacksize(&attr.a, pile); e != 0)
      throw std::system_error(e, std::generic_category());
  // The unique_ptr still owns the function here, so a failed creation frees it as the exception
  // leaves.
  const int e = pthread_create(&fil_, pile != 0 ? &attr.a : nullptr, execute_corps, argument.get());
  if (e != 0) throw std::system_error(e, std::generic_category());
  // The thread may already have finished and deleted the function; release only forgets the
  // pointer and does not read through it.
  static_cast<void>(argument.release());  // the thread owns it now
  lance_ = true;
}

void fil_execution::joindre() {
  if (!lance_) return;
  if (const int e = pthread_join(fil_, nullptr); e != 0)
    throw std::system_error(e, std::generic_category());
  lance_ = false;
}

std::size_t taille_pile_courante() {
  pthread_attr_t attr;
  // Once this call succeeds, attr must be destroyed, even if reading the size then fails.
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  std::size_t taille = 0;
  if (pthread_attr_getstacksize(&attr, &taille) != 0) taille = 0;
  pthread_attr_destroy(&attr);
  return taille;
}

}  // namespace tolvek
