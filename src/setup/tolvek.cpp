#include "setup/tolvek.hpp"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <new>

#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"
#include "game/console.hpp"
#include "game/jeu.hpp"
#include "game/manque_de_threads.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"
#include "setup/dialogues.hpp"
#include "setup/options_execution.hpp"
#include "setup/partie.hpp"

namespace tolvek {

namespace {

// Exit statuses.
constexpr int fin_normale = 0;
constexpr int fin_sur_erreur = 1;
constexpr int fin_de_l_entree = 2;
// A file or the console failed during the set-up, or the console's output during the game.
constexpr int fin_sur_peripherique = 3;
// The game ended, but its trace is incomplete: a write to it failed during the game.
constexpr int fin_trace_incomplete = 4;

// A fault of the command line found once the files are read.
constexpr int fin_sur_usage = 2;

// The team numbers of --cerveau against the robots file: refused like a file error, with the
// command line's status.
struct equipe_de_cerveau_inconnue {};

// The variables of the main program: the three files and their names.
struct fichiers_du_programme {
  fichier_entree fichier_labyrinthe;
  fichier_entree fichier_robots;
  p_afficher::fichier_texte fichier_tracage;
  t_nom_fichier nom_fichier_labyrinthe;
  t_nom_fichier nom_fichier_robots;
  t_nom_fichier nom_fichier_tracage;
  cerveaux_charges cerveaux;
};

// Step 9: the game types exist from here on, and so do the maze and the robot table. Returns
// false when the game's trace is incomplete.
bool instancie_jeu(fichiers_du_programme& f, const taille_labyrinthe& taille,
                   const nombres_robots_equipes& nombres, bool active_tracage,
                   const reproduction& reproduire) {
  const dimensions dims(taille.hauteur, taille.largeur, nombres.nombre_robots,
                        nombres.nombre_equipes);
  // Declared in this order so that, on every way out, the maze is released before the robot
  // table.
  std::unique_ptr<t_tab_donnees_robots> pt_tab_donnees_robots;
  std::unique_ptr<t_labyrinthe> pt_labyrinthe;
  try {
    pt_labyrinthe = cree_lab(f.fichier_labyrinthe, dims, std::cout);
    if (!est_entoure_de_mur(*pt_labyrinthe)) {
      std::cout << " Erreur :  Le fichier du labyrinthe est incorrect.\n"
                   "           Le labyrinthe n'est pas ferme (il n'est\n"
                   "           pas completement entoure de murs) !\n";
      throw FIN_PROGRAMME();
    }
    const t_tab_nombre_robots_equipe nombre_robots_initial =
        lit_nb_robots_par_equipes(f.fichier_robots, dims, std::cout);
    pt_tab_donnees_robots =
        cree_tab_donnees_robots(f.fichier_robots, nombre_robots_initial, *pt_labyrinthe, std::cout);
    f.fichier_labyrinthe.close();
    f.fichier_robots.close();
    const options_execution options = saisie_options_execution();
    return partie(dims, *pt_labyrinthe, *pt_tab_donnees_robots, nombre_robots_initial,
                  {.active_tracage = active_tracage,
                   .nom_fichier_tracage = f.nom_fichier_tracage,
                   .active_statistique = options.active_statistique,
                   .active_debug = options.active_debug,
                   .filtre_messages = options.filtre_messages,
                   .cerveaux = f.cerveaux.pour_la_partie(dims.nombre_equipes(), false),
                   .reproduire = reproduire});
  } catch (const std::bad_alloc& e) {
    p_afficher::put_line_erreur_a_part("Erreur :  Memoire insuffisante!");
    // A thread the system refused: which of its limits was reached.
    if (const auto* t = dynamic_cast<const manque_de_threads*>(&e); t && !t->limite().empty())
      std::cerr << t->limite() << std::endl;
    throw FIN_PROGRAMME();
  }
}

bool deroule(fichiers_du_programme& f, const reproduction& reproduire) {
  presentation();
  banniere_saisie_fichiers();
  ouvre_fichier_labyrinthe(f.fichier_labyrinthe, f.nom_fichier_labyrinthe);
  ouvre_fichier_robots(f.fichier_robots, f.nom_fichier_robots, f.fichier_labyrinthe);
  const bool active_tracage = saisie_choix_tracage();
  if (active_tracage)
    cree_fichier_trace(f.fichier_tracage, f.nom_fichier_tracage, f.nom_fichier_labyrinthe,
                       f.nom_fichier_robots, f.cerveaux.pour_la_trace());
  const taille_labyrinthe taille = lit_taille_labyrinthe(f.fichier_labyrinthe, std::cout);
  const nombres_robots_equipes nombres = lit_nb_robots_et_equipes(f.fichier_robots, std::cout);
  if (const auto refus = f.cerveaux.equipe_inconnue(nombres.nombre_equipes)) {
    std::cout << " Erreur :  " << *refus << '\n';
    throw equipe_de_cerveau_inconnue{};
  }
  return instancie_jeu(f, taille, nombres, active_tracage, reproduire);
}

// Closes what is still open. A trace file still open has an unfinished header and goes; one
// whose header was completed is already closed and stays.
void ferme_fichiers(fichiers_du_programme& f) {
  if (f.fichier_labyrinthe.is_open()) f.fichier_labyrinthe.close();
  if (f.fichier_robots.is_open()) f.fichier_robots.close();
  if (f.fichier_tracage.est_ouvert()) {
    const std::string nom = f.fichier_tracage.nom();
    try {
      p_afficher::close(f.fichier_tracage);
    } catch (const p_afficher::erreur_fichier&) {
      // It is deleted anyway.
    }
    std::error_code erreur;
    // Only a file of our own making is deleted, never a device the name happened to point to,
    // nor an input file the name has come to designate.
    const auto est_une_entree = [&](const t_nom_fichier& entree) {
      std::error_code ignore;
      return std::filesystem::equivalent(nom, entree.nom(), ignore);
    };
    if (std::filesystem::is_regular_file(nom, erreur) &&
        !est_une_entree(f.nom_fichier_labyrinthe) && !est_une_entree(f.nom_fichier_robots))
      std::filesystem::remove(nom, erreur);
  }
}

void attend_entree() {
  std::cout << " Appuyez sur la touche ENTER pour quitter le jeu" << std::endl;
  try {
    console::saute_ligne();
  } catch (const console::fin_entree&) {
    // Nobody left to press ENTER.
  } catch (const sortie_console::erreur_ecriture&) {
    // Nobody sees the question.
  }
}

// A read or write of a file or of the console that failed. Once the console's output is gone the
// message goes to the error output, where it may still be seen.
int termine_sur_peripherique(fichiers_du_programme& f) {
  (sortie_console::en_echec() ? std::cerr : std::cout)
      << " Erreur :  Le programme ne peut se terminer correctement du a\n"
         "           des problemes avec votre peripherique de stockage.\n"
         "\n";
  ferme_fichiers(f);
  attend_entree();
  return fin_sur_peripherique;
}

// The end after an error reported on the console, unless the console's output failed meanwhile:
// then the report never reached anyone, and the device failure is what is told.
int termine_apres_erreur(fichiers_du_programme& f, int statut) {
  if (!sortie_console::en_echec()) {
    ferme_fichiers(f);
    attend_entree();
    if (!sortie_console::en_echec()) return statut;
  }
  return termine_sur_peripherique(f);
}

}  // namespace

int programme_principal(const std::vector<choix_cerveau>& cerveaux, std::int64_t budget_cerveau,
                        const reproduction& reproduire) {
  fichiers_du_programme f;
  try {
    f.cerveaux = charge_cerveaux(cerveaux, budget_cerveau);
  } catch (const erreur_cerveau& e) {
    std::cerr << " Erreur :  " << titre_cerveau_refuse << "\n           " << e.what() << '\n';
    return fin_sur_erreur;
  }
  console::installe();
  // Every write to the console goes through it, so a failed one is seen wherever it happens.
  sortie_console::suivi suivi_console(std::cout, STDOUT_FILENO);
  try {
    const bool trace_complete = deroule(f, reproduire);
    // The console's output failed during the game: each thread that met it has said so, and the
    // game has ended in order, its trace whole unless a write to it failed too.
    if (sortie_console::en_echec()) return fin_sur_peripherique;
    return trace_complete ? fin_normale : fin_trace_incomplete;
  } catch (const FIN_PROGRAMME&) {
    return termine_apres_erreur(f, fin_sur_erreur);
  } catch (const equipe_de_cerveau_inconnue&) {
    return termine_apres_erreur(f, fin_sur_usage);
  } catch (const erreur_fichier_entree& e) {
    // An input file that could not be read to its end: reported like its format errors.
    e.affiche(std::cout);
    return termine_apres_erreur(f, fin_sur_erreur);
  } catch (const console::fin_entree&) {
    // The question being asked stays without its answer: end its line first.
    std::cout << '\n';
    return termine_apres_erreur(f, fin_de_l_entree);
  } catch (const std::ios_base::failure&) {
    return termine_sur_peripherique(f);
  } catch (const p_afficher::erreur_fichier&) {
    return termine_sur_peripherique(f);
  } catch (const sortie_console::erreur_ecriture&) {
    return termine_sur_peripherique(f);
  }
}

}  // namespace tolvek
