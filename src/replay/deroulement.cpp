/*
 * Reads a trace once for its outline, then plays it whole to check it, keeping snapshots from
 * which a turn can be reached again. lit_apercu has to run first, since the number of turns, the
 * ranking and the changes it gathers are needed before the first turn is played. The constructor
 * calls verifie, which raises the earliest faulty line it found or leaves the replay at turn 0,
 * ready for va_au_tour. etat_ holds the state and attribution_ hands out the turns, so snapshots
 * capture and restore the two together.
 */
#include "replay/deroulement.hpp"

#include <algorithm>
#include <stdexcept>

namespace tolvek::rejeu {

namespace {

// Orders cells row by row: x 5, y 1 comes before x 2, y 3.
bool avant(const t_coordonnees& a, const t_coordonnees& b) {
  return a.y != b.y ? a.y < b.y : a.x < b.x;
}

}  // namespace

apercu_trace lit_apercu(std::istream& fichier) {
  lecteur_trace lecteur(fichier);
  apercu_trace a{.nom_fichier_labyrinthe = lecteur.nom_fichier_labyrinthe(),
                 .nom_fichier_robots = lecteur.nom_fichier_robots(),
                 .nombre_tours = 0,
                 .classement = std::nullopt,
                 .modifications = {},
                 .erreur_format = std::nullopt};
  try {
    while (std::optional<format_trace::element> e = lecteur.suivant()) {
      // The last header read wins: a format error after the header of turn 12 leaves 12.
      if (const auto* t = std::get_if<format_trace::en_tete_tour>(&*e)) a.nombre_tours = t->numero;
      if (auto* c = std::get_if<format_trace::classement>(&*e)) a.classement = std::move(*c);
      if (const auto* m = std::get_if<format_trace::modification_caracteristique>(&*e))
        a.modifications.push_back(*m);
    }
  } catch (const erreur_compression&) {
    // The file does not hold the trace it was made from: nothing of it can be trusted.
    throw;
  } catch (const erreur_trace& e) {
    // An exception raised here leaves lit_apercu, as the handlers of this try do not cover one
    // another; the format error is kept only if the call returns.
    lecteur.verifie_compression(e.ligne());
    a.erreur_format = e;
  }
  return a;
}

// The members are built in the order of their declaration, which matters: etat_ takes the address
// of classement_, and attribution_ takes the reader and callbacks that use etat_. The callbacks
// hold `this`, which stays valid because the object cannot be copied or moved.
partie_rejouee::partie_rejouee(std::istream& fichier, const apercu_trace& apercu,
                               t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
                               const regle_de_decision& decisions)
    : classement_(apercu.classement),
      nombre_tours_(apercu.nombre_tours),
      lecteur_(std::make_unique<lecteur_trace>(fichier)),
      etat_(std::make_unique<etat_rejeu>(labyrinthe, robots, classement_ ? &*classement_ : nullptr,
                                         apercu.modifications)),
      attribution_(std::make_unique<attribution_tours>(
          *lecteur_, robots.taille(),
          [this](const format_trace::ligne_robot& l) { etat_->verifie_ligne(l); },
          [this](const format_trace::classement& c) {
            etat_->verifie_classement(c, nombre_tours_);
          },
          [this](const format_trace::modification_caracteristique& m) {
            etat_->verifie_modification(m);
          })) {
  if (decisions.verifiee) {
    etat_->equipes_sans_regle(decisions.equipes_sans_regle);
    // The teams the trace names as scripted decided by their scripts.
    std::vector<std::int32_t> scriptees;
    for (const format_trace::cerveau_equipe& c : lecteur_->cerveaux())
      scriptees.push_back(static_cast<std::int32_t>(c.equipe));
    etat_->equipes_sans_regle(scriptees);
  } else
    etat_->fin_verification(true);
  verifie();
}

void partie_rejouee::verifie() {
  // The turns between two snapshots, rounded up so that their number stays within the limit: 100
  // turns give 131 / 32 = 4, hence 25 snapshots besides the start. A trace without turns gives 0,
  // raised to 1 because the step is a divisor below.
  const naturel pas = std::max<naturel>(
      1,
      static_cast<naturel>((static_cast<std::size_t>(nombre_tours_) + nombre_instantanes_max - 1) /
                           nombre_instantanes_max));
  // The start is kept before any turn is played, so that every later search finds a snapshot at or
  // before its turn.
  instantanes_.push_back({.etat = etat_->capture(), .attribution = attribution_->capture()});
  std::optional<erreur_differee> premiere;
  // Keeps the error of the smallest line; on a tie, the one met first stays.
  const auto retient = [&premiere](const erreur_differee& e) {
    if (!premiere || e.ligne < premiere->ligne) premiere = e;
  };
  // To be called from a handler: current_exception keeps the error's own type, so a
  // contradiction_trace is raised again as one.
  const auto retient_courante = [&retient](const erreur_trace& e) {
    retient({.ligne = e.ligne(), .erreur = std::current_exception()});
  };
  while (std::optional<tour_attribue> t = attribution_->tour_suivant()) {
    try {
      etat_->joue(*t);
    } catch (const erreur_trace& e) {
      retient_courante(e);
      // The next turn's lines may come before this one in the file.
      if (std::optional<tour_attribue> suivant = attribution_->tour_suivant()) try {
          etat_->joue(*suivant, e.ligne());
        } catch (const erreur_trace& f) {
          retient_courante(f);
        }
      break;
    }
    etat_->oublie_changements();
    // A turn numbered past the last header cannot be asked of va_au_tour, so it needs no snapshot.
    if (t->numero <= nombre_tours_ && t->numero % pas == 0)
      instantanes_.push_back({.etat = etat_->capture(), .attribution = attribution_->capture()});
  }
  // A decision judged after the turns that followed it may be faulty before an error found
  // meanwhile.
  try {
    etat_->fin_verification(premiere.has_value() || attribution_->erreur().has_value());
  } catch (const erreur_trace& e) {
    retient_courante(e);
  }
  // These errors are compared by line with those met while playing, so the order in which they
  // were found does not matter.
  if (attribution_->erreur()) retient(*attribution_->erreur());
  if (etat_->erreur_classement()) retient(*etat_->erreur_classement());
  // A game that was started prints its rankings before its end block.
  if (const auto& fin = attribution_->fin();
      fin && attribution_->options_lues() && !attribution_->classement())
    retient({.ligne = fin->ligne,
             .erreur = std::make_exception_ptr(
                 erreur_trace(fin->ligne, "partie terminee sans le classement des robots"))});
  if (premiere) std::rethrow_exception(premiere->erreur);
  // The counts are taken before the state and the attribution go back to the start.
  lignes_verifiees_ = lecteur_->position().ligne;
  decisions_verifiees_ = etat_->decisions_verifiees();
  cases_partagees_ = etat_->cases_partagees_expliquees();

  const std::vector<t_message_robot> absents = attribution_->genres_absents();
  if (!absents.empty()) {
    std::string l = " Messages absents de la trace :";
    for (std::size_t i = 0; i < absents.size(); ++i)
      l += (i == 0 ? " " : ", ") + std::string(image(absents[i]));
    preambule_.push_back(l);
  }
  if (!attribution_->fin())
    preambule_.push_back(" Partie non terminee : la trace s'arrete au tour " +
                         std::to_string(nombre_tours_));

  etat_->restaure(instantanes_.front().etat);
  attribution_->restaure(instantanes_.front().attribution);
  // va_au_tour(0) returns at once when the replay is at turn 0, so without any header the final
  // lines have to be added here.
  if (nombre_tours_ == 0) ajoute_fin();
}

void partie_rejouee::va_au_tour(naturel n) {
  if (n < 0 || n > nombre_tours_)
    throw std::out_of_range("tour " + std::to_string(n) + " hors de 0.." +
                            std::to_string(nombre_tours_));
  // Cleared before the early return: asking for the current turn again reports no changed cell,
  // while its console lines stay.
  changees_.clear();
  if (n == tour()) return;
  // The last snapshot before the turn, so that the turn itself is played and gives its lines.
  const naturel avant_n = n == 0 ? 0 : n - 1;
  // The start is the first snapshot, so there is one before the position found. With a snapshot
  // every 4 turns, turn 8 sets out from the one of turn 4 and plays 5 to 8.
  const auto plus_proche =
      std::prev(std::upper_bound(instantanes_.begin(), instantanes_.end(), avant_n,
                                 [](naturel t, const instantane& i) { return t < i.etat.tour; }));
  // With a snapshot every 4 turns and the replay at turn 5, turn 7 is played on from 5, turn 14
  // jumps to the snapshot of 12, and turn 3 goes back to the start.
  const bool saut = n < tour() || plus_proche->etat.tour > tour();
  std::vector<t_coordonnees> cases;
  if (saut) {
    // A jump skips the turns between, so the cells modified in the state left are gathered here,
    // before the restore, and those of the state reached after the last turn is played: a cell of
    // either may look different.
    etat_->cases_modifiees(cases);
    etat_->restaure(plus_proche->etat);
    attribution_->restaure(plus_proche->attribution);
  }
  lignes_.clear();
  modifications_.clear();
  while (tour() < n) {
    const std::optional<tour_attribue> t = attribution_->tour_suivant();
    if (!t) throw std::logic_error("rejeu : le tour " + std::to_string(tour() + 1) + " manque");
    etat_->joue(*t);
    // The turns played only to get there give no lines.
    if (t->numero == n) ajoute_lignes(*t);
  }
  if (n == nombre_tours_) ajoute_fin();
  if (saut)
    etat_->cases_modifiees(cases);
  else
    cases = etat_->cases_changees();
  etat_->oublie_changements();
  // unique drops equal neighbours only, hence the sort; a cell can come from both states of a
  // jump.
  std::sort(cases.begin(), cases.end(), avant);
  cases.erase(std::unique(cases.begin(), cases.end()), cases.end());
  changees_ = std::move(cases);
}

void partie_rejouee::ajoute_lignes(const tour_attribue& t) {
  for (const element_tour& e : t.elements) {
    if (const auto* j = std::get_if<ligne_jouee>(&e)) {
      if (lignes_robots_) lignes_.push_back(format_trace::ligne_robot_console(j->ligne));
    } else if (const auto* m = std::get_if<format_trace::modification_caracteristique>(&e)) {
      // The size is the position among the lines shown: a change met after two of them is kept
      // with 2. Robot lines left out are not counted.
      modifications_.emplace_back(lignes_.size(), *m);
    } else {
      const auto& b = std::get<format_trace::bilan>(e);
      for (const format_trace::equipe_bilan& equipe : b.equipes)
        lignes_.push_back(format_trace::ligne_bilan_equipe(equipe));
      lignes_.push_back(format_trace::ligne_bilan_tours(b.tours));
    }
  }
}

// Takes the remaining turns for their lines only, without playing them, so attribution_ runs ahead
// of etat_. This holds because it happens at the last turn: any other turn lies before it, and
// va_au_tour then restores both.
void partie_rejouee::ajoute_fin() {
  while (const std::optional<tour_attribue> t = attribution_->tour_suivant()) ajoute_lignes(*t);
  if (!classement_) return;
  std::vector<std::string> l = format_trace::lignes_classement_trace(*classement_);
  // A killed game's trace stops after the robots' ranking.
  if (!classement_->complet) l.resize(3 + classement_->robots.size() + 1);
  lignes_.insert(lignes_.end(), l.begin(), l.end());
}

}  // namespace tolvek::rejeu
