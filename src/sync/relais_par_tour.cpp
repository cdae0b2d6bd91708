/*
 * Passes one answer along the callers through a single turn marker, jeton_, guarded with the rest
 * of the round's state by m_. repondre_a_tous stores the answer and hands the turn on; appeler
 * returns with the turn still held, and the same caller's next appeler or retirer passes it
 * further until it is back at tache. Sleepers read their word under m_, sleep without it, then
 * test their condition again under it. Closing ends these waits: appeler throws, the others
 * return.
 */
#include "sync/relais_par_tour.hpp"

#include "sync/entree.hpp"

namespace tolvek::sync {

relais_par_tour::relais_par_tour(std::int32_t nombre_appelants)
    : nombre_(nombre_appelants),
      places_(std::make_unique<place[]>(
          static_cast<std::size_t>(nombre_appelants > 0 ? nombre_appelants : 0))) {}

// With callers 1 to 3 and 2 withdrawn, passe_apres(1) picks 3 and passe_apres(3) returns the turn
// to the task. The word is bumped here but woken by the caller of this method, after unlocking, so
// the woken thread does not run straight into a held m_.
mot_attente& relais_par_tour::passe_apres(std::int32_t numero) {
  for (std::int32_t suivant = numero + 1; suivant <= nombre_; ++suivant)
    if (!de(suivant).retire) {
      jeton_ = suivant;
      de(suivant).mot.fetch_add(1, std::memory_order_seq_cst);
      return de(suivant).mot;
    }
  jeton_ = tache;
  mot_tache_.fetch_add(1, std::memory_order_seq_cst);
  return mot_tache_;
}

void relais_par_tour::signale_observateurs() {
  if (observateurs_ == 0) return;
  mot_observateurs_.fetch_add(1, std::memory_order_seq_cst);
  reveiller_tous(mot_observateurs_);
}

bool relais_par_tour::appeler(std::int32_t numero) {
  place& p = de(numero);
  mot_attente* a_reveiller = nullptr;
  verrou v(m_);
  if (ferme_) throw tache_terminee();
  // Answered in the round under way and holding the turn: this call ends its turn.
  if (jeton_ == numero && p.reponses == tour_ && p.dernier_appel == tour_)
    a_reveiller = &passe_apres(numero);
  const std::uint64_t tour = ++p.dernier_appel;
  ++en_attente_;
  signale_observateurs();
  while (true) {
    if (ferme_) {
      --en_attente_;
      if (a_reveiller) reveiller_un(*a_reveiller);
      throw tache_terminee();
    }
    // A caller late for round 1 finds tour_ at 1 and the turn already its own, and leaves without
    // sleeping. Its next call passes the turn, asks for round 2 and sleeps until that round
    // reaches it.
    if (tour_ >= tour && jeton_ == numero) break;
    // Read under the lock: whoever gives the turn bumps the word under it too, so a change made
    // after this read ends the sleep at once.
    const std::uint32_t vu = p.mot.load(std::memory_order_seq_cst);
    v.relacher();
    if (a_reveiller) {
      reveiller_un(*a_reveiller);
      a_reveiller = nullptr;
    }
    dormir_tant_que(p.mot, vu);
    v.reprendre();
  }
  --en_attente_;
  p.reponses = tour;
  return reponse_;
}

void relais_par_tour::retirer(std::int32_t numero) {
  mot_attente* a_reveiller = nullptr;
  {
    verrou v(m_);
    place& p = de(numero);
    // A second withdrawal must change nothing.
    if (p.retire) return;
    p.retire = true;
    // Gone while the turn was its own, answered or not: the next one takes it.
    if (jeton_ == numero) a_reveiller = &passe_apres(numero);
  }
  if (a_reveiller) reveiller_un(*a_reveiller);
}

void relais_par_tour::repondre_a_tous(bool reponse) {
  verrou v(m_);
  ++tour_;
  reponse_ = reponse;
  // tache is 0, so the search starts at caller 1. If all are withdrawn, the turn comes straight
  // back and the loop below is skipped.
  mot_attente* a_reveiller = &passe_apres(tache);
  while (jeton_ != tache && !ferme_) {
    const std::uint32_t vu = mot_tache_.load(std::memory_order_seq_cst);
    v.relacher();
    if (a_reveiller) {
      reveiller_un(*a_reveiller);
      a_reveiller = nullptr;
    }
    dormir_tant_que(mot_tache_, vu);
    v.reprendre();
  }
}

void relais_par_tour::fermer() {
  verrou v(m_);
  // Set before the words are bumped, so a sleeper that wakes and takes m_ finds it true.
  ferme_ = true;
  for (std::int32_t n = 1; n <= nombre_; ++n) {
    de(n).mot.fetch_add(1, std::memory_order_seq_cst);
    reveiller_un(de(n).mot);
  }
  mot_tache_.fetch_add(1, std::memory_order_seq_cst);
  reveiller_tous(mot_tache_);
  mot_observateurs_.fetch_add(1, std::memory_order_seq_cst);
  reveiller_tous(mot_observateurs_);
}

std::size_t relais_par_tour::en_attente() const {
  verrou v(m_);
  return en_attente_;
}

void relais_par_tour::attendre_en_attente(std::size_t n) {
  verrou v(m_);
  // Registered under m_ before the count is tested, so a call arriving later sees an observer to
  // signal. Closing can end the wait with fewer than n calls pending.
  ++observateurs_;
  while (en_attente_ < n && !ferme_) {
    const std::uint32_t vu = mot_observateurs_.load(std::memory_order_seq_cst);
    v.relacher();
    dormir_tant_que(mot_observateurs_, vu);
    v.reprendre();
  }
  --observateurs_;
}

std::uint32_t relais_par_tour::nombre_reponses(std::int32_t numero) const {
  verrou v(m_);
  return static_cast<std::uint32_t>(de(numero).reponses);
}

}  // namespace tolvek::sync
