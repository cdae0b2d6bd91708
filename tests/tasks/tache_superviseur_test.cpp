#include "tasks/tache_superviseur.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/capture_cout.hpp"
#include "fixtures/fixture_jeu.hpp"
#include "game/p_afficher.hpp"
#include "tasks/assemblage_partie.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::fiche_robot;
using essai::plan;

// A game with real robot threads and the supervisor; the test thread plays the user interface.
// With `tracage`, everything plays on an engine that writes the trace file.
struct partie {
  partie(std::unique_ptr<essai::monde> m, durees temps, bool tracage = false)
      : monde(std::move(m)),
        jeu_trace(monde->dims, monde->labyrinthe, monde->donnees_robots,
                  monde->nombre_robots_initial, true, t_nom_fichier{}, 1, monde->compteur),
        jeu(tracage ? jeu_trace : monde->jeu),
        assemblage(jeu, temps),
        superviseur(assemblage.superviseur()) {}

  // Every thread started, each robot released to claim its cell, as the user interface does.
  void lance() {
    assemblage.lancer();
    assemblage.demarrer_robots();
  }

  void attend_la_fin() { assemblage.attendre_fin(); }

  std::uint32_t reponses(std::int32_t n) { return assemblage.tours().nombre_reponses(n); }

  std::unique_ptr<essai::monde> monde;
  moteur jeu_trace;
  moteur& jeu;
  assemblage_partie assemblage;
  tache_superviseur& superviseur;
};

// The display's side of the protocol, on its own thread: two calls per turn until the second
// answers true. Between them it notes the turn number and how often each robot was answered.
class affichage_essai {
 public:
  struct tour_vu {
    t_compteur_tour numero;
    std::uint32_t reponses_min;
    std::uint32_t reponses_max;
    bool premiere_reponse;
    bool fin;
    std::chrono::steady_clock::time_point second_appel;  // just before the second call
    std::chrono::steady_clock::time_point fin_du_tour;   // just after it returned
  };

  explicit affichage_essai(partie& p, int tours_avant_de_partir = -1)
      : fil_([this, &p, tours_avant_de_partir] { joue(p, tours_avant_de_partir); }) {}

  // Waits until the display has seen turn `numero` end, or has ended itself.
  void attend_tour(t_compteur_tour numero) {
    std::unique_lock v(m_);
    cv_.wait(v, [&] { return fini_ || (!tours_.empty() && tours_.back().numero >= numero); });
  }
  // True when no answer reached the display during `delai`: the game is held.
  bool tenu_pendant(std::chrono::milliseconds delai) {
    std::unique_lock v(m_);
    const int avant = reponses_;
    return !cv_.wait_for(v, delai, [&] { return reponses_ != avant; });
  }
  std::vector<tour_vu> tours() {
    fil_.join();
    return tours_;
  }
  // Run on the display's thread before the second call of every turn while it is set: what it
  // waits for happens before the turn can end.
  void avant_second_appel(std::function<void()> f) {
    std::lock_guard v(m_);
    avant_second_appel_ = std::move(f);
  }
  bool refuse() {
    fil_.join();
    return refuse_;
  }

 private:
  void joue(partie& p, int tours_avant_de_partir) {
    auto& entree = p.superviseur.entree_synchronise_affichage();
    try {
      for (int k = 0; k != tours_avant_de_partir; ++k) {
        tour_vu t{};
        t.premiere_reponse = entree.appeler();
        note_reponse();
        t.numero = p.jeu.compteur.valeur();
        t.reponses_min = UINT32_MAX;
        for (std::int32_t n = 1; n <= p.monde->dims.nombre_robots(); ++n) {
          t.reponses_min = std::min(t.reponses_min, p.reponses(n));
          t.reponses_max = std::max(t.reponses_max, p.reponses(n));
        }
        std::function<void()> avant;
        {
          std::lock_guard v(m_);
          avant = avant_second_appel_;
        }
        if (avant) avant();
        t.second_appel = std::chrono::steady_clock::now();
        t.fin = entree.appeler();
        t.fin_du_tour = std::chrono::steady_clock::now();
        std::lock_guard v(m_);
        ++reponses_;
        tours_.push_back(t);
        cv_.notify_all();
        if (t.fin) break;
      }
      if (tours_avant_de_partir >= 0) p.superviseur.display_termine();
    } catch (const sync::tache_terminee&) {
      std::lock_guard v(m_);
      refuse_ = true;
    }
    std::lock_guard v(m_);
    fini_ = true;
    cv_.notify_all();
  }
  void note_reponse() {
    std::lock_guard v(m_);
    ++reponses_;
    cv_.notify_all();
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::vector<tour_vu> tours_;
  int reponses_ = 0;
  bool fini_ = false;
  bool refuse_ = false;
  std::function<void()> avant_second_appel_;
  std::jthread fil_;
};

const durees rapide{.tour = 0ns, .pause = 2ms};

std::unique_ptr<essai::monde> cinq_robots() {
  return essai::monde_ouvert(8, 8, 5, 2, 3, {.energie = 1000000, .force = 1});
}

// Three robots, two of them destroyed before the first turn.
std::unique_ptr<essai::monde> trois_robots_dont_deux_morts() {
  return std::make_unique<essai::monde>(
      plan{"#####", "#1 2#", "# 3 #", "#####"},
      std::vector<fiche_robot>{{}, {.energie = 0}, {.energie = 0}});
}

class un_tour_par_robot : public ::testing::TestWithParam<std::unique_ptr<essai::monde> (*)()> {};

TEST_P(un_tour_par_robot, chaque_robot_repondu_une_fois_par_tour_et_arret_au_tour_pres) {
  partie p(GetParam()(), rapide);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  affichage.attend_tour(20);
  p.superviseur.demarrer_arreter(true);
  const auto tours = affichage.tours();
  p.attend_la_fin();

  ASSERT_GE(tours.size(), 20u);
  for (std::size_t i = 0; i < tours.size(); ++i) {
    const auto k = static_cast<std::uint32_t>(i + 1);
    EXPECT_EQ(tours[i].numero, k);
    EXPECT_EQ(tours[i].reponses_min, k) << "turn " << k;
    EXPECT_EQ(tours[i].reponses_max, k) << "turn " << k;
    EXPECT_FALSE(tours[i].premiere_reponse);
    EXPECT_EQ(tours[i].fin, i + 1 == tours.size()) << "turn " << k;
  }
  // The last turn is not counted past.
  EXPECT_EQ(p.jeu.compteur.valeur(), tours.size());
  for (std::int32_t n = 1; n <= p.assemblage.nombre_robots(); ++n)
    EXPECT_TRUE(p.assemblage.robot(n).terminee()) << "robot " << n;
  EXPECT_FALSE(p.superviseur.a_echoue());
}

INSTANTIATE_TEST_SUITE_P(superviseur, un_tour_par_robot,
                         ::testing::Values(&cinq_robots, &trois_robots_dont_deux_morts),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "cinq_vivants"
                                                              : "deux_morts_sur_trois");
                         });

// The stop decided on the supervisor's own thread, at the poll of the turn it names: that turn
// is the stop turn, and the turns before it are played in full, at turn duration 0 too.
TEST(tache_superviseur, l_arret_automatique_fait_du_tour_demande_le_dernier) {
  partie p(cinq_robots(), rapide);
  std::vector<t_compteur_tour> polls;
  std::thread::id fil_du_test = std::this_thread::get_id();
  bool hors_du_superviseur = false;
  p.superviseur.definir_arret_automatique([&] {
    hors_du_superviseur = hors_du_superviseur || std::this_thread::get_id() == fil_du_test;
    polls.push_back(p.jeu.compteur.valeur());
    return polls.back() == 7;
  });
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  const auto tours = affichage.tours();
  p.attend_la_fin();

  EXPECT_EQ(polls, (std::vector<t_compteur_tour>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(hors_du_superviseur);
  ASSERT_EQ(tours.size(), 7u);
  EXPECT_TRUE(tours.back().fin);
  EXPECT_FALSE(tours[5].fin);
  EXPECT_EQ(p.jeu.compteur.valeur(), 7u);
  // Six turns played, and the stop answered in the seventh.
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(p.reponses(n), 7u) << "robot " << n;
}

TEST(tache_superviseur, abandon_avant_le_depart) {
  partie p(cinq_robots(), rapide, true);
  const std::string chemin =
      ::testing::TempDir() + "trace_abandon_" + std::to_string(::getpid()) + ".txt";
  p_afficher::create(p.jeu.fichier_tracage, chemin);
  const plan avant = p.monde->dessin();
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(true);
  const auto tours = affichage.tours();
  p.attend_la_fin();
  p_afficher::close(p.jeu.fichier_tracage);

  ASSERT_EQ(tours.size(), 1u);
  EXPECT_TRUE(tours[0].premiere_reponse);
  EXPECT_TRUE(tours[0].fin);
  EXPECT_EQ(p.jeu.compteur.valeur(), 1u);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(p.reponses(n), 0u) << "robot " << n;
  EXPECT_EQ(p.monde->dessin(), avant);  // every robot kept its start cell
  std::ifstream f(chemin);
  EXPECT_EQ(f.peek(), std::ifstream::traits_type::eof()) << "no turn header";
}

TEST(tache_superviseur, pause_pas_a_pas_et_arret_pendant_la_pause) {
  partie p(cinq_robots(), rapide);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  affichage.attend_tour(3);

  p.superviseur.pause(true);
  const t_compteur_tour tenu_au = p.jeu.compteur.valeur();
  affichage.attend_tour(tenu_au - 1);
  EXPECT_TRUE(affichage.tenu_pendant(50ms));
  EXPECT_EQ(p.jeu.compteur.valeur(), tenu_au);
  EXPECT_EQ(p.reponses(1), tenu_au - 1);

  // One step: the turn released by the first call cannot end before the second call waits, so
  // the next poll takes it, however slowly the test's thread gets there.
  affichage.avant_second_appel([&] { p.superviseur.entree_pause().attendre_en_attente(1); });
  p.superviseur.pause(false);
  p.superviseur.pause(true);
  affichage.avant_second_appel(nullptr);
  EXPECT_EQ(p.jeu.compteur.valeur(), tenu_au + 1);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(p.reponses(n), tenu_au) << "robot " << n;
  affichage.attend_tour(tenu_au);
  EXPECT_TRUE(affichage.tenu_pendant(50ms));

  // The stop is noted while paused but takes effect only once the pause is left.
  p.superviseur.change_duree_tour(0ns);
  p.superviseur.demarrer_arreter(true);
  EXPECT_TRUE(affichage.tenu_pendant(50ms));
  EXPECT_FALSE(p.superviseur.terminee());
  p.superviseur.pause(false);
  const auto tours = affichage.tours();
  p.attend_la_fin();
  ASSERT_FALSE(tours.empty());
  EXPECT_EQ(tours.back().numero, tenu_au + 1);
  EXPECT_TRUE(tours.back().fin);
  EXPECT_EQ(p.jeu.compteur.valeur(), tenu_au + 1);
}

TEST(tache_superviseur, un_tour_dure_au_moins_la_duree_demandee) {
  partie p(cinq_robots(), rapide);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  p.superviseur.change_duree_tour(40ms);
  const t_compteur_tour change_au = p.jeu.compteur.valeur();  // taken at this turn's poll
  affichage.attend_tour(change_au + 3);
  p.superviseur.change_duree_tour(0ns);
  p.superviseur.demarrer_arreter(true);
  const auto tours = affichage.tours();
  p.attend_la_fin();
  ASSERT_GE(tours.size(), change_au + 3);
  for (t_compteur_tour k = change_au + 1; k <= change_au + 3; ++k)
    // Turn k starts after the display's second call of turn k - 1 and lasts at least 40 ms.
    EXPECT_GE(tours[k - 1].fin_du_tour - tours[k - 2].second_appel, 40ms) << "turn " << k;
}

// The trace file, read before it is closed: each turn's header is already on disk.
class entete_de_tour : public ::testing::TestWithParam<bool> {};

TEST_P(entete_de_tour, dans_la_trace_seulement_quand_elle_est_active) {
  partie p(cinq_robots(), rapide, GetParam());
  // One file per case: the cases may run at the same time.
  const std::string chemin =
      ::testing::TempDir() + "trace_entetes_" + std::to_string(::getpid()) + ".txt";
  p_afficher::create(p.jeu.fichier_tracage, chemin);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  affichage.attend_tour(2);
  p.superviseur.demarrer_arreter(true);
  const auto tours = affichage.tours();
  p.attend_la_fin();

  std::string attendu;
  const std::string delimiteur = " " + std::string(79, '-') + "\r\n";
  for (std::size_t k = 1; GetParam() && k <= tours.size(); ++k)
    attendu +=
        delimiteur + "\r\n" + delimiteur + " NO TOUR :  " + std::to_string(k) + "\r\n" + delimiteur;
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream lu;
  lu << f.rdbuf();
  EXPECT_EQ(lu.str(), attendu);
  p_afficher::close(p.jeu.fichier_tracage);
}

INSTANTIATE_TEST_SUITE_P(superviseur, entete_de_tour, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "trace_active" : "trace_inactive");
});

TEST(tache_superviseur, un_robot_en_echec_ne_bloque_pas_la_partie) {
  essai::capture_cout capture;
  // Robot 1 starts destroyed, and its record holds a team the score store does not know: its
  // thread fails in turn 1, when it records its destruction.
  auto m = std::make_unique<essai::monde>(
      plan{"######", "#1  2#", "######"},
      std::vector<fiche_robot>{{.energie = 0}, {.direction = t_direction::ouest}});
  m->donnees_robots[1].equipe = 99;
  partie p(std::move(m), rapide);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  p.assemblage.robot(1).attendre_fin();
  const t_compteur_tour apres_l_echec = p.jeu.compteur.valeur();
  affichage.attend_tour(apres_l_echec + 3);
  p.superviseur.demarrer_arreter(true);
  const auto tours = affichage.tours();
  p.attend_la_fin();
  EXPECT_EQ(capture.texte(), "Exception : robot\n");
  EXPECT_GE(tours.size(), apres_l_echec + 3);
  EXPECT_TRUE(tours.back().fin);
  EXPECT_FALSE(p.superviseur.a_echoue());
}

TEST(tache_superviseur, un_superviseur_en_echec_ne_laisse_personne_attendre) {
  essai::capture_cout capture;
  // Tracing on, but no trace file open: the first turn header fails.
  partie p(cinq_robots(), rapide, true);
  p.lance();
  affichage_essai affichage(p);
  p.superviseur.demarrer_arreter(false);
  p.superviseur.attendre_fin();
  EXPECT_TRUE(p.superviseur.a_echoue());
  EXPECT_TRUE(affichage.refuse());
  // Their turn calls were refused.
  for (std::int32_t n = 1; n <= 5; ++n) p.assemblage.robot(n).attendre_fin();
  EXPECT_THROW(p.superviseur.pause(true), sync::tache_terminee);
  EXPECT_THROW(p.superviseur.demarrer_arreter(true), sync::tache_terminee);
  EXPECT_EQ(capture.texte(), "Exception : superviseur\n");
}

TEST(tache_superviseur, un_affichage_parti_n_est_plus_attendu) {
  partie p(cinq_robots(), rapide);
  p.lance();
  affichage_essai affichage(p, 3);
  p.superviseur.demarrer_arreter(false);
  EXPECT_EQ(affichage.tours().size(), 3u);
  // Without the display, turns go on: the stop is taken at a later poll and the game ends.
  p.superviseur.demarrer_arreter(true);
  p.attend_la_fin();
  EXPECT_GT(p.jeu.compteur.valeur(), 3u);
  EXPECT_FALSE(p.superviseur.a_echoue());
}

}  // namespace
}  // namespace tolvek
