// The entry through which numbered callers (1 .. N) ask for their turn. In each round the task
// answers every caller exactly once: calls are answered in arrival order, all those waiting under
// one hold of the lock; a call from a caller already answered in the round is put back and is
// answered in a later round, without the task ever looking at it again in this one. A caller that
// is gone for good (its thread ended) is withdrawn and counts as answered in every round.
//
// Each caller waits on its own slot, so answering a call wakes that caller only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "sync/mutex.hpp"

namespace tolvek::sync {

class entree_par_tour {
 public:
  explicit entree_par_tour(std::int32_t nombre_appelants);
  entree_par_tour(const entree_par_tour&) = delete;
  entree_par_tour& operator=(const entree_par_tour&) = delete;

  // Caller side. Blocks until the task answers this caller's call and returns the answer.
  // Raises std::out_of_range for a number outside 1 .. N and tache_terminee once closed.
  bool appeler(std::int32_t numero) EXCLUDES(m_);
  // Caller side: the caller will never call again.
  void retirer(std::int32_t numero) EXCLUDES(m_);

  // Task side: one round. Returns once every caller not withdrawn has been answered `reponse`.
  void repondre_a_tous(bool reponse) EXCLUDES(m_);
  // Task side: the task is gone; every waiting and later call raises tache_terminee.
  void fermer() EXCLUDES(m_);

  // Observers (tests, invariant checks). Calls waiting, put-back ones included.
  std::size_t en_attente() const { return en_attente_.load(std::memory_order_acquire); }
  // Returns once at least `n` calls wait (or the entry is closed): with the task held elsewhere,
  // every caller has then finished what it did after its last answer.
  void attendre_en_attente(std::size_t n) EXCLUDES(m_);
  // How many answers the caller has received so far.
  std::uint32_t nombre_reponses(std::int32_t numero) const;

 private:
  enum : std::uint8_t { repondu_faux, repondu_vrai, refuse };
  struct place {
    std::atomic<std::uint32_t> generation{0};  // bumped by every answer
    std::atomic<std::uint8_t> reponse{repondu_faux};
  };
  void repond(std::int32_t numero, std::uint8_t reponse);

  const std::int32_t nombre_;
  std::unique_ptr<place[]> places_;  // index numero - 1

  mutex m_;
  std::condition_variable cv_tache_;
  std::condition_variable cv_observateurs_;
  std::deque<std::int32_t> arrivees_ GUARDED_BY(m_);  // > 0: a call; < 0: a withdrawal
  bool fermee_ GUARDED_BY(m_) = false;
  int observateurs_ GUARDED_BY(m_) = 0;
  // Raised under m_ by each call, lowered by its answer; observers wait on its rises.
  std::atomic<std::size_t> en_attente_{0};

  // The task's own state.
  std::deque<std::int32_t> remises_;  // calls put back, in arrival order
  std::vector<bool> retire_;
  std::vector<bool> servi_;  // answered in the current round
};

}  // namespace tolvek::sync
