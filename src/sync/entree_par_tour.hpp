// The entry through which numbered callers (1 .. N) ask for their turn. In each round the task
// answers every caller exactly once; a call from a caller already answered in the round waits for
// the next round, without the task ever looking at it again in this one. A caller that is gone
// for good (its thread ended) is withdrawn and counts as answered in every round after its last
// call.
//
// A round is a gate. The task opens round r with one store; each caller counts its own call
// towards the round it asks for, and the call that completes the count wakes the task. So the
// task does O(1) work per round and never hands answers out one caller at a time.
//
// How the waiting callers are woken suits the CPUs the program may run on. With few, the task
// wakes them all with one call into the kernel (`reveil::unique`), which then wakes them one after
// the other. With many, that serial wake-up is the cost of a round, so the wake-ups are spread
// (`reveil::arbre`): each caller sleeps on its own word, the task wakes caller 1 only, and every
// caller, once through the gate, wakes its children in a tree by number (n wakes 2n and 2n + 1).
// A child that has not called yet needs no wake-up (it will find the gate open), so its waker
// wakes that child's children in its place; a withdrawn caller never breaks the tree.
//
// With the single wake-up and callers that sleep at once (many callers), the kernel's serial
// wake-up of thousands of sleepers is itself the length of a round, on one CPU. So the callers
// sleep in one group per usable CPU (caller n in group n % groups): the task wakes one sleeper
// of every other group, which wakes the rest of its group, while the task wakes its own.
//
// The relay (`reveil::relais`, never chosen by itself) plays a round one caller after another in
// number order (see relais_par_tour): the task wakes the first caller, and each caller's next call
// wakes the one after it. A round then ends, and repondre_a_tous returns, once every caller has
// been answered and has called again: nothing of the round is left under way.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sync/mot_attente.hpp"
#include "sync/mutex.hpp"
#include "sync/relais_par_tour.hpp"

namespace tolvek::sync {

class entree_par_tour {
 public:
  enum class reveil { unique, arbre, relais };
  // arbre when this thread may run on at least processeurs_pour_arbre CPUs (its affinity mask,
  // which taskset sets), unique otherwise.
  static constexpr int processeurs_pour_arbre = 4;
  static reveil reveil_selon_processeurs();
  // How a caller waits with reveil::unique: it first spins and yields the CPU a few times
  // (std::atomic::wait), then sleeps (`essai_puis_sommeil`); with 1000 callers on 2 CPUs that is
  // cheaper than sleeping at once. With many callers the yields are tens of thousands of context
  // switches a turn, paid by the callers still playing, so they sleep at once (`sommeil`). The
  // task wakes them the way they sleep. reveil::arbre always sleeps at once.
  enum class attente { essai_puis_sommeil, sommeil };
  static constexpr std::int32_t appelants_pour_sommeil = 4096;  // beyond this many: sommeil
  static attente attente_selon_appelants(std::int32_t nombre_appelants) {
    return nombre_appelants > appelants_pour_sommeil ? attente::sommeil
                                                     : attente::essai_puis_sommeil;
  }

  explicit entree_par_tour(std::int32_t nombre_appelants, reveil mode = reveil_selon_processeurs());
  entree_par_tour(std::int32_t nombre_appelants, reveil mode, attente a);
  entree_par_tour(const entree_par_tour&) = delete;
  entree_par_tour& operator=(const entree_par_tour&) = delete;

  // Caller side. Blocks until the task answers this caller's call and returns the answer.
  // Raises std::out_of_range for a number outside 1 .. N and tache_terminee once closed.
  // Each caller calls from one thread at a time.
  bool appeler(std::int32_t numero);
  // Caller side, from the caller's own thread: the caller will never call again.
  void retirer(std::int32_t numero) EXCLUDES(m_);

  // Task side: one round. Returns once every caller not withdrawn has been answered `reponse`.
  void repondre_a_tous(bool reponse) EXCLUDES(m_);
  // Task side: the task is gone; every waiting and later call raises tache_terminee.
  void fermer();

  reveil mode() const { return mode_; }
  // Groups the callers sleep in with the single wake-up: one per usable CPU (up to
  // processeurs_pour_arbre - 1) when callers sleep at once, 1 otherwise.
  std::int32_t groupes_reveil() const { return nombre_groupes_; }
  attente mode_attente() const {
    return sans_essai_ ? attente::sommeil : attente::essai_puis_sommeil;
  }

  // Observers (tests, invariant checks). They cost the callers nothing while none waits: a
  // waiting observer marks the count words, and only the calls that find the mark signal it.
  // Calls waiting, put-back ones included.
  std::size_t en_attente() const EXCLUDES(m_);
  // Returns once at least `n` calls wait (or the entry is closed): with the task held elsewhere,
  // every caller has then finished what it did after its last answer.
  void attendre_en_attente(std::size_t n) EXCLUDES(m_);
  // How many answers the caller has received so far.
  std::uint32_t nombre_reponses(std::int32_t numero) const;

 private:
  struct alignas(64) place {
    std::atomic<std::uint64_t> dernier_appel{0};  // the round its last call asked for
    // reveil::arbre only: bumped to wake the caller; set while it may be asleep on it.
    mot_attente mot_reveil{0};
    std::atomic<bool> endormi{false};
  };
  // A group of sleepers of the single wake-up: bumped to wake them. `relaye` is the last round
  // for which one of them woke the others.
  struct alignas(64) groupe {
    mot_attente mot{0};
    std::atomic<std::uint64_t> relaye{0};
  };
  static constexpr std::int32_t arite = 2;  // children per caller in the wake-up tree
  // The gate word: the low 31 bits of the last round opened, shifted left, and the closed bit.
  static constexpr std::uint32_t bit_ferme = 1;
  static std::uint32_t porte_du_tour(std::uint64_t tour) {
    return static_cast<std::uint32_t>(tour << 1);
  }
  // A count word: the calls and withdrawn callers counted for a round in the low 31 bits (never
  // more than N), and the observers' mark. A call learns of the mark from its own increment.
  static constexpr std::uint32_t marque_observateur = 1u << 31;
  static constexpr std::uint32_t masque_compte = marque_observateur - 1;
  static bool ouvert(std::uint32_t porte, std::uint64_t tour);
  // Counts one call (or a withdrawn caller) towards the round counted at `parite`; returns the
  // count word as it was before.
  std::uint32_t compte(int parite);
  // A call counted on a marked word: wakes the observers once the count reaches their threshold.
  void signale_appel(std::uint32_t compte_avant);
  // The calls (withdrawals left out) in the count word `mot` of parity `parite`.
  std::size_t appels_comptes(int parite, std::uint32_t mot) const REQUIRES(m_);
  // reveil::unique: waits in the caller's group until round `tour` opens; returns the gate word.
  std::uint32_t attendre_en_groupe(std::int32_t numero, std::uint64_t tour);
  // reveil::arbre: waits on the caller's own word until round `tour` opens, then wakes its
  // children. Returns the gate word it saw.
  std::uint32_t attendre_en_arbre(std::int32_t numero, std::uint64_t tour);
  void reveille_enfants(std::int32_t numero, std::uint64_t tour);
  void reveille(std::int32_t numero, std::uint64_t tour);

  const std::int32_t nombre_;
  const reveil mode_;
  const std::unique_ptr<relais_par_tour> relais_;  // reveil::relais only
  const bool sans_essai_;
  std::unique_ptr<place[]> places_;  // index numero - 1
  const std::int32_t nombre_groupes_;
  std::unique_ptr<groupe[]> groupes_;

  alignas(64) std::atomic<std::uint32_t> porte_{0};
  std::atomic<std::uint64_t> tour_ouvert_{0};  // written by the task only
  std::atomic<bool> reponses_[2] = {false, false};
  // The count words of the rounds each parity counts (rounds r and r + 1 are never counted in
  // one).
  alignas(64) std::atomic<std::uint32_t> arrivees_[2] = {0, 0};
  // Set by the call that completes a count: the task sleeps on this, not on the count, which
  // changes with every call and would keep waking it.
  alignas(64) std::atomic<std::uint32_t> complet_[2] = {0, 0};
  // Observers only, away from the words every call touches: the least count one waits for
  // (written under m_), and the word they sleep on, bumped by the calls that reach it.
  alignas(64) std::atomic<std::uint32_t> seuil_observe_{UINT32_MAX};
  mot_attente signal_observateurs_{0};

  // Withdrawals and observers against the task starting a new count.
  mutable mutex m_;
  std::uint64_t tour_compte_[2] GUARDED_BY(m_) = {2, 1};  // the round each parity counts
  std::int32_t retires_ GUARDED_BY(m_) = 0;
  std::int32_t retires_comptes_[2] GUARDED_BY(m_) = {0, 0};  // withdrawals in each count
  std::unique_ptr<bool[]> retire_ GUARDED_BY(m_);
  int observateurs_ GUARDED_BY(m_) = 0;
};

}  // namespace tolvek::sync
