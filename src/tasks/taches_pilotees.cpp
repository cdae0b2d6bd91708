#include "tasks/taches_pilotees.hpp"

#include "sync/entree.hpp"

namespace tolvek {

namespace {

template <class Appel>
void sans_tache_terminee(Appel appel) {
  try {
    appel();
  } catch (const sync::tache_terminee&) {
  }
}

template <class Appel>
void vers_superviseur(Appel appel) {
  try {
    appel();
  } catch (const sync::tache_terminee&) {
    throw superviseur_absent();
  }
}

}  // namespace

void taches_pilotees::demarrer_robot(std::int32_t numero) {
  // A robot that is gone has no cell to claim; the supervisor stops waiting for it.
  sans_tache_terminee([&] { appel_demarrer_robot(numero); });
}

void taches_pilotees::demarrer_affichage() {
  sans_tache_terminee([&] { appel_demarrer_affichage(); });
}

void taches_pilotees::demarrer_arreter(bool arret) {
  vers_superviseur([&] { appel_demarrer_arreter(arret); });
}

void taches_pilotees::pause(bool etat) {
  vers_superviseur([&] { appel_pause(etat); });
}

void taches_pilotees::change_duree_tour(std::chrono::nanoseconds duree) {
  vers_superviseur([&] { appel_change_duree_tour(duree); });
}

void taches_pilotees::demarrer_statistiques(bool arret) {
  sans_tache_terminee([&] { appel_demarrer_statistiques(arret); });
}

void taches_pilotees::active_affichage(bool etat) {
  sans_tache_terminee([&] { appel_active_affichage(etat); });
}

void taches_pilotees::menu_debug_caracteristiques(bool etat_statistiques) {
  // The menu leaves out its own calls to a statistics thread that is gone.
  appel_menu_debug_caracteristiques(etat_statistiques);
}

}  // namespace tolvek
