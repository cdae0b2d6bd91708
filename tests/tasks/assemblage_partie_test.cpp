// The assembly's promises: robot thread k is robot k; its threads start together or not at all
// (short of threads, lancer raises the memory shortage and every thread already created ends
// without running), and a shortage the task counts already tell is raised before anything is
// made; and games put together on their own engines play side by side, each with its
// own turns.
#include "tasks/assemblage_partie.hpp"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "common/place_pour_threads.hpp"
#include "common/pty.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/manque_de_threads.hpp"
#include "tasks/tache_statistiques.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;

TEST(assemblage_partie, le_fil_du_robot_k_joue_le_robot_k) {
  auto m = essai::monde_ouvert(6, 6, 3, 2);
  assemblage_partie partie(m->jeu);
  ASSERT_EQ(partie.nombre_robots(), 3);
  for (std::int32_t n = 1; n <= 3; ++n) EXPECT_EQ(partie.robot(n).numero_robot(), n);
  for (const std::int32_t n : {0, -1, 4}) EXPECT_THROW(partie.robot(n), std::out_of_range) << n;
}

TEST(assemblage_partie, se_lance_une_seule_fois) {
  auto m = essai::monde_ouvert(6, 6, 2, 1);
  assemblage_partie partie(m->jeu);
  partie.lancer();
  EXPECT_THROW(partie.lancer(), std::logic_error);
  // Left before a game: everything ends.
  partie.demarrer_robots();
  partie.superviseur().demarrer_arreter(true);
  auto& affichage = partie.superviseur().entree_synchronise_affichage();
  EXPECT_TRUE(affichage.appeler());
  EXPECT_TRUE(affichage.appeler());
  partie.attendre_fin();
}

constexpr int manque_signale = 0;
constexpr int partie_lancee = 10;

// Room for this many threads: the supervisor, the statistics, then robots 1 .. 5 are created in
// that order, so each case fails at another one (the last at robot 5).
class assemblage_sans_assez_de_threads : public testing::TestWithParam<int> {};

TEST_P(assemblage_sans_assez_de_threads, renvoie_ceux_qui_attendent_et_signale_le_manque) {
  const int place = GetParam();
  essai::pty enfant([&] {
    auto m = essai::monde_ouvert(8, 8, 5, 2);
    assemblage_partie partie(m->jeu);
    tache_statistiques statistiques(m->jeu);
    essai::place_pour_threads_ici(static_cast<std::size_t>(place));
    try {
      partie.lancer({.statistiques = &statistiques});
    } catch (const std::bad_alloc&) {
      // Every thread created is joined as the objects go: one left waiting would hang here.
      return manque_signale;
    }
    return partie_lancee;
  });
  const auto fin = enfant.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << enfant.ecran();
  ASSERT_TRUE(fin->sorti()) << *fin << "\n" << enfant.ecran();
  EXPECT_EQ(fin->code(), manque_signale);
  // No thread has run: no failure line.
  EXPECT_EQ(enfant.ecran(), "");
}

INSTANTIATE_TEST_SUITE_P(tableau, assemblage_sans_assez_de_threads, testing::Values(0, 1, 3, 6),
                         [](const auto& info) {
                           return "place_pour_" + std::to_string(info.param) + "_threads";
                         });

// The threads of this process, from its status.
std::string threads_du_processus() {
  std::ifstream status("/proc/self/status");
  for (std::string ligne; std::getline(status, ligne);)
    if (ligne.starts_with("Threads:")) return ligne.substr(ligne.find_first_not_of(" \t", 8));
  return "?";
}

// More robots than the tasks the user may still create: the assembly refuses them as it is made,
// naming the limit, before any robot task or thread exists. Root is never held by RLIMIT_NPROC,
// so root plays the game as nobody; the child needs no file of the checkout for that.
TEST(assemblage_partie, sans_place_pour_ses_taches_refuse_avant_de_rien_creer) {
  constexpr int sans_nobody = 77;
  essai::pty enfant([] {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr) return sans_nobody;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
          ::setuid(nobody->pw_uid) != 0)
        return 71;
    }
    const auto place =
        static_cast<rlim_t>(releve_limites_systeme().taches_utilisateur.en_usage + 200);
    const rlimit limite{place, place};
    if (::setrlimit(RLIMIT_NPROC, &limite) != 0) return 72;
    // Enough robots that their threads are worth counting before they are made.
    auto m = essai::monde_ouvert(24, 24, 400, 2);
    // The sanitizers may have threads of their own.
    const std::string avant = threads_du_processus();
    try {
      assemblage_partie partie(m->jeu);
      std::cout << "assemblage fait" << std::endl;
    } catch (const manque_de_threads& e) {
      std::cout << e.limite() << "\nplace " << place << "\nthreads "
                << (threads_du_processus() == avant ? "inchanges" : "crees") << std::endl;
    }
    return 0;
  });
  const auto fin = enfant.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << enfant.ecran();
  if (fin->sorti() && fin->code() == sans_nobody) GTEST_SKIP() << "pas d'utilisateur nobody";
  ASSERT_TRUE(fin->sorti() && fin->code() == 0) << *fin << "\n" << enfant.ecran();
  const std::string ecran = enfant.ecran();
  const std::size_t p = ecran.find("place ");
  ASSERT_NE(p, std::string::npos) << ecran;
  const std::string place = ecran.substr(p + 6, ecran.find('\r', p) - p - 6);
  EXPECT_EQ(ecran, "           (limite atteinte : RLIMIT_NPROC, " + place +
                       " taches par utilisateur, ulimit -u)\r\nplace " + place +
                       "\r\nthreads inchanges\r\n");
}

// Two games of different sizes, each on its own engine, played turn by turn in alternation by
// the test thread, which plays both displays: in each, every robot is answered once per turn and
// the turn counter is its own.
TEST(assemblage_partie, deux_parties_cote_a_cote_chacune_ses_tours) {
  constexpr int tours = 20;
  const essai::fiche_robot increvable{.energie = 1000000, .force = 1};
  auto monde_a = essai::monde_ouvert(8, 8, 4, 2, 1, increvable);
  auto monde_b = essai::monde_ouvert(10, 10, 7, 3, 2, increvable);
  assemblage_partie a(monde_a->jeu, durees{.tour = 0ns});
  assemblage_partie b(monde_b->jeu, durees{.tour = 0ns});
  for (assemblage_partie* p : {&a, &b}) {
    p->lancer();
    p->demarrer_robots();
    p->superviseur().demarrer_arreter(false);
  }
  for (int tour = 1; tour <= tours && !HasFailure(); ++tour)
    for (assemblage_partie* p : {&a, &b}) {
      auto& affichage = p->superviseur().entree_synchronise_affichage();
      EXPECT_FALSE(affichage.appeler());
      EXPECT_EQ(p->jeu().compteur.valeur(), static_cast<t_compteur_tour>(tour));
      for (std::int32_t n = 1; n <= p->nombre_robots(); ++n)
        EXPECT_EQ(p->tours().nombre_reponses(n), static_cast<std::uint32_t>(tour)) << n;
      EXPECT_FALSE(affichage.appeler());
    }
  {
    // Each stop waits for a control poll, which comes once its display has ended its turn.
    std::jthread arret_a([&] { a.superviseur().demarrer_arreter(true); });
    std::jthread arret_b([&] { b.superviseur().demarrer_arreter(true); });
    bool fin_a = false;
    bool fin_b = false;
    while (!fin_a || !fin_b)
      for (auto [p, fin] : {std::pair{&a, &fin_a}, std::pair{&b, &fin_b}}) {
        if (*fin) continue;
        auto& affichage = p->superviseur().entree_synchronise_affichage();
        affichage.appeler();
        *fin = affichage.appeler();
      }
  }
  a.attendre_fin();
  b.attendre_fin();
}

// With the fixed order the robots of a turn act one after another: when the display's first
// call of a turn is taken, every robot has played the turn and called again, and two games with
// one seed are the same game, turn after turn, whatever the threads' timing (without the order,
// the robots of such a crowded maze fight for cells and shots in the order they come).
TEST(assemblage_partie, avec_l_ordre_fixe_deux_parties_d_une_graine_sont_la_meme) {
  constexpr int tours = 40;
  constexpr std::int32_t robots = 150;
  const essai::fiche_robot fragile{.energie = 40, .force = 10};
  auto monde_a = essai::monde_ouvert(16, 16, robots, 4, 1234, fragile);
  auto monde_b = essai::monde_ouvert(16, 16, robots, 4, 1234, fragile);
  monde_a->jeu.ordre_fixe = monde_b->jeu.ordre_fixe = true;
  assemblage_partie a(monde_a->jeu, durees{.tour = 0ns});
  assemblage_partie b(monde_b->jeu, durees{.tour = 0ns});
  EXPECT_EQ(a.tours().mode(), sync::entree_par_tour::reveil::relais);
  const auto etat = [](assemblage_partie& p) {
    std::string e;
    for (std::int32_t n = 1; n <= robots; ++n) {
      const t_donnees_robot r = p.jeu().robots.donnees(n);
      e += std::to_string(r.coordonnees.x) + "," + std::to_string(r.coordonnees.y) + "," +
           std::to_string(static_cast<int>(r.direction)) + "," + std::to_string(r.energie) + ";";
    }
    return e;
  };
  std::vector<std::string> etats_a, etats_b;
  for (auto [p, etats] : {std::pair{&a, &etats_a}, std::pair{&b, &etats_b}}) {
    p->lancer();
    p->demarrer_robots();
    p->superviseur().demarrer_arreter(false);
    auto& affichage = p->superviseur().entree_synchronise_affichage();
    for (int tour = 1; tour <= tours && !HasFailure(); ++tour) {
      EXPECT_FALSE(affichage.appeler());
      EXPECT_EQ(p->tours().en_attente(), static_cast<std::size_t>(robots)) << tour;
      for (std::int32_t n = 1; n <= robots; ++n)
        EXPECT_EQ(p->tours().nombre_reponses(n), static_cast<std::uint32_t>(tour)) << n;
      etats->push_back(etat(*p));
      EXPECT_FALSE(affichage.appeler());
    }
    std::jthread arret([partie = p] { partie->superviseur().demarrer_arreter(true); });
    for (bool fin = false; !fin;) {
      affichage.appeler();
      fin = affichage.appeler();
    }
  }
  a.attendre_fin();
  b.attendre_fin();
  EXPECT_EQ(etats_a, etats_b);
  // Something happened: robots moved and were hit.
  EXPECT_NE(etats_a.front(), etats_a.back());
  bool touche = false;
  for (std::int32_t n = 1; n <= robots; ++n) touche |= monde_a->jeu.robots.energie(n) < 40;
  EXPECT_TRUE(touche);
}

}  // namespace
}  // namespace tolvek
