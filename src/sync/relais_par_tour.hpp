// Turns handed from caller to caller in number order: the turn entry's relay (see
// entree_par_tour::reveil::relais). In each round the task gives the turn to the first caller not
// withdrawn; a caller's next call (or its withdrawal) ends its turn and gives it to the next one;
// after the last, the round is over and the task goes on. So one caller at a time is between its
// answer and its next call, always in the same order, whatever the CPUs and their load.
//
// Each caller sleeps on its own word and is woken only when the turn comes to it: a round costs
// one wake-up per caller, and nobody spins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sync/mot_attente.hpp"
#include "sync/mutex.hpp"

namespace tolvek::sync {

class relais_par_tour {
 public:
  explicit relais_par_tour(std::int32_t nombre_appelants);
  relais_par_tour(const relais_par_tour&) = delete;
  relais_par_tour& operator=(const relais_par_tour&) = delete;

  // The operations of entree_par_tour, numbers already checked.
  bool appeler(std::int32_t numero) EXCLUDES(m_);
  void retirer(std::int32_t numero) EXCLUDES(m_);
  // Returns once every caller not withdrawn has been answered and has ended its turn.
  void repondre_a_tous(bool reponse) EXCLUDES(m_);
  void fermer() EXCLUDES(m_);
  std::size_t en_attente() const EXCLUDES(m_);
  void attendre_en_attente(std::size_t n) EXCLUDES(m_);
  std::uint32_t nombre_reponses(std::int32_t numero) const EXCLUDES(m_);

 private:
  struct alignas(64) place {
    std::uint64_t dernier_appel = 0;  // the round its last call asked for
    std::uint64_t reponses = 0;       // the rounds it has been answered in
    bool retire = false;
    mot_attente mot{0};  // bumped when the turn comes to it, or on closing
  };
  static constexpr std::int32_t tache = 0;  // the holder of the turn between rounds

  place& de(std::int32_t numero) const { return places_[static_cast<std::size_t>(numero - 1)]; }
  // Gives the turn to the first caller after `numero` not withdrawn, or back to the task; returns
  // the word to wake once the lock is let go.
  mot_attente& passe_apres(std::int32_t numero) REQUIRES(m_);
  void signale_observateurs() REQUIRES(m_);

  const std::int32_t nombre_;
  std::unique_ptr<place[]> places_;  // index numero - 1; fields other than `mot` under m_

  mutable mutex m_;
  std::uint64_t tour_ GUARDED_BY(m_) = 0;  // the last round opened
  bool reponse_ GUARDED_BY(m_) = false;
  std::int32_t jeton_ GUARDED_BY(m_) = tache;  // whose turn it is
  bool ferme_ GUARDED_BY(m_) = false;
  std::size_t en_attente_ GUARDED_BY(m_) = 0;  // calls not yet answered
  int observateurs_ GUARDED_BY(m_) = 0;
  mot_attente mot_tache_{0};
  mot_attente mot_observateurs_{0};
};

}  // namespace tolvek::sync
