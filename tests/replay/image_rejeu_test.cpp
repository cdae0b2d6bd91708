// Every picture of the replay is the game's picture of the same turn, pixel for pixel. Each case
// plays a real game in a child process on a terminal: the loaders on its files, the engine's
// threads, a trace with every message kind, the display drawing off-screen, and the user
// interface, which ends the game by itself once fewer than two teams are left; the turns are
// short, so that robots often print a turn's line before the supervisor writes its header. The
// trace is then replayed into a folder of pictures, and the picture of each turn must be the
// game's, pixel for pixel.
//
// The display's turn calls go through a relay, which saves its picture at the end of each turn.
// The relay also lets the display draw a turn only once every robot is back at its turn call:
// the display reads the stores while robots act, so a pass may show a robot half-way through its
// turn, which only the next pass mends, and the last pass has none. Drawn once the turn is over,
// each pass shows the game as it is, whatever the threads' timing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "engine/moteur.hpp"
#include "fixtures/lit_png.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "game/compteur_tour.hpp"
#include "replay/images_rejeu.hpp"
#include "replay/rejeu.hpp"
#include "setup/trace_attendue.hpp"
#include "sync/entree.hpp"
#include "tasks/assemblage_partie.hpp"
#include "tasks/essai_terminal.hpp"
#include "tasks/tache_affichage_graphique.hpp"
#include "tasks/tache_interface_utilisateur.hpp"
#include "tasks/tache_statistiques.hpp"
#include "tasks/tache_superviseur.hpp"
#include "tasks/taches_pilotees.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;

// The engine's threads as the user interface drives them, as in the game run.
class taches_jeu : public taches_pilotees {
 public:
  // Set once the supervisor has taken the stop: its current turn is the last one.
  std::mutex m;
  std::condition_variable arret;
  bool arret_pris = false;

  taches_jeu(assemblage_partie& partie, tache_statistiques& statistiques,
             tache_affichage_graphique& affichage)
      : partie_(partie),
        superviseur_(partie.superviseur()),
        statistiques_(statistiques),
        affichage_(affichage) {}

  std::int32_t nombre_robots() const override { return partie_.nombre_robots(); }
  bool superviseur_termine() const override { return superviseur_.terminee(); }
  void attendre_fin_superviseur() override { superviseur_.attendre_fin(); }

 private:
  void appel_demarrer_robot(std::int32_t numero) override { partie_.robot(numero).demarrer(false); }
  void appel_demarrer_affichage() override { affichage_.demarrer(false); }
  void appel_demarrer_arreter(bool fin) override {
    superviseur_.demarrer_arreter(fin);
    if (!fin) return;
    {
      std::lock_guard l(m);
      arret_pris = true;
    }
    arret.notify_all();
  }
  void appel_pause(bool etat) override { superviseur_.pause(etat); }
  void appel_change_duree_tour(std::chrono::nanoseconds duree) override {
    superviseur_.change_duree_tour(duree);
  }
  void appel_demarrer_statistiques(bool fin) override { statistiques_.demarrer(fin); }
  void appel_active_affichage(bool etat) override { statistiques_.active_affichage(etat); }
  void appel_menu_debug_caracteristiques(bool) override {}

  assemblage_partie& partie_;
  tache_superviseur& superviseur_;
  tache_statistiques& statistiques_;
  tache_affichage_graphique& affichage_;
};

// The child: plays the game of lab.txt and robots.txt in the current folder, with trace.txt,
// and saves the display's picture at the end of each turn n as jeu_n.png.
int joue_partie() {
  std::ifstream lab("lab.txt"), rob("robots.txt");
  // What the loaders say goes to the screen, for a test whose files are wrong.
  std::ostream& sortie = std::cout;
  const taille_labyrinthe taille = lit_taille_labyrinthe(lab, sortie);
  const nombres_robots_equipes nombres = lit_nb_robots_et_equipes(rob, sortie);
  const dimensions dims(taille.hauteur, taille.largeur, nombres.nombre_robots,
                        nombres.nombre_equipes);
  const auto labyrinthe = cree_lab(lab, dims, sortie);
  const t_tab_nombre_robots_equipe initial = lit_nb_robots_par_equipes(rob, dims, sortie);
  const auto robots = cree_tab_donnees_robots(rob, initial, *labyrinthe, sortie);
  std::ofstream("trace.txt", std::ios::binary)
      << essai::entete_attendu("trace.txt", "lab.txt", "robots.txt", essai::aujourd_hui());
  t_nom_fichier nom_trace;
  nom_trace.ecrit("trace.txt");

  acces_compteur compteur;
  moteur jeu(dims, *labyrinthe, *robots, initial, true, nom_trace, 7, compteur);
  assemblage_partie partie(jeu);
  tache_superviseur& superviseur = partie.superviseur();
  tache_statistiques statistiques(jeu);
  sync::ensemble_entrees entrees_relais;
  sync::entree<bool()> relais{entrees_relais};
  tache_affichage_graphique affichage(jeu, relais, adagraph::mode::off_screen,
                                      [&] { superviseur.display_termine(); });
  taches_jeu taches(partie, statistiques, affichage);
  // The end test comes sooner than the game's 10 s: these games are over within a few turns.
  tache_interface_utilisateur interface_utilisateur(jeu, taches, durees{.test_fin = 1500ms});

  // One watch per turn, each waiting until every robot is back at its turn call; in the last
  // turn the robots end instead, and its watch ends when the supervisor closes its entries.
  std::vector<std::thread> guets;
  std::jthread relai([&] {
    auto& synchronise = superviseur.entree_synchronise_affichage();
    auto& tours = partie.tours();
    for (std::int64_t tour = 1, fin = false; !fin; ++tour) {
      relais.accepter([&] {
        const bool reponse = synchronise.appeler();
        auto prets = std::make_shared<bool>(false);
        guets.emplace_back([&, prets] {
          tours.attendre_en_attente(static_cast<std::size_t>(dims.nombre_robots()));
          {
            std::lock_guard l(taches.m);
            *prets = true;
          }
          taches.arret.notify_all();
        });
        std::unique_lock l(taches.m);
        taches.arret.wait(l, [&] { return *prets || taches.arret_pris; });
        return reponse;
      });
      relais.accepter([&] {
        fin = synchronise.appeler();
        // The display waits in this call with the turn's pass drawn.
        affichage.graphique().save_png(("jeu_" + rejeu::nom_image(tour).string()));
        return fin;
      });
    }
  });
  partie.lancer({.interface_utilisateur = &interface_utilisateur,
                 .statistiques = &statistiques,
                 .affichage = &affichage});
  t_tab_activation_message tous;
  for (const t_message_robot genre : genres_message) tous[genre] = true;
  interface_utilisateur.initialise_options(false, false, tous);
  partie.attendre_fin();
  relai.join();
  for (std::thread& g : guets) g.join();
  return 0;
}

struct partie_essai {
  std::string nom;
  std::vector<std::string> labyrinthe;  // its lines after the size: walls, blanks, generators
  std::vector<std::string> robots;      // "x y energie force vision vitesse nom", team after team
  std::string par_equipe;               // robots of each team
  std::vector<std::string> attendus;    // texts the trace must hold
};

void PrintTo(const partie_essai& p, std::ostream* os) { *os << p.nom; }

std::string fichier(const std::string& tailles, const std::vector<std::string>& lignes) {
  std::string texte;
  for (int i = 1; i <= 8; ++i) texte += "entete " + std::to_string(i) + "\n";
  texte += tailles + "\n";
  for (const std::string& l : lignes) texte += l + "\n";
  return texte;
}

class image_rejeu : public ::testing::TestWithParam<partie_essai> {};

TEST_P(image_rejeu, chaque_image_du_rejeu_est_celle_de_la_partie_au_meme_tour) {
  const partie_essai& p = GetParam();
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", fichier(std::to_string(p.labyrinthe.size()) + " " +
                                       std::to_string(p.labyrinthe[0].size()),
                                   p.labyrinthe));
  const std::size_t nombre_equipes = (p.par_equipe.size() + 1) / 2;
  dossier.ecrit("robots.txt", fichier(std::to_string(p.robots.size()) + " " +
                                          std::to_string(nombre_equipes) + "\n" + p.par_equipe,
                                      p.robots));
  {
    auto terminal = essai::enfant_sans_echo(joue_partie, dossier.chemin());
    ASSERT_TRUE(terminal->attendre("Quel est votre choix ? ")) << terminal->ecran();
    terminal->ecrire("1\n");
    // Five levels up: 0.09 s a turn.
    terminal->ecrire("+++++");
    ASSERT_TRUE(terminal->attendre("   TAPEZ LA TOUCHE ENTER", 20s)) << terminal->ecran();
    terminal->ecrire("\n");
    ASSERT_TRUE(terminal->attendre("TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU"))
        << terminal->ecran();
    terminal->ecrire("\n");
    const auto fin = terminal->attendre_fin();
    ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << terminal->ecran();
  }
  const std::string trace = dossier.lit("trace.txt");
  ASSERT_NE(trace.find("FIN DE PARTIE"), std::string::npos);
  ASSERT_EQ(trace.find(" : NON\r\n AFFICHAGE MESSAGE"), std::string::npos) << "un genre coupe";
  for (const std::string& attendu : p.attendus)
    EXPECT_NE(trace.find(attendu), std::string::npos) << attendu << "\n" << trace;

  rejeu::options_rejeu options;
  options.fichier_trace = dossier.fichier("trace.txt");
  options.dossier_images = dossier.fichier("images");
  ASSERT_EQ(rejeu::rejoue(options), rejeu::rejeu_termine);
  // The start, then one picture per turn header, each the game's.
  std::size_t tours = 0;
  for (std::size_t i = trace.find(" NO TOUR :  "); i != std::string::npos;
       i = trace.find(" NO TOUR :  ", i + 1))
    ++tours;
  EXPECT_EQ(static_cast<std::size_t>(
                std::distance(std::filesystem::directory_iterator(dossier.fichier("images")), {})),
            tours + 1);
  std::vector<std::size_t> differentes;
  for (std::size_t n = 1; n <= tours; ++n) {
    const essai::image image_jeu =
        essai::lit_png(dossier.fichier("jeu_" + rejeu::nom_image(n).string()));
    ASSERT_FALSE(image_jeu.pixels.empty()) << n;
    if (essai::lit_png(dossier.fichier("images/" + rejeu::nom_image(n).string())) != image_jeu)
      differentes.push_back(n);
  }
  if (!differentes.empty()) {
    const auto garde = std::filesystem::temp_directory_path() / ("rejeu-" + p.nom);
    std::filesystem::create_directories(garde);
    std::filesystem::copy(dossier.chemin(), garde,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << differentes.size() << " of " << tours << " pictures differ, the first at turn "
                  << differentes.front() << "; the game and its replay are in " << garde;
  }
}

INSTANTIATE_TEST_SUITE_P(
    parties, image_rejeu,
    ::testing::Values(
        // One team: nobody fights, the game ends at the first end test. Robot 1 starts on a
        // generator and takes it at once.
        partie_essai{"une_equipe",
                     {"########", "#G     #", "#  G   #", "#    G #", "# G    #", "########"},
                     {"2 2 50 10 3 1 Seul", "6 4 50 10 4 2 Second"},
                     "2",
                     {"\"Seul    \" R1E1 en (2,2) a pris un generateur"}},
        // Two teams: the shooters of team 1, below, face north at the robots of team 2, which
        // see nothing (vision 0) and never move. Robot 3 dies on a free cell and leaves a wreck;
        // robot 4 stands on a generator, which stays where it dies unless it took it first.
        partie_essai{"deux_equipes",
                     {"#######", "#  G  #", "#     #", "#     #", "#     #", "#######"},
                     {"2 4 1000 100 5 1 Tireur", "4 4 1000 100 5 1 Tireuse", "2 2 10 1 0 1 Cible",
                      "4 2 10 1 0 1 Gener"},
                     "2 2",
                     {"\"Cible   \" R3E2 en (2,2) est mort", "\"Gener   \" R4E2 en (4,2) est mort",
                      " a tire devant lui"}},
        // Two teams again, in a larger room with generators about: the shooters then wander over
        // the wrecks and take the generators.
        partie_essai{
            "deux_equipes_et_generateurs",
            {"##########", "#   G    #", "#        #", "#  G     #", "#  G     #", "##########"},
            {"2 4 1000 100 5 2 Nord", "8 4 1000 100 5 1 Est", "2 2 10 1 0 1 Proie",
             "8 2 10 1 0 1 Autre"},
            "2 2",
            {"\"Proie   \" R3E2 en (2,2) est mort", "\"Autre   \" R4E2 en (8,2) est mort"}},
        // Two teams of six face to face across a room: they turn, walk, take generators and
        // shoot until one team is gone; with this many robots, lines often fall under the
        // header before their turn's.
        partie_essai{
            "melee",
            {"############", "#  G       #", "#        G #", "#          #", "#   G      #",
             "#       G  #", "#          #", "############"},
            {"2 2 20 10 9 1 A1", "2 3 20 10 9 2 A2", "2 4 20 10 9 1 A3", "2 5 20 10 9 2 A4",
             "2 6 20 10 9 1 A5", "2 7 20 10 9 2 A6", "11 2 20 10 9 2 B1", "11 3 20 10 9 1 B2",
             "11 4 20 10 9 2 B3", "11 5 20 10 9 1 B4", "11 6 20 10 9 2 B5", "11 7 20 10 9 1 B6"},
            "6 6",
            {" est mort", " a tire devant lui", " a ete attaque"}}),
    [](const ::testing::TestParamInfo<partie_essai>& info) { return info.param.nom; });

}  // namespace
}  // namespace tolvek
