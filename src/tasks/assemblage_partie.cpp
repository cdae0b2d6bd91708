#include "tasks/assemblage_partie.hpp"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "game/manque_de_threads.hpp"
#include "sync/entree.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_interface_utilisateur.hpp"
#include "tasks/tache_statistiques.hpp"

namespace tolvek {

namespace {

// The robots and the supervisor: the threads the assembly makes whatever other tasks come. When
// the limits that count tasks leave no room for them, the shortage is known now, before a robot
// task or a thread is made: a file of a million robots is refused as fast as it is read.
// Below this many threads, creating them until one fails costs no more than reading the limits
// (about 0.1 ms, a few percent of a small game's start-up in a series): they are not read then.
constexpr std::int64_t threads_sans_releve = 256;

std::int32_t robots_qui_ont_leur_place(const moteur& jeu) {
  const std::int32_t robots = jeu.dims.nombre_robots();
  if (std::int64_t{robots} + 1 < threads_sans_releve) return robots;
  if (std::optional<std::string> limite = limite_de_taches_pour(std::int64_t{robots} + 1))
    throw manque_de_threads(*std::move(limite));
  return robots;
}

std::vector<std::unique_ptr<t_tache_robot>> cree_robots(moteur& jeu, sync::entree_par_tour& tours) {
  std::vector<std::unique_ptr<t_tache_robot>> robots;
  robots.reserve(static_cast<std::size_t>(jeu.dims.nombre_robots()));
  for (std::int32_t numero = 1; numero <= jeu.dims.nombre_robots(); ++numero)
    robots.push_back(std::make_unique<t_tache_robot>(jeu, numero, tours));
  return robots;
}

// The pointers stay valid because each task has its own allocation, which does not move when the
// vector of owners does.
std::vector<t_tache_robot*> pointeurs(const std::vector<std::unique_ptr<t_tache_robot>>& robots) {
  std::vector<t_tache_robot*> resultat;
  resultat.reserve(robots.size());
  for (const auto& robot : robots) resultat.push_back(robot.get());
  return resultat;
}

}  // namespace

assemblage_partie::assemblage_partie(moteur& jeu, const durees& temps)
    : jeu_(jeu),
      tours_(robots_qui_ont_leur_place(jeu),
             jeu.ordre_fixe ? sync::entree_par_tour::reveil::relais
                            : sync::entree_par_tour::reveil_selon_processeurs()),
      robots_(cree_robots(jeu, tours_)),
      superviseur_(jeu, tours_, pointeurs(robots_), temps) {}

void assemblage_partie::lancer(const autres_taches& autres) {
  if (lance_) throw std::logic_error("assemblage_partie: deja lancee");
  lance_ = true;
  autres_ = autres;
  // Those already created are sent back untouched, so they can be joined as the objects go, and
  // the shortage is reported like any other.
  try {
    if (autres.interface_utilisateur) autres.interface_utilisateur->lancer(&depart_);
    superviseur_.lancer(&depart_);
    if (autres.statistiques) autres.statistiques->lancer(&depart_);
    if (autres.affichage) autres.affichage->lancer(&depart_);
    // The teams' scripts are known by now: one arena per robot, the fixed rule's unused.
    if (jeu_.cerveaux.un_au_moins()) arenes_ = std::make_unique<reserve_arenes>(robots_.size());
    for (std::size_t i = 0; i < robots_.size(); ++i)
      robots_[i]->lancer(&depart_, arenes_ ? arenes_->bloc(i) : nullptr);
  } catch (const std::system_error&) {
    // The limit is read while the threads already created still exist.
    const manque_de_threads manque;
    depart_.abandonner();
    throw manque;
  } catch (const std::bad_alloc&) {
    depart_.abandonner();
    throw;
  }
  depart_.partir();
}

void assemblage_partie::demarrer_robots() {
  for (auto& robot : robots_) {
    // Caught per robot, so that one which has ended does not keep the following ones from
    // starting.
    try {
      robot->demarrer(false);
    } catch (const sync::tache_terminee&) {
    }
  }
}

void assemblage_partie::attendre_fin() {
  if (autres_.interface_utilisateur) autres_.interface_utilisateur->attendre_fin();
  superviseur_.attendre_fin();
  // A robot that ends instead closes its entry, which ends the call.
  for (auto& robot : robots_) {
    // A robot may still end between this test and the call, hence the catch as well.
    if (robot->terminee()) continue;
    try {
      robot->demarrer(true);
    } catch (const sync::tache_terminee&) {
    }
  }
  for (auto& robot : robots_) robot->attendre_fin();
  if (autres_.affichage) autres_.affichage->attendre_fin();
  if (autres_.statistiques) autres_.statistiques->attendre_fin();
}

t_tache_robot& assemblage_partie::robot(std::int32_t numero) {
  if (numero < 1 || numero > nombre_robots())
    throw std::out_of_range("robot " + std::to_string(numero));
  return *robots_[static_cast<std::size_t>(numero - 1)];
}

}  // namespace tolvek
