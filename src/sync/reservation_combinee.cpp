#include "sync/reservation_combinee.hpp"

namespace tolvek::sync {

reservation_combinee::reservation_combinee(std::size_t mots_reveil)
    : nombre_mots_(mots_reveil > 0 ? mots_reveil : 1),
      mots_(std::make_unique<mot_reveil[]>(nombre_mots_)) {}

void reservation_combinee::reserver() {
  demande d;
  soumettre(d);
}

void reservation_combinee::soumettre(demande& d) {
  bool en_file = false;
  {
    verrou v(m_);
    en_file = occupee_;
    if (en_file) {
      d.mot = static_cast<std::size_t>(arrivees_++ % nombre_mots_);
      if (queue_ != nullptr)
        queue_->suivante = &d;
      else
        tete_ = &d;
      queue_ = &d;
      ++en_file_;
      cv_arrivee_.notify_all();
    } else {
      occupee_ = true;
    }
  }
  if (en_file) {
    attendre(d);
    return;  // done by the holder, or handed the reservation
  }
  if (d.corps == nullptr) return;  // the caller holds the reservation
  try {
    d.corps(d.contexte);
  } catch (...) {
    d.erreur = std::current_exception();
  }
  servir();
}

void reservation_combinee::attendre(demande& d) {
  mot_reveil& mot = mots_[d.mot];
  while (true) {
    const std::uint32_t valeur = mot.valeur.load(std::memory_order_seq_cst);
    if (d.faite.load(std::memory_order_seq_cst)) break;
    mot.valeur.wait(valeur, std::memory_order_seq_cst);
  }
  // Released with a batch: wake the two below in its tree (they are done already).
  for (const std::size_t enfant : d.enfants)
    if (enfant != aucun_mot) mots_[enfant].valeur.notify_all();
}

void reservation_combinee::terminer(demande& d) {
  // Once faite is set, d may be gone: only the word is touched after it.
  mot_reveil& mot = mots_[d.mot];
  d.faite.store(true, std::memory_order_seq_cst);
  mot.valeur.fetch_add(1, std::memory_order_seq_cst);
  mot.valeur.notify_all();  // waiters of other requests may share the word
}

void reservation_combinee::liberer_servis() {
  const std::size_t n = servis_.size();
  if (n == 0) return;
  // Who wakes whom, written while every request is still there: the holder wakes the first,
  // and every request woken wakes two more, so that the wake-ups run in parallel instead of
  // one after the other in the holder.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t enfant = 2 * i + 1 + k;
      servis_[i]->enfants[k] = enfant < n ? servis_[enfant]->mot : aucun_mot;
    }
  const std::size_t premier = servis_[0]->mot;
  // Last first: a request that sees itself done knows its children are done too. Once marked, a
  // request may be gone: nothing of it is read after.
  for (std::size_t i = n; i-- > 0;) {
    mot_reveil& mot = mots_[servis_[i]->mot];
    servis_[i]->faite.store(true, std::memory_order_seq_cst);
    mot.valeur.fetch_add(1, std::memory_order_seq_cst);
  }
  servis_.clear();
  mots_[premier].valeur.notify_all();
}

void reservation_combinee::servir() {
  while (true) {
    demande* lot;
    demande* fin_lot;
    {
      verrou v(m_);
      lot = tete_;
      fin_lot = queue_;
      if (lot == nullptr) {
        occupee_ = false;
        return;
      }
      tete_ = queue_ = nullptr;
      en_file_ = 0;
    }
    std::uint64_t restants = 0;
    for (demande* d = lot; d != nullptr; d = d->suivante) ++restants;
    while (lot != nullptr) {
      demande* d = lot;
      lot = d->suivante;
      --restants;
      if (d->corps == nullptr) {
        // d takes the reservation over once the work before it is released; the rest of the
        // batch arrived before anything queued since, so it goes back in front.
        liberer_servis();
        if (lot != nullptr) {
          verrou v(m_);
          fin_lot->suivante = tete_;
          if (tete_ == nullptr) queue_ = fin_lot;
          tete_ = lot;
          en_file_ += restants;
        }
        terminer(*d);
        return;
      }
      try {
        d->corps(d->contexte);
      } catch (...) {
        d->erreur = std::current_exception();
      }
      servis_.push_back(d);
    }
    liberer_servis();
  }
}

void reservation_combinee::liberer() {
  {
    verrou v(m_);
    if (!occupee_) return;
  }
  servir();
}

bool reservation_combinee::occupee() {
  verrou v(m_);
  return occupee_;
}

void reservation_combinee::attendre_en_attente(std::uint64_t n) {
  verrou v(m_);
  v.attendre_que(cv_arrivee_, [&]() REQUIRES(m_) { return en_file_ >= n; });
}

}  // namespace tolvek::sync
