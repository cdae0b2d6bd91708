#include "replay/rejeu.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <system_error>

#include "adagraph/kit.hpp"
#include "adagraph/kit_error.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"
#include "game/console.hpp"
#include "game/manque_de_threads.hpp"
#include "replay/deroulement.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/etat_rejeu.hpp"
#include "replay/images_rejeu.hpp"
#include "replay/joueur_rejeu.hpp"
#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {

namespace {

namespace fs = std::filesystem;

// An error already printed: the replay ends with status 1.
struct abandon {};

void erreur(std::string_view premiere, std::string_view suite = {}) {
  std::cout << " Erreur :  " << premiere << '\n';
  if (!suite.empty()) std::cout << "           " << suite << '\n';
  std::cout.flush();
  throw abandon{};
}

[[noreturn]] void erreur(const erreur_fichier_entree& e) {
  e.affiche(std::cout);
  std::cout.flush();
  throw abandon{};
}

trace_partie lit_fichier_trace(const std::string& nom) {
  fichier_entree fichier;
  try {
    fichier.ouvre(nom, "de tracage");
    return lit_trace(fichier);
  } catch (const erreur_fichier_entree& e) {
    erreur(e);
  } catch (const erreur_trace& e) {
    erreur("Le fichier de tracage est incorrect, ligne " + std::to_string(e.ligne()) + " :",
           e.raison());
  }
  throw abandon{};
}

// A relative name is the trace's neighbour first, then the current folder's file.
fs::path trouve(const std::string& nom, const std::string& fichier_trace) {
  const fs::path chemin(nom);
  if (chemin.is_absolute()) return chemin;
  std::error_code code;
  const fs::path voisin = fs::path(fichier_trace).parent_path() / chemin;
  if (fs::is_regular_file(voisin, code)) return voisin;
  return chemin;
}

void ouvre(fichier_entree& fichier, const fs::path& chemin, std::string_view quoi) {
  try {
    fichier.ouvre(chemin.string(), quoi);
  } catch (const erreur_fichier_entree& e) {
    erreur(e);
  }
}

// The maze and the robot table of the game, loaded and checked as the game loads them.
struct partie_chargee {
  std::unique_ptr<dimensions> dims;
  std::unique_ptr<t_labyrinthe> labyrinthe;
  std::unique_ptr<t_tab_donnees_robots> robots;
};

partie_chargee charge(const trace_partie& trace, const std::string& fichier_trace) {
  fichier_entree lab, rob;
  ouvre(lab, trouve(trace.nom_fichier_labyrinthe, fichier_trace), "du labyrinthe");
  ouvre(rob, trouve(trace.nom_fichier_robots, fichier_trace), "des robots");
  partie_chargee p;
  try {
    const taille_labyrinthe taille = lit_taille_labyrinthe(lab, std::cout);
    const nombres_robots_equipes nombres = lit_nb_robots_et_equipes(rob, std::cout);
    p.dims = std::make_unique<dimensions>(taille.hauteur, taille.largeur, nombres.nombre_robots,
                                          nombres.nombre_equipes);
    p.labyrinthe = cree_lab(lab, *p.dims, std::cout);
    if (!est_entoure_de_mur(*p.labyrinthe))
      erreur("Le fichier du labyrinthe est incorrect.",
             "Le labyrinthe n'est pas ferme (il n'est\n"
             "           pas completement entoure de murs) !");
    const t_tab_nombre_robots_equipe par_equipe =
        lit_nb_robots_par_equipes(rob, *p.dims, std::cout);
    p.robots = cree_tab_donnees_robots(rob, par_equipe, *p.labyrinthe, std::cout);
  } catch (const FIN_PROGRAMME&) {
    std::cout.flush();
    throw abandon{};
  } catch (const erreur_fichier_entree& e) {
    erreur(e);
  }
  return p;
}

// A maze of its own for the check, the same cells.
std::unique_ptr<t_labyrinthe> copie(t_labyrinthe& original) {
  auto c = std::make_unique<t_labyrinthe>(original.dims(), t_labyrinthe::a_remplir);
  std::copy_n(original.donnees(), original.nombre_cases(), c->donnees());
  return c;
}

// Plays every turn on a copy, so that a line the files contradict is reported before anything is
// shown or written.
void verifie(const trace_partie& trace, partie_chargee& p) {
  const std::unique_ptr<t_labyrinthe> labyrinthe = copie(*p.labyrinthe);
  etat_rejeu etat(*labyrinthe, *p.robots);
  try {
    const std::size_t nombre_pas = std::max<std::size_t>(1, trace.tours.size());
    for (std::size_t i = 0; i < nombre_pas; ++i) joue_tour(trace, i, etat);
  } catch (const erreur_trace& e) {
    erreur("La trace ne correspond pas aux fichiers de la partie, ligne " +
               std::to_string(e.ligne()) + " :",
           e.raison());
  }
}

fs::path prepare_dossier(const std::string& nom) {
  const fs::path dossier(nom);
  std::error_code code;
  if (!fs::is_directory(dossier, code)) {
    fs::create_directory(dossier, code);
    if (code || !fs::is_directory(dossier, code))
      erreur("Impossible de creer le dossier des images :", nom);
  }
  return dossier;
}

int deroule(const options_rejeu& options) {
  const trace_partie trace = lit_fichier_trace(options.fichier_trace);
  partie_chargee p = charge(trace, options.fichier_trace);
  verifie(trace, p);
  for (const std::string& l : lignes_preambule(trace)) std::cout << l << '\n';
  std::cout.flush();

  etat_rejeu etat(*p.labyrinthe, *p.robots);
  if (options.dossier_images) {
    const fs::path dossier = prepare_dossier(*options.dossier_images);
    adagraph::kit graphique(adagraph::mode::off_screen);
    dessin_rejeu dessin(graphique, *p.dims, *p.robots);
    try {
      const std::size_t n = ecrit_images(trace, etat, dessin, graphique, dossier);
      std::cout << ' ' << n << " images ecrites dans " << dossier.string() << std::endl;
    } catch (const adagraph::kit_error& e) {
      erreur("Les images ne peuvent pas etre ecrites :", e.what());
    }
    return rejeu_termine;
  }
  adagraph::kit graphique(adagraph::mode::window);
  dessin_rejeu dessin(graphique, *p.dims, *p.robots);
  joueur_rejeu joueur(trace, etat, dessin, graphique, std::cout);
  try {
    joueur.joue();
  } catch (const adagraph::kit_error& e) {
    erreur("La fenetre du rejeu ne peut pas s'ouvrir :", e.what());
  }
  return rejeu_termine;
}

// A device error or a fault of the replay itself: said, and the replay ends all the same.
int arret_sur(const std::exception& e) {
  std::cout << " Erreur :  Le rejeu s'est arrete sur une erreur :\n           " << e.what()
            << std::endl;
  return rejeu_impossible;
}

}  // namespace

int rejoue(const options_rejeu& options) {
  console::installe();
  try {
    return deroule(options);
  } catch (const abandon&) {
    return rejeu_impossible;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "Erreur :  Memoire insuffisante!" << std::endl;
    return rejeu_impossible;
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again) return arret_sur(e);
    // The window's thread could not be created: a lack of memory, as in the game, with the
    // limit of the system that was reached.
    std::cout.flush();
    std::cerr << "Erreur :  Memoire insuffisante!\n" << manque_de_threads().limite() << std::endl;
    return rejeu_impossible;
  } catch (const std::exception& e) {
    return arret_sur(e);
  }
}

}  // namespace tolvek::rejeu
