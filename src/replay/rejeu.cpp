#include "replay/rejeu.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <system_error>

#include "adagraph/kit.hpp"
#include "adagraph/kit_error.hpp"
#include "formats/chargeur_labyrinthe.hpp"
#include "formats/chargeur_robots.hpp"
#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"
#include "game/console.hpp"
#include "game/manque_de_threads.hpp"
#include "replay/animation_rejeu.hpp"
#include "replay/bilan_rejeu.hpp"
#include "replay/chaine_images.hpp"
#include "replay/deroulement.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/etat_rejeu.hpp"
#include "replay/images_rejeu.hpp"
#include "replay/joueur_rejeu.hpp"
#include "replay/page_html.hpp"
#include "replay/tours_partie.hpp"

namespace tolvek::rejeu {

namespace {

namespace fs = std::filesystem;

// An error already printed: the replay ends with this status.
struct abandon {
  int code = rejeu_impossible;
};

[[noreturn]] void erreur(std::ostream& sortie, std::string_view premiere,
                         std::string_view suite = {}, int code = rejeu_impossible) {
  std::cout.flush();
  sortie << " Erreur :  " << premiere << '\n';
  if (!suite.empty()) sortie << "           " << suite << '\n';
  sortie.flush();
  throw abandon{code};
}

[[noreturn]] void erreur(std::string_view premiere, std::string_view suite = {},
                         int code = rejeu_impossible) {
  erreur(std::cerr, premiere, suite, code);
}

[[noreturn]] void erreur(const erreur_fichier_entree& e, std::ostream& sortie = std::cerr) {
  std::cout.flush();
  e.affiche(sortie);
  sortie.flush();
  throw abandon{};
}

[[noreturn]] void trace_incorrecte(const erreur_trace& e) {
  erreur("Le fichier de tracage est incorrect, ligne " + std::to_string(e.ligne()) + " :",
         e.raison());
}

// The base name of a header's name, whichever machine's separators it uses.
std::string nom_de_base(const std::string& nom) {
  const std::size_t separateur = nom.find_last_of("/\\");
  return separateur == std::string::npos ? nom : nom.substr(separateur + 1);
}

// The file a header names: as named (a relative name beside the trace, then in the current
// folder), else the file of its base name beside the trace. The first place when none exists,
// for the message.
fs::path trouve(const std::string& nom, const std::string& fichier_trace) {
  const fs::path chemin(nom);
  const fs::path dossier_trace = fs::path(fichier_trace).parent_path();
  std::vector<fs::path> places;
  if (chemin.is_absolute()) {
    places.push_back(chemin);
  } else {
    places.push_back(dossier_trace / chemin);
    places.push_back(chemin);
  }
  const std::string base = nom_de_base(nom);
  if (!base.empty()) places.push_back(dossier_trace / base);
  std::error_code code;
  for (const fs::path& p : places)
    if (fs::is_regular_file(p, code)) return p;
  return places.front();
}

void ouvre(fichier_entree& fichier, const fs::path& chemin, std::string_view quoi,
           std::ostream& sortie = std::cerr) {
  try {
    fichier.ouvre(chemin.string(), quoi);
  } catch (const erreur_fichier_entree& e) {
    erreur(e, sortie);
  }
}

// The maze and the robot table of the game, loaded and checked as the game loads them.
struct partie_chargee {
  std::unique_ptr<dimensions> dims;
  std::unique_ptr<t_labyrinthe> labyrinthe;
  std::unique_ptr<t_tab_donnees_robots> robots;
};

partie_chargee charge(const apercu_trace& apercu, const options_rejeu& options,
                      std::ostream& sortie) {
  fichier_entree lab, rob;
  ouvre(lab,
        options.labyrinthe ? fs::path(*options.labyrinthe)
                           : trouve(apercu.nom_fichier_labyrinthe, options.fichier_trace),
        "du labyrinthe", sortie);
  ouvre(rob,
        options.robots ? fs::path(*options.robots)
                       : trouve(apercu.nom_fichier_robots, options.fichier_trace),
        "des robots", sortie);
  partie_chargee p;
  try {
    const taille_labyrinthe taille = lit_taille_labyrinthe(lab, sortie);
    const nombres_robots_equipes nombres = lit_nb_robots_et_equipes(rob, sortie);
    p.dims = std::make_unique<dimensions>(taille.hauteur, taille.largeur, nombres.nombre_robots,
                                          nombres.nombre_equipes);
    p.labyrinthe = cree_lab(lab, *p.dims, sortie);
    if (!est_entoure_de_mur(*p.labyrinthe))
      erreur(sortie, "Le fichier du labyrinthe est incorrect.",
             "Le labyrinthe n'est pas ferme (il n'est\n"
             "           pas completement entoure de murs) !");
    const t_tab_nombre_robots_equipe par_equipe = lit_nb_robots_par_equipes(rob, *p.dims, sortie);
    p.robots = cree_tab_donnees_robots(rob, par_equipe, *p.labyrinthe, sortie);
  } catch (const FIN_PROGRAMME&) {
    sortie.flush();
    throw abandon{};
  } catch (const erreur_fichier_entree& e) {
    erreur(e, sortie);
  }
  return p;
}

// The files of the game. When the trace is not in the format all the way, its error is what is
// said if they cannot be loaded: a line the files contradict before it would be said first.
partie_chargee charge(const apercu_trace& apercu, const options_rejeu& options) {
  if (!apercu.erreur_format) return charge(apercu, options, std::cerr);
  std::ostringstream tue;
  try {
    return charge(apercu, options, tue);
  } catch (const abandon&) {
    trace_incorrecte(*apercu.erreur_format);
  }
}

// Every turn played and checked, the robots' decisions included, before anything is shown or
// written: every mode refuses what --verifier refuses, at the same line.
std::unique_ptr<partie_rejouee> verifie(fichier_entree& fichier, const apercu_trace& apercu,
                                        partie_chargee& p) {
  try {
    return std::make_unique<partie_rejouee>(
        fichier, apercu, *p.labyrinthe, *p.robots,
        regle_de_decision{.verifiee = true, .equipes_sans_regle = {}});
  } catch (const contradiction_trace& e) {
    erreur("La trace ne correspond pas aux fichiers de la partie, ligne " +
               std::to_string(e.ligne()) + " :",
           e.raison());
  } catch (const erreur_trace& e) {
    trace_incorrecte(e);
  }
}

// The turns asked for, checked against the trace's.
struct bornes {
  std::int64_t depuis = 0;
  std::int64_t jusqu_a = 0;
};

bornes bornes_de(const options_rejeu& options, std::int64_t dernier) {
  const auto verifie_tour = [&](const char* option, std::int64_t n) {
    if (n > dernier)
      erreur("L'option " + std::string(option) + " donne le tour " + std::to_string(n) +
                 ", la trace s'arrete au tour " + std::to_string(dernier),
             {}, rejeu_mal_demande);
  };
  bornes b{options.depuis.value_or(0), options.jusqu_a.value_or(dernier)};
  if (options.depuis) verifie_tour("--depuis", b.depuis);
  if (options.jusqu_a) verifie_tour("--jusqu-a", b.jusqu_a);
  if (b.depuis > b.jusqu_a)
    erreur("L'option --depuis donne un tour apres celui de --jusqu-a", {}, rejeu_mal_demande);
  return b;
}

// The folder of pictures, made when missing; pictures of an earlier replay are refused, or
// removed with --ecraser.
fs::path prepare_dossier(const std::string& nom, bool ecraser) {
  const fs::path dossier(nom);
  std::error_code code;
  if (!fs::is_directory(dossier, code)) {
    fs::create_directory(dossier, code);
    if (code || !fs::is_directory(dossier, code))
      erreur("Impossible de creer le dossier des images :", nom);
    return dossier;
  }
  std::vector<fs::path> anciennes;
  for (fs::directory_iterator i(dossier, code), fin; !code && i != fin; i.increment(code))
    if (est_nom_image(i->path().filename())) anciennes.push_back(i->path());
  if (code) erreur("Le dossier des images ne peut pas etre lu :", nom + " : " + code.message());
  if (anciennes.empty()) return dossier;
  if (!ecraser)
    erreur("Le dossier des images contient deja des images tour_*.png :",
           nom + " (--ecraser les remplace)");
  // Everything is looked at before anything is removed, so a refusal leaves the folder whole.
  const auto ne_peut_effacer = [&](const fs::path& p, const std::string& raison) {
    erreur("Les anciennes images ne peuvent pas etre effacees :",
           p.filename().string() + " : " + raison);
  };
  if (::access(dossier.c_str(), W_OK | X_OK) != 0)
    ne_peut_effacer(anciennes.front(), std::strerror(errno));
  for (const fs::path& p : anciennes)
    if (fs::symlink_status(p, code).type() == fs::file_type::directory)
      ne_peut_effacer(p, "c'est un dossier");
  for (const fs::path& p : anciennes)
    if (!fs::remove(p, code) && code) ne_peut_effacer(p, code.message());
  return dossier;
}

// The preamble but the end of a trace cut short, which is told with the end of the replay;
// whether it was there.
bool affiche_preambule(const partie_rejouee& partie) {
  const std::string coupee = ligne_non_terminee(partie.nombre_tours());
  bool finie = true;
  for (const std::string& l : partie.lignes_preambule()) {
    if (l == coupee)
      finie = false;
    else
      std::cout << l << '\n';
  }
  std::cout.flush();
  return finie;
}

// The final ranking's turn of each robot's destruction, by robot number (0 alive); empty when
// the ranking does not list every robot.
std::vector<naturel> tours_de_destruction(const apercu_trace& apercu, std::int32_t robots) {
  if (!apercu.classement || !apercu.classement->robots_complets) return {};
  std::vector<naturel> tours(static_cast<std::size_t>(robots) + 1, 0);
  for (const format_trace::rang_robot& r : apercu.classement->robots)
    if (r.numero >= 1 && r.numero <= robots)
      tours[static_cast<std::size_t>(r.numero)] = r.duree_de_vie;
  return tours;
}

int deroule(const options_rejeu& options) {
  fichier_entree fichier;
  ouvre(fichier, options.fichier_trace, "de tracage");
  apercu_trace apercu;
  try {
    apercu = lit_apercu(fichier);
  } catch (const erreur_trace& e) {
    trace_incorrecte(e);
  }
  const bornes b = options.verifier ? bornes{} : bornes_de(options, apercu.nombre_tours);
  partie_chargee p = charge(apercu, options);
  const std::unique_ptr<partie_rejouee> partie = verifie(fichier, apercu, p);
  if (options.verifier) {
    std::cout.flush();
    std::cerr << ' ' << partie->nombre_tours() << " tours, " << partie->lignes_verifiees()
              << " lignes, " << partie->decisions_verifiees() << " decisions verifiees"
              << std::endl;
    return rejeu_termine;
  }
  partie->montre_lignes_robots(!options.silencieux);
  const bool finie = affiche_preambule(*partie);
  const bilan_rejeu bilan = bilan_de(apercu, finie, b.jusqu_a);
  tours_partie tours(*partie, bilan.classement.size());

  if (options.dossier_images) {
    const fs::path dossier = prepare_dossier(*options.dossier_images, options.ecraser);
    adagraph::kit graphique(adagraph::mode::off_screen);
    dessin_rejeu dessin(graphique, *p.dims, *p.robots);
    try {
      const std::size_t n = ecrit_images(
          tours, dessin, graphique, dossier,
          {.depuis = b.depuis, .jusqu_a = b.jusqu_a, .pas = options.pas}, nombre_cpu());
      std::cout << bilan.conclusion << '\n'
                << ' ' << n << " images ecrites dans " << dossier.string() << std::endl;
    } catch (const erreur_ecriture& e) {
      erreur("Les images ne peuvent pas etre ecrites :", e.what());
    } catch (const adagraph::kit_error& e) {
      erreur("Les images ne peuvent pas etre ecrites :", e.what());
    }
    return rejeu_termine;
  }
  if (options.animation) {
    adagraph::kit graphique(adagraph::mode::off_screen);
    dessin_rejeu dessin(graphique, *p.dims, *p.robots);
    try {
      const std::size_t n = ecrit_animation(
          tours, dessin, graphique, *options.animation,
          {.depuis = b.depuis, .jusqu_a = b.jusqu_a, .pas = options.pas}, options.vitesse);
      std::cout << bilan.conclusion << '\n'
                << ' ' << n << " images dans l'animation " << *options.animation << std::endl;
    } catch (const erreur_ecriture& e) {
      erreur("L'animation ne peut pas etre ecrite :", e.what());
    } catch (const adagraph::kit_error& e) {
      erreur("L'animation ne peut pas etre ecrite :", e.what());
    }
    return rejeu_termine;
  }
  if (options.page) {
    if (!page_permise(*options.page, options.ecraser))
      erreur("Le fichier de la page existe deja :", *options.page + " (--ecraser le remplace)");
    adagraph::kit graphique(adagraph::mode::off_screen);
    try {
      const std::uintmax_t octets =
          ecrit_page(tours, graphique, *p.dims, *p.labyrinthe, *p.robots, *options.page,
                     {.depuis = b.depuis,
                      .jusqu_a = b.jusqu_a,
                      .vitesse = options.vitesse,
                      .ecraser = options.ecraser,
                      .titre = fs::path(options.fichier_trace).filename().string(),
                      .conclusion = bilan.conclusion,
                      .destruction = tours_de_destruction(apercu, p.dims->nombre_robots())});
      std::cout << bilan.conclusion << '\n'
                << " Page ecrite : " << *options.page << " (" << octets << " octets)" << std::endl;
    } catch (const erreur_ecriture& e) {
      erreur("La page ne peut pas etre ecrite :", e.what());
    } catch (const adagraph::kit_error& e) {
      erreur("La page ne peut pas etre ecrite :", e.what());
    }
    return rejeu_termine;
  }
  // A maze larger than the screen is shown scaled down: a replay is watched whatever its size.
  adagraph::kit graphique(adagraph::mode::fitted_window);
  dessin_rejeu dessin(graphique, *p.dims, *p.robots);
  joueur_rejeu joueur(tours, bilan, dessin, graphique, *p.dims, std::cout,
                      {.depuis = b.depuis, .jusqu_a = b.jusqu_a, .vitesse = options.vitesse});
  try {
    joueur.joue();
  } catch (const adagraph::kit_error& e) {
    erreur("La fenetre du rejeu ne peut pas s'ouvrir :", e.what());
  }
  return rejeu_termine;
}

// A device error or a fault of the replay itself: said, and the replay ends all the same.
int arret_sur(const std::exception& e) {
  std::cout.flush();
  std::cerr << " Erreur :  Le rejeu s'est arrete sur une erreur :\n           " << e.what()
            << std::endl;
  return rejeu_impossible;
}

}  // namespace

int rejoue(const options_rejeu& options) {
  console::installe();
  try {
    return deroule(options);
  } catch (const abandon& a) {
    return a.code;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "Erreur :  Memoire insuffisante!" << std::endl;
    return rejeu_impossible;
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::resource_unavailable_try_again) return arret_sur(e);
    // A thread (the window's, a picture worker) could not be created: a lack of memory, as in
    // the game, with the limit of the system that was reached.
    std::cout.flush();
    std::cerr << "Erreur :  Memoire insuffisante!\n" << manque_de_threads().limite() << std::endl;
    return rejeu_impossible;
  } catch (const std::exception& e) {
    return arret_sur(e);
  }
}

}  // namespace tolvek::rejeu
