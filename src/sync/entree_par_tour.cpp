#include "sync/entree_par_tour.hpp"

#include <sched.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "sync/entree.hpp"
#include "sync/mot_attente.hpp"

namespace tolvek::sync {

namespace {

void verifie_numero(std::int32_t numero, std::int32_t nombre) {
  if (numero < 1 || numero > nombre)
    throw std::out_of_range("numero d'appelant " + std::to_string(numero));
}

// The CPUs this thread may run on; taskset narrows them without changing the machine's count.
int processeurs_utilisables() {
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  if (sched_getaffinity(0, sizeof ensemble, &ensemble) == 0) return CPU_COUNT(&ensemble);
  return static_cast<int>(std::thread::hardware_concurrency());
}

std::int32_t groupes_pour(entree_par_tour::reveil mode, entree_par_tour::attente a) {
  if (mode != entree_par_tour::reveil::unique || a != entree_par_tour::attente::sommeil) return 1;
  return std::clamp(processeurs_utilisables(), 1, entree_par_tour::processeurs_pour_arbre - 1);
}

}  // namespace

entree_par_tour::reveil entree_par_tour::reveil_selon_processeurs() {
  return processeurs_utilisables() >= processeurs_pour_arbre ? reveil::arbre : reveil::unique;
}

entree_par_tour::entree_par_tour(std::int32_t nombre_appelants, reveil mode)
    : entree_par_tour(nombre_appelants, mode, attente_selon_appelants(nombre_appelants)) {}

entree_par_tour::entree_par_tour(std::int32_t nombre_appelants, reveil mode, attente a)
    : nombre_(nombre_appelants),
      mode_(mode),
      relais_(mode == reveil::relais ? std::make_unique<relais_par_tour>(nombre_appelants)
                                     : nullptr),
      sans_essai_(a == attente::sommeil),
      places_(std::make_unique<place[]>(static_cast<std::size_t>(nombre_appelants))),
      nombre_groupes_(groupes_pour(mode, a)),
      groupes_(std::make_unique<groupe[]>(static_cast<std::size_t>(nombre_groupes_))),
      retire_(std::make_unique<bool[]>(static_cast<std::size_t>(nombre_appelants))) {
  if (nombre_ > 0) prevoir_dormeurs(static_cast<std::size_t>(nombre_));
  if (nombre_ <= 0)
    for (auto& c : complet_) c.store(1, std::memory_order_relaxed);
}

// Rounds compare modulo 2**31: a round is open once the gate shows it or a later one. A caller
// is never more than one round ahead of the gate, so the wrap-around is harmless.
bool entree_par_tour::ouvert(std::uint32_t porte, std::uint64_t tour) {
  const std::uint32_t ecart = (porte >> 1) - (static_cast<std::uint32_t>(tour) & 0x7fffffffu);
  return (ecart & 0x7fffffffu) < 0x40000000u;
}

std::uint32_t entree_par_tour::compte(int parite) {
  // seq_cst: an observer that marks this word after the increment, or lowers its threshold after
  // the call read it, then reads the count with the increment in it.
  const std::uint32_t avant = arrivees_[parite].fetch_add(1, std::memory_order_seq_cst);
  if (static_cast<std::int32_t>((avant & masque_compte) + 1) == nombre_) {
    complet_[parite].store(1, std::memory_order_release);
    complet_[parite].notify_one();
  }
  return avant;
}

void entree_par_tour::signale_appel(std::uint32_t compte_avant) {
  // Counted with the withdrawn callers, so never below the calls the observer counts: the call
  // that brings the calls to the threshold always signals.
  if ((compte_avant & masque_compte) + 1 < seuil_observe_.load(std::memory_order_seq_cst)) return;
  // After the count, so that an observer that missed it has not yet read the word it sleeps on.
  signal_observateurs_.fetch_add(1, std::memory_order_seq_cst);
  reveiller_tous(signal_observateurs_);
}

bool entree_par_tour::appeler(std::int32_t numero) {
  verifie_numero(numero, nombre_);
  if (relais_) [[unlikely]]
    return relais_->appeler(numero);
  place& p = places_[static_cast<std::size_t>(numero - 1)];
  if (porte_.load(std::memory_order_acquire) & bit_ferme) throw tache_terminee();
  const std::uint64_t tour = p.dernier_appel.load(std::memory_order_relaxed) + 1;
  // seq_cst: a waker that does not see this call yet must leave this caller to see the gate open.
  p.dernier_appel.store(tour, std::memory_order_seq_cst);
  const std::uint32_t compte_avant = compte(static_cast<int>(tour % 2));
  if (compte_avant & marque_observateur) [[unlikely]]
    signale_appel(compte_avant);

  if (mode_ == reveil::arbre) {
    if (!ouvert(attendre_en_arbre(numero, tour), tour)) throw tache_terminee();
    reveille_enfants(numero, tour);
    return reponses_[tour % 2].load(std::memory_order_relaxed);
  }
  if (sans_essai_) {
    if (!ouvert(attendre_en_groupe(numero, tour), tour)) throw tache_terminee();
    return reponses_[tour % 2].load(std::memory_order_relaxed);
  }
  std::uint32_t porte = porte_.load(std::memory_order_acquire);
  while (!ouvert(porte, tour)) {
    if (porte & bit_ferme) throw tache_terminee();
    porte_.wait(porte, std::memory_order_acquire);
    porte = porte_.load(std::memory_order_acquire);
  }
  // Written before the gate opened; the next round of this parity cannot open before this
  // caller has called again.
  return reponses_[tour % 2].load(std::memory_order_relaxed);
}

std::uint32_t entree_par_tour::attendre_en_groupe(std::int32_t numero, std::uint64_t tour) {
  groupe& g = groupes_[static_cast<std::size_t>(numero % nombre_groupes_)];
  std::uint32_t porte;
  while (true) {
    // The word is read before the gate: a task that opens the gate after this read bumps the
    // word after it too, and the sleep below then returns at once.
    const std::uint32_t mot = g.mot.load(std::memory_order_seq_cst);
    porte = porte_.load(std::memory_order_seq_cst);
    if (ouvert(porte, tour) || (porte & bit_ferme)) break;
    dormir_tant_que(g.mot, mot);
  }
  // The task woke one sleeper of this group, or none if none was asleep; the first caller of
  // the group through the gate wakes the others. Group 0 the task wakes whole.
  if (&g != &groupes_[0] && ouvert(porte, tour)) {
    std::uint64_t relaye = g.relaye.load(std::memory_order_relaxed);
    if (relaye < tour && g.relaye.compare_exchange_strong(relaye, tour, std::memory_order_relaxed))
      reveiller_tous(g.mot);
  }
  return porte;
}

std::uint32_t entree_par_tour::attendre_en_arbre(std::int32_t numero, std::uint64_t tour) {
  place& p = places_[static_cast<std::size_t>(numero - 1)];
  while (true) {
    // Marked asleep before the gate is read: a waker that finds the mark unset knows this
    // caller will still read the gate after the waker's round opened.
    p.endormi.store(true, std::memory_order_seq_cst);
    const std::uint32_t mot = p.mot_reveil.load(std::memory_order_seq_cst);
    const std::uint32_t porte = porte_.load(std::memory_order_seq_cst);
    if (ouvert(porte, tour) || (porte & bit_ferme)) {
      p.endormi.store(false, std::memory_order_relaxed);
      return porte;
    }
    dormir_tant_que(p.mot_reveil, mot);
  }
}

void entree_par_tour::reveille_enfants(std::int32_t numero, std::uint64_t tour) {
  const std::int64_t premier = static_cast<std::int64_t>(arite) * (numero - 1) + 2;
  for (std::int64_t enfant = premier; enfant < premier + arite && enfant <= nombre_; ++enfant)
    reveille(static_cast<std::int32_t>(enfant), tour);
}

void entree_par_tour::reveille(std::int32_t numero, std::uint64_t tour) {
  place& p = places_[static_cast<std::size_t>(numero - 1)];
  const std::uint64_t dernier = p.dernier_appel.load(std::memory_order_seq_cst);
  if (dernier == tour) {
    // It waits for this round, or is about to find it open: either way it wakes its children.
    p.mot_reveil.fetch_add(1, std::memory_order_seq_cst);
    if (p.endormi.load(std::memory_order_seq_cst)) reveiller_un(p.mot_reveil);
  } else if (dernier < tour) {
    // Not called yet (or withdrawn): it will find the gate open by itself, but its children may
    // be asleep already.
    reveille_enfants(numero, tour);
  }
  // Past this round: it went through the gate and woke its children then.
}

void entree_par_tour::retirer(std::int32_t numero) {
  if (numero < 1 || numero > nombre_) return;
  if (relais_) {
    relais_->retirer(numero);
    return;
  }
  const std::uint64_t depuis =
      places_[static_cast<std::size_t>(numero - 1)].dernier_appel.load(std::memory_order_relaxed) +
      1;
  verrou v(m_);
  if (retire_[static_cast<std::size_t>(numero - 1)]) return;
  retire_[static_cast<std::size_t>(numero - 1)] = true;
  ++retires_;
  // Counted now in the counts already started for its rounds; later counts start with it.
  for (int parite = 0; parite < 2; ++parite)
    if (tour_compte_[parite] >= depuis) {
      compte(parite);
      ++retires_comptes_[parite];
    }
}

void entree_par_tour::repondre_a_tous(bool reponse) {
  if (relais_) [[unlikely]] {
    relais_->repondre_a_tous(reponse);
    return;
  }
  const std::uint64_t tour = tour_ouvert_.load(std::memory_order_relaxed) + 1;
  const int parite = static_cast<int>(tour % 2);
  reponses_[parite].store(reponse, std::memory_order_relaxed);
  tour_ouvert_.store(tour, std::memory_order_release);
  porte_.store(porte_du_tour(tour), std::memory_order_seq_cst);
  if (mode_ == reveil::arbre) {
    if (nombre_ > 0) reveille(1, tour);
  } else if (sans_essai_) {
    // One sleeper of each other group first, so that their wake-ups start on the other CPUs
    // while this thread wakes its own group.
    for (std::int32_t i = 1; i < nombre_groupes_; ++i) {
      groupes_[static_cast<std::size_t>(i)].mot.fetch_add(1, std::memory_order_seq_cst);
      reveiller_un(groupes_[static_cast<std::size_t>(i)].mot);
    }
    groupes_[0].mot.fetch_add(1, std::memory_order_seq_cst);
    reveiller_tous(groupes_[0].mot);
  } else {
    porte_.notify_all();
  }

  while (complet_[parite].load(std::memory_order_acquire) == 0)
    complet_[parite].wait(0, std::memory_order_acquire);
  // No call for round tour + 2 can come before round tour + 1 opens.
  verrou v(m_);
  tour_compte_[parite] = tour + 2;
  // No call and no mark can change the word meanwhile: the mark changes under m_ only.
  arrivees_[parite].store(
      static_cast<std::uint32_t>(retires_) | (observateurs_ > 0 ? marque_observateur : 0),
      std::memory_order_seq_cst);
  retires_comptes_[parite] = retires_;
  // Everybody withdrawn: the count is complete before any call.
  complet_[parite].store(retires_ >= nombre_ ? 1 : 0, std::memory_order_release);
}

void entree_par_tour::fermer() {
  if (relais_) {
    relais_->fermer();
    return;
  }
  porte_.fetch_or(bit_ferme, std::memory_order_seq_cst);
  if (sans_essai_)
    for (std::int32_t i = 0; i < nombre_groupes_; ++i) {
      groupes_[static_cast<std::size_t>(i)].mot.fetch_add(1, std::memory_order_seq_cst);
      reveiller_tous(groupes_[static_cast<std::size_t>(i)].mot);
    }
  else
    porte_.notify_all();
  if (mode_ == reveil::arbre)
    for (std::int32_t i = 0; i < nombre_; ++i) {
      place& p = places_[static_cast<std::size_t>(i)];
      p.mot_reveil.fetch_add(1, std::memory_order_seq_cst);
      reveiller_un(p.mot_reveil);
    }
  signal_observateurs_.fetch_add(1, std::memory_order_seq_cst);
  reveiller_tous(signal_observateurs_);
}

std::size_t entree_par_tour::appels_comptes(int parite, std::uint32_t mot) const {
  return (mot & masque_compte) - static_cast<std::uint32_t>(retires_comptes_[parite]);
}

std::size_t entree_par_tour::en_attente() const {
  if (relais_) return relais_->en_attente();
  // The calls counted for the round after the last one opened: nobody calls further ahead.
  // Under m_, no count starts again and no withdrawal is counted meanwhile.
  verrou v(m_);
  const int parite = static_cast<int>((tour_ouvert_.load(std::memory_order_seq_cst) + 1) % 2);
  return appels_comptes(parite, arrivees_[parite].load(std::memory_order_seq_cst));
}

void entree_par_tour::attendre_en_attente(std::size_t n) {
  if (relais_) {
    relais_->attendre_en_attente(n);
    return;
  }
  {
    verrou v(m_);
    // Calls signal observers only from this many on, and only once the words are marked.
    const auto voulu = static_cast<std::uint32_t>(std::min<std::size_t>(n, masque_compte));
    if (voulu < seuil_observe_.load(std::memory_order_relaxed))
      seuil_observe_.store(voulu, std::memory_order_seq_cst);
    if (observateurs_++ == 0)
      for (auto& mot : arrivees_) mot.fetch_or(marque_observateur, std::memory_order_seq_cst);
  }
  while (true) {
    const std::uint32_t signal = signal_observateurs_.load(std::memory_order_seq_cst);
    if ((porte_.load(std::memory_order_seq_cst) & bit_ferme) || en_attente() >= n) break;
    dormir_tant_que(signal_observateurs_, signal);
  }
  // The last observer out takes the mark away; one still waiting keeps a low threshold, which
  // only costs it wake-ups.
  verrou v(m_);
  if (--observateurs_ == 0) {
    for (auto& mot : arrivees_) mot.fetch_and(masque_compte, std::memory_order_seq_cst);
    seuil_observe_.store(UINT32_MAX, std::memory_order_seq_cst);
  }
}

std::uint32_t entree_par_tour::nombre_reponses(std::int32_t numero) const {
  verifie_numero(numero, nombre_);
  if (relais_) return relais_->nombre_reponses(numero);
  const std::uint64_t dernier =
      places_[static_cast<std::size_t>(numero - 1)].dernier_appel.load(std::memory_order_acquire);
  const std::uint64_t ouvert = tour_ouvert_.load(std::memory_order_acquire);
  return static_cast<std::uint32_t>(dernier <= ouvert ? dernier : dernier - 1);
}

}  // namespace tolvek::sync
