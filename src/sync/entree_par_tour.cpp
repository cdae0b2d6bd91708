#include "sync/entree_par_tour.hpp"

#include <string>

#include "sync/entree.hpp"

namespace tolvek::sync {

entree_par_tour::entree_par_tour(std::int32_t nombre_appelants)
    : nombre_(nombre_appelants),
      places_(std::make_unique<place[]>(static_cast<std::size_t>(nombre_appelants))),
      retire_(static_cast<std::size_t>(nombre_appelants) + 1, false),
      servi_(static_cast<std::size_t>(nombre_appelants) + 1, false) {}

bool entree_par_tour::appeler(std::int32_t numero) {
  if (numero < 1 || numero > nombre_)
    throw std::out_of_range("numero d'appelant " + std::to_string(numero));
  place& p = places_[static_cast<std::size_t>(numero - 1)];
  std::uint32_t generation;
  {
    verrou v(m_);
    if (fermee_) throw tache_terminee();
    generation = p.generation.load(std::memory_order_relaxed);
    arrivees_.push_back(numero);
    en_attente_.fetch_add(1, std::memory_order_release);
    if (observateurs_ > 0) cv_observateurs_.notify_all();
  }
  cv_tache_.notify_one();
  // The generation changes only once the task has answered this very call.
  while (p.generation.load(std::memory_order_acquire) == generation) p.generation.wait(generation);
  if (p.reponse.load(std::memory_order_relaxed) == refuse) throw tache_terminee();
  return p.reponse.load(std::memory_order_relaxed) == repondu_vrai;
}

void entree_par_tour::retirer(std::int32_t numero) {
  if (numero < 1 || numero > nombre_) return;
  {
    verrou v(m_);
    arrivees_.push_back(-numero);
  }
  cv_tache_.notify_one();
}

void entree_par_tour::repond(std::int32_t numero, std::uint8_t reponse) {
  place& p = places_[static_cast<std::size_t>(numero - 1)];
  p.reponse.store(reponse, std::memory_order_relaxed);
  en_attente_.fetch_sub(1, std::memory_order_relaxed);
  p.generation.fetch_add(1, std::memory_order_release);
  p.generation.notify_one();
}

void entree_par_tour::repondre_a_tous(bool reponse) {
  const std::uint8_t r = reponse ? repondu_vrai : repondu_faux;
  std::int32_t servis = 0;
  for (std::int32_t n = 1; n <= nombre_; ++n) {
    servi_[static_cast<std::size_t>(n)] = retire_[static_cast<std::size_t>(n)];
    if (retire_[static_cast<std::size_t>(n)]) ++servis;
  }
  // The calls put back in the last round arrived before anything still waiting.
  std::deque<std::int32_t> lot;
  lot.swap(remises_);
  while (true) {
    for (const std::int32_t a : lot) {
      const auto n = static_cast<std::size_t>(a > 0 ? a : -a);
      if (a < 0) {
        if (!retire_[n]) {
          retire_[n] = true;
          if (!servi_[n]) {
            servi_[n] = true;
            ++servis;
          }
        }
      } else if (servi_[n]) {
        remises_.push_back(a);
      } else {
        servi_[n] = true;
        ++servis;
        repond(a, r);
      }
    }
    lot.clear();
    if (servis >= nombre_) return;
    verrou v(m_);
    v.attendre_que(cv_tache_, [&]() NO_THREAD_SAFETY_ANALYSIS { return !arrivees_.empty(); });
    lot.swap(arrivees_);
  }
}

void entree_par_tour::fermer() {
  std::deque<std::int32_t> attente;
  {
    verrou v(m_);
    fermee_ = true;
    attente.swap(arrivees_);
    cv_observateurs_.notify_all();
  }
  for (const std::int32_t a : remises_) attente.push_back(a);
  remises_.clear();
  for (const std::int32_t a : attente)
    if (a > 0) repond(a, refuse);
}

void entree_par_tour::attendre_en_attente(std::size_t n) {
  verrou v(m_);
  ++observateurs_;
  v.attendre_que(cv_observateurs_, [&]() NO_THREAD_SAFETY_ANALYSIS {
    return fermee_ || en_attente_.load(std::memory_order_acquire) >= n;
  });
  --observateurs_;
}

std::uint32_t entree_par_tour::nombre_reponses(std::int32_t numero) const {
  if (numero < 1 || numero > nombre_)
    throw std::out_of_range("numero d'appelant " + std::to_string(numero));
  return places_[static_cast<std::size_t>(numero - 1)].generation.load(std::memory_order_acquire);
}

}  // namespace tolvek::sync
