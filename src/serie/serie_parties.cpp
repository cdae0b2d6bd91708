/*
 * Plays a numbered series of games on a small pool of threads and gathers one report. joue starts
 * the players; each loops in joue_les_parties, taking the next rank from an atomic counter, and
 * joue_une turns that rank into a game's number, seed, trace name and title. Each result comes
 * back through rapporte, which updates the counts, the summary and the results file under m_. Two
 * flags keep further games from starting: arret_, set here after a failure, and interruption_,
 * owned by the caller.
 */
#include "serie/serie_parties.hpp"

#include <filesystem>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "game/manque_de_threads.hpp"
#include "game/p_afficher.hpp"
#include "game/sortie_console.hpp"
#include "serie/manque_de_memoire.hpp"
#include "serie/repartition_processeurs.hpp"

namespace tolvek::serie {

namespace {

// With scripts, each team is named with its brain.
std::vector<std::string> noms_equipes(const donnees_partie& donnees, const reglages_partie& r) {
  std::vector<std::string> noms;
  for (std::int32_t e = 1; e <= donnees.dims->nombre_equipes(); ++e) {
    // Names go by position: team 2 takes noms_cerveaux[1], and a team beyond the end of the list
    // keeps its bare name.
    const auto i = static_cast<std::size_t>(e - 1);
    noms.push_back(nom_equipe(e) +
                   (i < r.noms_cerveaux.size() ? " (" + r.noms_cerveaux[i] + ")" : std::string()));
  }
  return noms;
}

// For finished games only: rapporte returns on an interruption before calling it, so the last line
// can stand for the turn limit alone.
std::string issue(const resultat_partie& r) {
  if (const auto vainqueur = r.vainqueur())
    return "gagnee par " + r.equipes.at(static_cast<std::size_t>(*vainqueur - 1)).nom;
  if (r.cause == cause_fin::equipe_seule) return "aucune equipe restante";
  return "limite de tours, sans vainqueur";
}

}  // namespace

std::string nom_trace_partie(const std::string& nom, std::int64_t numero, bool serie) {
  if (!serie) return nom;
  const std::filesystem::path chemin(nom);
  std::filesystem::path numerote = chemin;
  // replace_filename keeps the folder, and only the last extension is split off: out/a.b.txt for
  // game 7 gives out/a.b-7.txt.
  numerote.replace_filename(chemin.stem().string() + "-" + std::to_string(numero) +
                            chemin.extension().string());
  return numerote.string();
}

std::uint64_t graine_partie(std::uint64_t graine_serie, std::int64_t numero) {
  // splitmix64: neighbouring inputs give unrelated outputs.
  std::uint64_t z = graine_serie + static_cast<std::uint64_t>(numero) * 0x9e3779b97f4a7c15ULL;
  // Unsigned arithmetic wraps, and each step (xor-shift, odd multiplier) can be undone, so two
  // numbers in one series never share a seed.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t graine_de_la_partie(const reglages_serie& reglages, std::int64_t numero) {
  return reglages.derivee ? graine_partie(reglages.graine, numero) : reglages.graine;
}

serie_parties::serie_parties(const donnees_partie& donnees, const reglages_serie& reglages,
                             fichier_resultats* resultats, const std::atomic<bool>& interruption,
                             std::ostream& progression)
    : donnees_(donnees),
      reglages_(reglages),
      resultats_(resultats),
      interruption_(interruption),
      progression_(progression),
      bilan_(noms_equipes(donnees, reglages.partie), !reglages.partie.noms_cerveaux.empty()) {}

// For one call per object: nothing sets prochaine_, arret_ or the counts back.
compte_rendu serie_parties::joue() {
  // No more players than games: 8 asked for with 3 games gives 3 threads.
  const std::int64_t fils = std::min(reglages_.parallele, reglages_.parties);
  std::vector<std::jthread> joueurs;
  try {
    const std::vector<int> permis =
        reglages_.repartir_processeurs ? processeurs_permis() : std::vector<int>{};
    for (std::int64_t i = 0; i < fils; ++i)
      joueurs.emplace_back([this, t = tranche(permis, fils, i)] { joue_les_parties(t); });
  } catch (const std::system_error&) {
    // The games go on with the players there are; with none, the shortage is the caller's, with
    // the limit reached.
    if (joueurs.empty()) throw manque_de_threads();
  }
  // The destructors would join too, but only after the return value had been copied, with games
  // still running.
  for (std::jthread& j : joueurs) j.join();
  std::lock_guard v(m_);
  // A signal that comes once the last game is finished cuts nothing short: 10 of 10 is not
  // interrupted, 9 of 10 is.
  compte_rendu_.interrompue = interruption_.load() && compte_rendu_.terminees < reglages_.parties;
  return compte_rendu_;
}

void serie_parties::joue_les_parties(const std::vector<int>& processeurs) {
  if (!processeurs.empty()) restreint_le_fil(processeurs);
  for (;;) {
    // A console that has failed ends the series as an interruption does: nobody sees it.
    if (arret_.load() || interruption_.load() || sortie_console::en_echec()) return;
    // Each rank is handed out once. The counter may run past the end: 3 games and 2 players give
    // ranks 0 to 2, then 3 and 4, which are refused.
    const std::int64_t rang = prochaine_.fetch_add(1);
    if (rang >= reglages_.parties) return;
    joue_une(rang);
  }
}

void serie_parties::joue_une(std::int64_t rang) {
  const bool serie = reglages_.parties > 1;
  reglages_partie r = reglages_.partie;
  // Trace name and seed follow the number, not the rank: premiere 11 and rank 2 make game 13.
  r.numero = reglages_.premiere + rang;
  if (reglages_.trace) r.trace = nom_trace_partie(*reglages_.trace, r.numero, serie);
  r.graine = graine_de_la_partie(reglages_, r.numero);
  if (serie) r.titre = " PARTIE " + std::to_string(r.numero);
  try {
    // What is caught below would otherwise leave the player's thread and end the process.
    // Unwinding frees m_ before signale_erreur locks it.
    rapporte(joue_partie(donnees_, r, interruption_));
  } catch (const trace_impossible& e) {
    signale_erreur(" Erreur :  Impossible de creer le fichier de trace\n           " +
                   std::string(e.what()) + "\n");
  } catch (const std::bad_alloc& e) {
    signale_erreur(texte_manque_de_memoire(e));
  }
}

void serie_parties::rapporte(const resultat_partie& r) {
  // m_ first, then the console, as in signale_erreur: opposite orders could leave two players
  // waiting for each other.
  std::lock_guard v(m_);
  p_afficher::zone_reservee zone;
  if (!r.trace_complete) compte_rendu_.traces_completes = false;
  if (r.cause == cause_fin::interruption) {
    ecrit_ligne(" Partie " + std::to_string(r.numero) + " : interrompue apres " +
                std::to_string(r.tours) + " tours, graine " + std::to_string(r.graine));
    return;
  }
  ++compte_rendu_.terminees;
  bilan_.ajoute(r);
  ecrit_ligne(" Partie " + std::to_string(r.numero) + " (" +
              std::to_string(compte_rendu_.terminees) + "/" + std::to_string(reglages_.parties) +
              ") : " + std::to_string(r.tours) + " tours, " + issue(r) + ", graine " +
              std::to_string(r.graine));
  // Null either because no file was given, or because an earlier write failed; resultats_complets
  // tells which, and only the second is noted in the summary.
  if (resultats_ == nullptr) {
    if (!compte_rendu_.resultats_complets) bilan_.absente_du_fichier(r.numero);
    return;
  }
  try {
    resultats_->ecrit_dans_zone_reserv(r);
  } catch (const p_afficher::erreur_fichier& e) {
    // None of this game's rows is in the file; the games still under way finish without theirs.
    progression_ << " Erreur :  Impossible d'ecrire le fichier de resultats\n           "
                 << e.what() << std::endl;
    compte_rendu_.resultats_complets = false;
    bilan_.absente_du_fichier(r.numero);
    arret_.store(true);
    resultats_ = nullptr;
  }
}

// A line in one piece: the notice of a signal, written by its handler straight to the
// terminal, can then come between two lines but never inside one.
void serie_parties::ecrit_ligne(const std::string& ligne) {
  progression_ << ligne + '\n' << std::flush;
}

void serie_parties::signale_erreur(const std::string& lignes) {
  std::lock_guard v(m_);
  p_afficher::zone_reservee zone;
  progression_ << lignes << std::flush;
  // The failed game is not counted in terminees; games under way still reach their own report.
  compte_rendu_.erreur = true;
  arret_.store(true);
}

}  // namespace tolvek::serie
