#include "serie/mode_partie.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "adagraph/display.hpp"
#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"
#include "serie/donnees_partie.hpp"
#include "serie/fichier_resultats.hpp"
#include "serie/interruption.hpp"
#include "serie/manque_de_memoire.hpp"
#include "serie/serie_parties.hpp"
#include "setup/cerveaux_equipes.hpp"

namespace tolvek::serie {

namespace {

namespace fs = std::filesystem;

constexpr int fin_normale = 0;
constexpr int fin_sur_erreur = 1;
constexpr int fin_sur_refus = 2;
constexpr int fin_sur_peripherique = 3;
constexpr int fin_incomplete = 4;

// An error already printed, and the status it ends with.
struct refus {
  int statut;
};

[[noreturn]] void refuse(int statut, const std::string& premiere, const std::string& suite = {}) {
  std::cerr << " Erreur :  " << premiere << '\n';
  if (!suite.empty()) std::cerr << "           " << suite << '\n';
  // A request that cannot be met as written is told as every other such request: with the usage.
  if (statut == fin_sur_refus) std::cerr << usage();
  throw refus{statut};
}

// Compares file identities rather than names, so another path to an input is recognised too. A
// name without an identity matches nothing.
bool est_une_entree(const std::string& nom, const std::vector<p_afficher::identite_fichier>& e) {
  const auto id = p_afficher::identite(nom);
  return id && std::find(e.begin(), e.end(), *id) != e.end();
}

// The same file, existing or not yet.
bool meme_fichier(const std::string& a, const std::string& b) {
  std::error_code erreur;
  // Equivalence needs files that exist; for a name not created yet, the resolved paths are
  // compared instead.
  if (fs::equivalent(a, b, erreur)) return true;
  return fs::weakly_canonical(a, erreur) == fs::weakly_canonical(b, erreur);
}

// The game number whose trace, in a series, is named `nom` (see nom_trace_partie), if any.
std::optional<std::int64_t> numero_de_trace(const fs::path& nom, const std::string& trace) {
  const fs::path chemin(trace);
  const std::string tete = chemin.stem().string() + "-";
  const std::string queue = chemin.extension().string();
  const std::string n = nom.filename().string();
  if (n.size() <= tete.size() + queue.size() || !n.starts_with(tete) || !n.ends_with(queue))
    return std::nullopt;
  const std::string chiffres = n.substr(tete.size(), n.size() - tete.size() - queue.size());
  if (chiffres.find_first_not_of("0123456789") != std::string::npos || chiffres[0] == '0' ||
      chiffres.size() > 18)
    return std::nullopt;
  return std::stoll(chiffres);
}

fs::path dossier_de(const fs::path& chemin) {
  return chemin.parent_path().empty() ? fs::path(".") : chemin.parent_path();
}

// The traces a series of games premiere .. derniere would write over that exist already: the
// trace's folder is listed once, so a long series costs no more than a short one.
std::vector<std::string> traces_existantes(const std::string& trace, std::int64_t premiere,
                                           std::int64_t derniere) {
  std::vector<std::string> trouvees;
  std::error_code erreur;
  // A folder that cannot be listed sets the error code and ends the loop, with no exception;
  // ne_peut_etre_cree reports a missing folder later.
  for (fs::directory_iterator it(dossier_de(trace), erreur), fin; !erreur && it != fin;
       it.increment(erreur)) {
    const auto n = numero_de_trace(it->path(), trace);
    if (n && *n >= premiere && *n <= derniere)
      trouvees.push_back(nom_trace_partie(trace, *n, true));
  }
  return trouvees;
}

// Whether the results file would be one of the traces, existing or not yet.
bool est_une_trace(const std::string& resultats, const demande_partie& d) {
  // A single game writes to the trace name as given, without a number, so the two files are
  // compared directly. In a series the number must fall in the range played: from game 5 with 3
  // games, 5 to 7.
  if (d.parties == 1) return meme_fichier(resultats, *d.trace);
  const auto n = numero_de_trace(resultats, *d.trace);
  return n && *n >= d.premiere_partie && *n < d.premiere_partie + d.parties &&
         meme_fichier(dossier_de(resultats).string(), dossier_de(*d.trace).string());
}

// Whether `nom` can be created or replaced, looked at without touching anything.
std::optional<std::string> ne_peut_etre_cree(const std::string& nom) {
  std::error_code erreur;
  const fs::path chemin(nom);
  if (fs::is_directory(chemin, erreur)) return "c'est un dossier";
  if (auto lien = p_afficher::lien_refuse(nom)) return lien;
  if (fs::exists(chemin, erreur)) {
    if (::access(nom.c_str(), W_OK) != 0) return "ecriture interdite";
    return std::nullopt;
  }
  const fs::path dossier = chemin.parent_path().empty() ? fs::path(".") : chemin.parent_path();
  if (!fs::is_directory(dossier, erreur)) return "le dossier " + dossier.string() + " n'existe pas";
  if (::access(dossier.c_str(), W_OK | X_OK) != 0)
    return "ecriture interdite dans le dossier " + dossier.string();
  return std::nullopt;
}

void verifie_longueur(const std::string& nom, const std::string& quoi) {
  if (nom.size() > t_nom_fichier::longueur)
    refuse(fin_sur_refus, "Le nom " + quoi + " depasse 80 caracteres,",
           "l'entete de la trace ne peut le contenir : " + nom);
}

// Every file to write checked against the inputs and against each other, then for being
// creatable, before anything is created.
void verifie_sorties(const demande_partie& d, const std::vector<p_afficher::identite_fichier>& e) {
  const bool serie = d.parties > 1;
  const std::int64_t derniere = d.premiere_partie + d.parties - 1;
  if (d.trace) {
    verifie_longueur(nom_trace_partie(*d.trace, derniere, serie), "de la trace");
    verifie_longueur(d.fichier_labyrinthe, "du fichier labyrinthe");
    verifie_longueur(d.fichier_robots, "du fichier des robots");
    const std::vector<std::string> traces =
        serie ? traces_existantes(*d.trace, d.premiere_partie, derniere)
              : std::vector<std::string>{*d.trace};
    // A numbered name is made only from the name of a regular file: a device (/dev/full), a
    // folder or a link (/dev/stdout) would give names nobody meant (/dev/full-1, ...).
    std::error_code erreur;
    const auto genre = fs::symlink_status(*d.trace, erreur).type();
    if (serie && genre != fs::file_type::not_found && genre != fs::file_type::regular)
      refuse(fin_sur_refus, "Le fichier de trace " + *d.trace + " n'est pas un fichier ordinaire,",
             "une serie ne peut pas numeroter ses traces d'apres lui");
    for (const std::string& t : traces)
      if (est_une_entree(t, e))
        refuse(fin_sur_refus, "Le fichier de trace " + t + " est un fichier d'entree");
    // Every trace of the series that exists already is looked at now, not when its game comes.
    for (const std::string& t : traces)
      if (const auto raison = ne_peut_etre_cree(t))
        refuse(fin_sur_erreur, "Impossible de creer le fichier de trace " + t, *raison);
    if (d.resultats && est_une_trace(*d.resultats, d))
      refuse(fin_sur_refus,
             "Le fichier de resultats " + *d.resultats + " est aussi un fichier de trace");
  }
  if (d.resultats && est_une_entree(*d.resultats, e))
    refuse(fin_sur_refus, "Le fichier de resultats " + *d.resultats + " est un fichier d'entree");
  if (d.resultats)
    if (const auto raison = ne_peut_etre_cree(*d.resultats))
      refuse(fin_sur_erreur, "Impossible de creer le fichier de resultats " + *d.resultats,
             *raison);
  if (d.trace) {
    const std::string premiere = nom_trace_partie(*d.trace, d.premiere_partie, serie);
    if (const auto raison = ne_peut_etre_cree(premiere))
      refuse(fin_sur_erreur, "Impossible de creer le fichier de trace " + premiere, *raison);
  }
}

std::uint64_t graine_de_la_serie() {
  std::random_device source;
  const auto horloge =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The shift binds tighter than the exclusive or: one draw fills the high 32 bits, the other the
  // low ones. The clock is mixed in so that the seed does not rest on random_device alone.
  return (static_cast<std::uint64_t>(source()) << 32 ^ source()) ^ horloge;
}

// The scripts read and tried, then their teams checked against the robots file, before
// anything is created.
cerveaux_charges charge_les_cerveaux(const demande_partie& d, std::int32_t nombre_equipes) {
  std::vector<choix_cerveau> choix;
  for (const auto& c : d.cerveaux.equipes)
    choix.push_back({.equipe = c.equipe, .fichier = c.fichier});
  cerveaux_charges charges;
  try {
    charges = charge_cerveaux(choix, d.cerveaux.budget.value_or(budget_cerveau_defaut));
  } catch (const erreur_cerveau& e) {
    refuse(fin_sur_erreur, titre_cerveau_refuse, e.what());
  }
  if (const auto refus = charges.equipe_inconnue(nombre_equipes)) refuse(fin_sur_refus, *refus);
  return charges;
}

int joue(const demande_partie& d) {
  const donnees_partie donnees = charge_donnees(d.fichier_labyrinthe, d.fichier_robots, std::cerr);
  const cerveaux_charges cerveaux = charge_les_cerveaux(d, donnees.dims->nombre_equipes());
  std::vector<p_afficher::identite_fichier> entrees;
  for (const std::string& nom : {d.fichier_labyrinthe, d.fichier_robots})
    if (const auto id = p_afficher::identite(nom)) entrees.push_back(*id);
  verifie_sorties(d, entrees);
  // A standard output found closed: nobody would see a game, so none is played and nothing is
  // created, as the interactive program asks nothing more.
  if (sortie_console::en_echec()) return fin_sur_peripherique;

  reglages_serie reglages;
  reglages_partie& partie = reglages.partie;
  partie.nom_labyrinthe.ecrit(d.fichier_labyrinthe);
  partie.nom_robots.ecrit(d.fichier_robots);
  partie.entrees = entrees;
  partie.messages = d.messages;
  partie.statistiques = d.statistiques;
  partie.fenetre = !d.sans_fenetre && d.parties == 1 && adagraph::display_named();
  partie.duree_tour =
      std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(d.duree_tour));
  partie.tours = d.tours;
  partie.cerveaux = cerveaux.pour_la_partie(donnees.dims->nombre_equipes(), true);
  partie.bloc_cerveaux = cerveaux.pour_la_trace();
  if (!cerveaux.equipes.empty())
    for (std::int32_t e = 1; e <= donnees.dims->nombre_equipes(); ++e)
      partie.noms_cerveaux.push_back(cerveaux.nom_cerveau(e));
  reglages.trace = d.trace;
  reglages.parties = d.parties;
  reglages.parallele = d.parallele;
  reglages.premiere = d.premiere_partie;
  reglages.graine = d.reproduire.graine.value_or(graine_de_la_serie());
  reglages.derivee = d.parties > 1 || d.morceau;
  partie.ordre_fixe = d.reproduire.ordre_fixe;

  std::unique_ptr<fichier_resultats> resultats;
  if (d.resultats) {
    try {
      resultats = std::make_unique<fichier_resultats>(*d.resultats, entrees,
                                                      d.entete.value_or(d.premiere_partie == 1));
    } catch (const p_afficher::erreur_fichier& e) {
      refuse(fin_sur_erreur, "Impossible de creer le fichier de resultats " + *d.resultats,
             e.what());
    }
  }

  interruption signal_interruption;
  serie_parties serie(donnees, reglages, resultats.get(), signal_interruption.demandee(),
                      std::cerr);
  const compte_rendu fin = serie.joue();
  if (d.parties > 1) {
    p_afficher::zone_reservee zone;
    std::cerr << serie.bilan().texte() << std::flush;
  }
  bool erreur = fin.erreur;
  bool complets = fin.resultats_complets;
  if (resultats) {
    const bool deja_dit = resultats->a_echoue();
    try {
      resultats->ferme();
    } catch (const p_afficher::erreur_fichier& e) {
      // A write that failed during the series was said then; a failure of the close is new.
      if (!deja_dit) {
        std::cerr << " Erreur :  Impossible d'ecrire le fichier de resultats " << *d.resultats
                  << "\n           " << e.what() << '\n';
        complets = false;
      }
    }
  }
  if (erreur) return fin_sur_erreur;
  if (sortie_console::en_echec()) return fin_sur_peripherique;
  if (fin.interrompue) return 128 + signal_interruption.signal();
  // The games were played, but a file they wrote lacks some of them.
  if (!fin.traces_completes || !complets) return fin_incomplete;
  return fin_normale;
}

void dit_panne_peripherique() {
  std::cerr << " Erreur :  Le programme ne peut se terminer correctement du a\n"
               "           des problemes avec votre peripherique de stockage.\n";
}

}  // namespace

int joue_sans_question(const demande_partie& demande) {
  // Every write to the console goes through it, so a failed one is seen wherever it happens; a
  // closed standard output is taken by /dev/null before any file can get its number.
  sortie_console::suivi suivi_console(std::cout, STDOUT_FILENO);
  try {
    const int statut = joue(demande);
    // The games saw the console fail and ended in order; the error output may still be seen.
    if (statut == fin_sur_peripherique) dit_panne_peripherique();
    return statut;
  } catch (const refus& r) {
    return r.statut;
  } catch (const FIN_PROGRAMME&) {
    return fin_sur_erreur;
  } catch (const erreur_fichier_entree& e) {
    // An input file that could not be read to its end: told like its format errors.
    e.affiche(std::cerr);
    return fin_sur_erreur;
  } catch (const std::ios_base::failure&) {
    dit_panne_peripherique();
    return fin_sur_erreur;
  } catch (const std::bad_alloc& e) {
    std::cout.flush();
    std::cerr << texte_manque_de_memoire(e) << std::flush;
    return fin_sur_erreur;
  }
}

}  // namespace tolvek::serie
