// Task entries: synchronous calls into a task's thread. A caller of `appeler` blocks until the
// task has accepted its call and run the body; calls of one entry are taken in arrival order.
// All entries of one task share its `ensemble_entrees`, so the task can wait for the first call
// among several entries (selective accept), take one only if it is there (conditional accept),
// or give up at a deadline (timed accept).
//
//   sync::ensemble_entrees entrees_;
//   sync::entree<void(bool)> demarrer_{entrees_};
//   ...in the task:  demarrer_.accepter([&](bool arret) { fin_ = arret; });
//
// When the task ends, `fermer` fails every pending and later call with tache_terminee, so no
// caller waits for ever on a task that is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "sync/mutex.hpp"

namespace tolvek::sync {

// Raised in a caller whose call cannot be answered because the called task has ended.
class tache_terminee : public std::runtime_error {
 public:
  tache_terminee() : std::runtime_error("la tache appelee est terminee") {}
};

class entree_base;

class ensemble_entrees {
 public:
  ensemble_entrees() = default;
  ensemble_entrees(const ensemble_entrees&) = delete;
  ensemble_entrees& operator=(const ensemble_entrees&) = delete;

  // Task side: ends every pending call with tache_terminee and refuses later ones.
  void fermer() EXCLUDES(m_);
  bool fermee() EXCLUDES(m_);

  // Selective accept: waits until one of the entries has a pending call and returns its
  // position in the list (the first such entry in list order), or -1 at `echeance`.
  template <class Clock, class Duration, class... E>
  int attendre_jusqu_a(const std::chrono::time_point<Clock, Duration>& echeance, E&... entrees);
  // Same without a deadline.
  template <class... E>
  int attendre(E&... entrees);
  // Conditional accept: the position of the first entry with a pending call, or -1, at once.
  template <class... E>
  int presente(E&... entrees);

 private:
  friend class entree_base;
  template <class>
  friend class entree;
  template <class... E>
  int premiere_presente(E&... entrees) REQUIRES(m_);

  mutex m_;
  std::condition_variable cv_tache_;      // the task (and observers) wait here for calls
  std::condition_variable cv_appelants_;  // callers wait here for their call to be done
  bool fermee_ GUARDED_BY(m_) = false;
  std::vector<entree_base*> entrees_ GUARDED_BY(m_);
};

class entree_base {
 public:
  explicit entree_base(ensemble_entrees& ensemble) : ensemble_(ensemble) {
    verrou v(ensemble_.m_);
    ensemble_.entrees_.push_back(this);
  }
  entree_base(const entree_base&) = delete;
  entree_base& operator=(const entree_base&) = delete;
  virtual ~entree_base() = default;

  // Number of callers waiting on this entry.
  std::size_t en_attente() EXCLUDES(ensemble_.m_) {
    verrou v(ensemble_.m_);
    return nombre_en_attente();
  }
  // Returns once at least `n` callers wait on this entry (or the entries are closed), so that a
  // test can fix an arrival order.
  void attendre_en_attente(std::size_t n) EXCLUDES(ensemble_.m_) {
    verrou v(ensemble_.m_);
    v.attendre_que(ensemble_.cv_tache_, [&]() NO_THREAD_SAFETY_ANALYSIS {
      return ensemble_.fermee_ || nombre_en_attente() >= n;
    });
  }

 protected:
  friend class ensemble_entrees;
  virtual std::size_t nombre_en_attente() const = 0;
  virtual void annuler_tout() = 0;  // lock held
  ensemble_entrees& ensemble_;
};

template <class Signature>
class entree;

template <class R, class... A>
class entree<R(A...)> : public entree_base {
  using resultat_t = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
  struct appel {
    std::tuple<A...> arguments;
    std::optional<resultat_t> resultat;
    std::exception_ptr erreur;
    bool fait = false;
  };

 public:
  using entree_base::entree_base;

  // Caller side: blocks until the task has run the body with these arguments.
  R appeler(A... arguments) {
    appel c{std::tuple<A...>(std::move(arguments)...), std::nullopt, nullptr, false};
    {
      verrou v(ensemble_.m_);
      if (ensemble_.fermee_) throw tache_terminee();
      file_.push_back(&c);
      // All: the task and an observer (attendre_en_attente) may both be waiting.
      ensemble_.cv_tache_.notify_all();
      v.attendre_que(ensemble_.cv_appelants_, [&] { return c.fait; });
    }
    if (c.erreur) std::rethrow_exception(c.erreur);
    if constexpr (!std::is_void_v<R>) return std::move(*c.resultat);
  }

  // Task side: waits for the first call, runs corps(arguments...) while the caller waits, then
  // releases the caller with the result. An exception of the body reaches both.
  template <class Corps>
  void accepter(Corps&& corps) {
    appel* c;
    {
      verrou v(ensemble_.m_);
      v.attendre_que(ensemble_.cv_tache_, [&] { return !file_.empty(); });
      c = file_.front();
      file_.pop_front();
    }
    executer(*c, corps);
  }

  // Task side: accepts one call only if one is waiting; returns whether it did.
  template <class Corps>
  bool accepter_si_present(Corps&& corps) {
    appel* c;
    {
      verrou v(ensemble_.m_);
      if (file_.empty()) return false;
      c = file_.front();
      file_.pop_front();
    }
    executer(*c, corps);
    return true;
  }

 private:
  template <class Corps>
  void executer(appel& c, Corps& corps) {
    std::exception_ptr erreur;
    try {
      if constexpr (std::is_void_v<R>) {
        std::apply(corps, c.arguments);
        c.resultat.emplace();
      } else {
        c.resultat.emplace(std::apply(corps, c.arguments));
      }
    } catch (...) {
      erreur = std::current_exception();
    }
    {
      verrou v(ensemble_.m_);
      c.erreur = erreur;
      c.fait = true;
    }
    ensemble_.cv_appelants_.notify_all();
    if (erreur) std::rethrow_exception(erreur);
  }

  std::size_t nombre_en_attente() const override { return file_.size(); }
  void annuler_tout() override {
    for (appel* c : file_) {
      c->erreur = std::make_exception_ptr(tache_terminee());
      c->fait = true;
    }
    file_.clear();
  }

  std::deque<appel*> file_;  // guarded by ensemble_.m_
};

inline void ensemble_entrees::fermer() {
  {
    verrou v(m_);
    fermee_ = true;
    for (entree_base* e : entrees_) e->annuler_tout();
  }
  cv_appelants_.notify_all();
  cv_tache_.notify_all();
}

inline bool ensemble_entrees::fermee() {
  verrou v(m_);
  return fermee_;
}

template <class... E>
int ensemble_entrees::premiere_presente(E&... entrees) {
  int position = 0;
  int trouvee = -1;
  ((trouvee < 0 && static_cast<entree_base&>(entrees).nombre_en_attente() > 0 ? trouvee = position
                                                                              : 0,
    ++position),
   ...);
  return trouvee;
}

template <class Clock, class Duration, class... E>
int ensemble_entrees::attendre_jusqu_a(const std::chrono::time_point<Clock, Duration>& echeance,
                                       E&... entrees) {
  verrou v(m_);
  int trouvee = -1;
  v.attendre_que_jusqu_a(cv_tache_, echeance, [&]() NO_THREAD_SAFETY_ANALYSIS {
    trouvee = premiere_presente(entrees...);
    return trouvee >= 0;
  });
  return trouvee;
}

template <class... E>
int ensemble_entrees::attendre(E&... entrees) {
  verrou v(m_);
  int trouvee = -1;
  v.attendre_que(cv_tache_, [&]() NO_THREAD_SAFETY_ANALYSIS {
    trouvee = premiere_presente(entrees...);
    return trouvee >= 0;
  });
  return trouvee;
}

template <class... E>
int ensemble_entrees::presente(E&... entrees) {
  verrou v(m_);
  return premiere_presente(entrees...);
}

}  // namespace tolvek::sync
