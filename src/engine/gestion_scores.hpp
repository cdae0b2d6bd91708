// The score store: when each robot was destroyed, robots left per team, kills per robot and per
// team, and the hit reservation that serialises shooters' hit processing. The reservation
// combines: the shooter holding it also processes the hits queued behind it, in arrival order,
// and releases each of their shooters once its hit is done.
#pragma once

#include "engine/gestion_donnees_robots.hpp"
#include "game/jeu.hpp"
#include "sync/mutex.hpp"
#include "sync/reservation_combinee.hpp"

namespace tolvek {

class acces_scores {
 public:
  // `robots` must outlive the store; it is called from inside this store's lock.
  acces_scores(const dimensions& dims, acces_donnees_robots& robots,
               const t_tab_nombre_robots_equipe& nombre_robots_initial);

  // Processes one hit, traitement(), under the hit reservation: after every hit that arrived
  // before it and before any that arrives after, maybe in the thread of the shooter then holding
  // the reservation. Returns once it is done; its failure is raised here.
  template <class Traitement>
  void traite_coup(Traitement&& traitement) {
    reservation_.executer(traitement);
  }
  // The hit reservation for the caller itself: admitted one at a time, in arrival order, in the
  // same queue as traite_coup.
  void reserve() { reservation_.reserver(); }
  void libere() { reservation_.liberer(); }
  // Returns once `n` shooters wait in reserve (tests use it to fix their arrival order).
  void attendre_tireurs_en_attente(std::uint64_t n) { reservation_.attendre_en_attente(n); }

  // Records a destruction once: the lifetime becomes `nombre_tours` and the team's count drops by
  // one. Both the shooter whose hit destroyed the robot and the robot's own thread, which finds
  // it destroyed (a robot that started at 0, or set to 0 in the debug menu, was never shot),
  // report it; whichever comes first records it, the other changes nothing. Returns whether this
  // call recorded it.
  bool nouveau_robot_detruis(std::int32_t numero_robot_mort, std::int64_t nombre_tours)
      EXCLUDES(m_);
  void augmente_scores(std::int32_t numero_robot_mort, std::int32_t numero_robot_tueur)
      EXCLUDES(m_);
  naturel duree_existence(std::int32_t numero_robot) EXCLUDES(m_);
  naturel nombre_robots(std::int32_t numero_equipe) EXCLUDES(m_);
  naturel score_robot(std::int32_t numero_robot) EXCLUDES(m_);
  naturel score_equipe(std::int32_t numero_equipe) EXCLUDES(m_);

 private:
  acces_donnees_robots& robots_;
  sync::reservation_combinee reservation_;
  sync::mutex m_;
  t_tab_duree_existence_robots tab_durees_existence_ GUARDED_BY(m_);
  t_tab_nombre_robots_equipe tab_nombre_robots_ GUARDED_BY(m_);
  t_tab_nombre_robots_equipe tab_scores_equipes_ GUARDED_BY(m_);
  t_tab_nombre_tues tab_nombre_tues_ GUARDED_BY(m_);
};

// Holds the hit reservation for its lifetime, so it is freed on every way out.
class reservation_coup {
 public:
  explicit reservation_coup(acces_scores& scores) : scores_(scores) { scores_.reserve(); }
  ~reservation_coup() { scores_.libere(); }
  reservation_coup(const reservation_coup&) = delete;
  reservation_coup& operator=(const reservation_coup&) = delete;

 private:
  acces_scores& scores_;
};

}  // namespace tolvek
