// A reservation held by one thread at a time, granted in arrival order, whose holder also does
// the queued work of the threads waiting behind it (combining). A caller of `executer` hands in
// the work it would do while holding the reservation; when the reservation is taken, the work
// waits in the queue and the holder runs it, in arrival order, on the caller's behalf, then
// releases that caller. So a crowd of callers costs one pass of the holder through the queue
// instead of one sleeping hand-over per caller. The holder takes the queue a batch at a time and
// releases a batch's callers together once their work is done, waking the first only; every
// caller woken wakes two more, so the wake-ups are not in the holder's way either.
//
// `reserver` / `liberer` take the reservation for the caller itself, as a plain FIFO reservation
// does; they queue with the work in the same arrival order. No owner, not re-entrant.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <vector>

#include "sync/mutex.hpp"

namespace tolvek::sync {

class reservation_combinee {
 public:
  // `mots_reveil`: how many wake-up words the waiters share (more waiters than words at once
  // only cost spurious wake-ups).
  explicit reservation_combinee(std::size_t mots_reveil = 1024);
  reservation_combinee(const reservation_combinee&) = delete;
  reservation_combinee& operator=(const reservation_combinee&) = delete;

  // Runs corps() under the reservation, after every caller that arrived before, maybe in the
  // thread of another caller. Returns once corps() is done; a failure of corps() is raised here,
  // in the caller's thread, and does not keep any other caller waiting.
  template <class Corps>
  void executer(Corps&& corps);

  // Returns once the caller itself holds the reservation.
  void reserver();
  // Frees the reservation: the queued work is done in this thread up to the next caller that
  // wants the reservation for itself, which then gets it. Freeing a free reservation does nothing.
  void liberer() EXCLUDES(m_);
  bool occupee() EXCLUDES(m_);
  // Returns once at least `n` callers are queued and not yet taken up, so that a test can fix an
  // arrival order.
  void attendre_en_attente(std::uint64_t n) EXCLUDES(m_);

 private:
  struct demande {
    void (*corps)(void*) = nullptr;  // none: the caller wants the reservation for itself
    void* contexte = nullptr;
    std::exception_ptr erreur;
    std::atomic<bool> faite{false};  // corps has run, or the reservation was handed over
    std::size_t mot = 0;
    demande* suivante = nullptr;
    std::size_t enfants[2] = {aucun_mot, aucun_mot};  // words this waiter wakes once released
  };
  static constexpr std::size_t aucun_mot = static_cast<std::size_t>(-1);
  // The waiters sleep on words that live here, not on their own stacks: the holder may still be
  // notifying a word after its waiter has seen its request done and gone.
  struct alignas(64) mot_reveil {
    std::atomic<std::uint32_t> valeur{0};
  };

  void soumettre(demande& d) EXCLUDES(m_);
  void attendre(demande& d);
  void terminer(demande& d);
  // With the reservation held: runs the queued work until the queue is empty (the reservation is
  // then free) or a caller wanting the reservation for itself is reached (it then holds it).
  void servir() EXCLUDES(m_);
  // Releases the requests whose work is done, as a tree of wake-ups.
  void liberer_servis();

  const std::size_t nombre_mots_;
  std::unique_ptr<mot_reveil[]> mots_;
  std::vector<demande*> servis_;  // the holder's alone: this batch's requests already done

  mutex m_;
  std::condition_variable cv_arrivee_;  // a caller joined the queue
  bool occupee_ GUARDED_BY(m_) = false;
  demande* tete_ GUARDED_BY(m_) = nullptr;  // queued callers, in arrival order
  demande* queue_ GUARDED_BY(m_) = nullptr;
  std::uint64_t en_file_ GUARDED_BY(m_) = 0;
  std::uint64_t arrivees_ GUARDED_BY(m_) = 0;  // spreads the waiters over the words
};

template <class Corps>
void reservation_combinee::executer(Corps&& corps) {
  using type = std::remove_reference_t<Corps>;
  demande d;
  d.corps = [](void* contexte) { (*static_cast<type*>(contexte))(); };
  d.contexte = const_cast<void*>(static_cast<const void*>(std::addressof(corps)));
  soumettre(d);
  if (d.erreur) std::rethrow_exception(d.erreur);
}

}  // namespace tolvek::sync
