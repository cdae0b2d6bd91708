#include "replay/etat_rejeu.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/regles_mouvement.hpp"

namespace tolvek::rejeu {

namespace {

std::string image(const t_coordonnees& c) {
  return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
}

std::string robot(std::int32_t numero) { return "le robot " + std::to_string(numero); }

}  // namespace

etat_rejeu::etat_rejeu(t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
                       const format_trace::classement* classement,
                       const std::vector<format_trace::modification_caracteristique>& modifications)
    : labyrinthe_(labyrinthe),
      donnees_(robots),
      caracteristiques_(robots, modifications),
      robots_(robots.taille()),
      tour_destruction_(robots.taille()),
      duree_classement_(robots.taille()),
      ligne_classement_(robots.taille()),
      decisions_(labyrinthe, robots, caracteristiques_) {
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    robots_[n].position = robots[n].coordonnees;
    labyrinthe_[robots[n].coordonnees].no_robot = n;
  }
  if (classement != nullptr) {
    for (const format_trace::rang_robot& r : classement->robots) {
      if (r.numero < 1 || r.numero > robots.taille()) continue;
      duree_classement_[r.numero] = r.duree_de_vie;
      ligne_classement_[r.numero] = r.ligne;
    }
  }
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    // A robot without energy dies at its first turn, and its first pass shows it so.
    tour_destruction_[n] = caracteristiques_.sans_energie(n) ? 1 : duree_classement_[n];
    if (tour_destruction_[n] != 0) par_tour_destruction_.emplace_back(tour_destruction_[n], n);
  }
  std::sort(par_tour_destruction_.begin(), par_tour_destruction_.end());
}

void etat_rejeu::verifie_robot(std::size_t ligne, std::int32_t numero, std::int32_t equipe,
                               const t_nom_robot& nom) const {
  if (numero > donnees_.taille())
    throw contradiction_trace(ligne, "robot " + std::to_string(numero) +
                                         " absent du fichier des robots (" +
                                         std::to_string(donnees_.taille()) + " robots)");
  const t_donnees_robot& d = donnees_[numero];
  if (d.equipe != equipe)
    throw contradiction_trace(ligne, robot(numero) + " est de l'equipe " +
                                         std::to_string(d.equipe) + " dans le fichier des robots");
  if (d.nom != nom)
    throw contradiction_trace(ligne, robot(numero) + " s'appelle \"" + std::string(texte(d.nom)) +
                                         "\" dans le fichier des robots");
}

void etat_rejeu::verifie_ligne(const format_trace::ligne_robot& l) const {
  verifie_robot(l.ligne, l.numero, l.equipe, l.nom);
  const dimensions& dims = labyrinthe_.dims();
  if (l.position.x > dims.largeur_labyrinthe() || l.position.y > dims.hauteur_labyrinthe())
    throw contradiction_trace(l.ligne, "la case " + image(l.position) +
                                           " est hors du labyrinthe (" +
                                           std::to_string(dims.largeur_labyrinthe()) + " x " +
                                           std::to_string(dims.hauteur_labyrinthe()) + ")");
  if (labyrinthe_[l.position].aspect_physique == t_aspect_physique::mur)
    throw contradiction_trace(l.ligne, "la case " + image(l.position) + " est un mur");
  if (donnees_[l.numero].energie == 0 && l.genre != t_message_robot::est_detruit &&
      !caracteristiques_.energie_donnee_avant(l.numero, l.ligne))
    throw contradiction_trace(l.ligne, robot(l.numero) +
                                           " a une energie de 0 dans le fichier des robots, il "
                                           "ne peut pas jouer");
}

void etat_rejeu::verifie_modification(const format_trace::modification_caracteristique& m) const {
  // The line after the block's rule, title and blank line names the robot.
  const std::size_t ligne = m.ligne + 3;
  if (m.numero > donnees_.taille())
    throw contradiction_trace(ligne, "robot " + std::to_string(m.numero) +
                                         " absent du fichier des robots (" +
                                         std::to_string(donnees_.taille()) + " robots)");
}

void etat_rejeu::verifie_classement(const format_trace::classement& c, naturel nombre_tours) const {
  if (c.complet && c.robots.size() != static_cast<std::size_t>(robots_.taille()))
    throw contradiction_trace(c.ligne, "le classement compte " + std::to_string(c.robots.size()) +
                                           " robots, le fichier des robots " +
                                           std::to_string(robots_.taille()));
  for (const format_trace::rang_robot& r : c.robots) {
    verifie_robot(r.ligne, r.numero, r.equipe, r.nom);
    if (r.duree_de_vie > nombre_tours)
      throw contradiction_trace(r.ligne, robot(r.numero) + " serait detruit au tour " +
                                             std::to_string(r.duree_de_vie) + ", la trace a " +
                                             std::to_string(nombre_tours) + " tours");
  }
  if (c.complet) verifie_destructions(c);
}

// Each kill destroys a robot, which then has a turn of destruction; a robot without energy from
// the start was destroyed by no shot. A team's kills are its robots'.
void etat_rejeu::verifie_destructions(const format_trace::classement& c) const {
  std::vector<naturel> par_equipe(static_cast<std::size_t>(labyrinthe_.dims().nombre_equipes()) +
                                  1);
  naturel tues = 0;
  naturel detruits = 0;
  for (const format_trace::rang_robot& r : c.robots) {
    tues += r.detruits;
    if (r.equipe >= 1 && static_cast<std::size_t>(r.equipe) < par_equipe.size())
      par_equipe[static_cast<std::size_t>(r.equipe)] += r.detruits;
    if (r.duree_de_vie != 0 && !caracteristiques_.sans_energie(r.numero)) ++detruits;
  }
  // The teams' lines follow the robots', two blank lines, a rule, a title and a blank line.
  const std::size_t premiere = (c.robots.empty() ? c.ligne + 2 : c.robots.back().ligne) + 6;
  for (std::size_t k = 0; k < c.equipes.size(); ++k) {
    const format_trace::rang_equipe& e = c.equipes[k];
    if (e.equipe < 1 || static_cast<std::size_t>(e.equipe) >= par_equipe.size()) continue;
    const naturel somme = par_equipe[static_cast<std::size_t>(e.equipe)];
    if (e.detruits != somme)
      throw contradiction_trace(premiere + k, "l'equipe " + std::to_string(e.equipe) +
                                                  " aurait detruit " + std::to_string(e.detruits) +
                                                  " robots, ses robots en ont detruit " +
                                                  std::to_string(somme));
  }
  if (tues > detruits)
    throw contradiction_trace(c.ligne, "le classement compte " + std::to_string(tues) +
                                           " robots detruits par les robots, il n'en dit que " +
                                           std::to_string(detruits) + " detruits par un tir");
}

void etat_rejeu::contredit(std::int32_t numero, const std::string& raison) {
  const std::size_t ligne = ligne_classement_[numero];
  if (!erreur_classement_ || ligne < erreur_classement_->ligne)
    erreur_classement_ = erreur_differee{
        .ligne = ligne, .erreur = std::make_exception_ptr(contradiction_trace(ligne, raison))};
  // The rest is played without what the ranking says of the robot.
  ligne_classement_[numero] = 0;
  duree_classement_[numero] = 0;
  tour_destruction_[numero] = caracteristiques_.sans_energie(numero) ? 1 : 0;
  std::erase_if(par_tour_destruction_, [numero](const auto& p) { return p.second == numero; });
  if (tour_destruction_[numero] != 0) {
    par_tour_destruction_.emplace_back(tour_destruction_[numero], numero);
    std::sort(par_tour_destruction_.begin(), par_tour_destruction_.end());
  }
  robot_rejoue& r = robots_[numero];
  if (r.mort_sans_ligne) {
    r.mort = r.mort_sans_ligne = false;
    t_case& c = labyrinthe_[r.position];
    if (c.no_robot == 0) c.no_robot = numero;
  }
}

void etat_rejeu::verifie_deplacement(const ligne_jouee& j, const robot_rejoue& r) const {
  const format_trace::ligne_robot& l = j.ligne;
  const t_coordonnees& de = r.position;
  const t_coordonnees& vers = l.position;
  const auto refuse = [&] {
    throw contradiction_trace(
        l.ligne, robot(l.numero) + " ne peut pas aller de " + image(de) + " en " + image(vers));
  };
  if (l.genre != t_message_robot::avance || (de.x != vers.x && de.y != vers.y)) refuse();
  const std::int64_t distance = std::abs(de.x - vers.x) + std::abs(de.y - vers.y);
  // The speed its action read: changed in the debug menu, maybe while the action went on.
  if (distance >
      caracteristiques_.plus_grande(l.numero, caracteristique::vitesse, r.derniere_ligne, l.ligne))
    refuse();
  // The engine's own advance, over the maze's walls and generators, as far as the line says.
  const t_direction sens = vers.x > de.x   ? t_direction::est
                           : vers.x < de.x ? t_direction::ouest
                           : vers.y > de.y ? t_direction::sud
                                           : t_direction::nord;
  const dimensions& dims = labyrinthe_.dims();
  bool atteinte = false;
  std::optional<t_coordonnees> generateur;
  avance_robot(
      de, sens, distance, dims.largeur_labyrinthe(), dims.hauteur_labyrinthe(),
      [&](const t_coordonnees& c) {
        if (labyrinthe_[c].aspect_physique == t_aspect_physique::mur) return false;
        atteinte = c == vers;
        return true;
      },
      [&](const t_coordonnees& c) {
        if (c == vers || !j.contexte.prises_tracees ||
            labyrinthe_[c].objet_statique != t_objet_statique::generateur)
          return false;
        generateur = c;
        return true;
      });
  if (atteinte) return;
  // An advance stops on the first generator it reaches.
  if (generateur)
    throw contradiction_trace(l.ligne, robot(l.numero) + " passe sur le generateur en " +
                                           image(*generateur) + " sans s'y arreter");
  refuse();
}

// Logs the former object, one entry per change, for restaure to undo. Callers add the cell to
// changees_ themselves.
void etat_rejeu::change_objet(const t_coordonnees& c, t_objet_statique objet) {
  t_case& k = labyrinthe_[c];
  if (k.objet_statique == objet) return;
  changements_.push_back({.case_ = c, .avant = k.objet_statique});
  k.objet_statique = objet;
}

void etat_rejeu::libere(std::int32_t numero) {
  robot_rejoue& r = robots_[numero];
  t_case& c = labyrinthe_[r.position];
  // A robot that took the cell meanwhile keeps it.
  if (c.no_robot == numero) c.no_robot = 0;
  // A generator under the robot stays; a wreck is left on any other cell.
  if (c.objet_statique == t_objet_statique::rien)
    change_objet(r.position, t_objet_statique::robot_detruis);
  r.mort = true;
  changees_.push_back(r.position);
}

void etat_rejeu::joue(const ligne_jouee& j) {
  const format_trace::ligne_robot& l = j.ligne;
  const std::int32_t n = l.numero;
  robot_rejoue& r = robots_[n];
  tout_trace_ = j.contexte.tout_trace;
  const bool mort = l.genre == t_message_robot::est_detruit;
  if (ligne_classement_[n] != 0) {
    // The turns the line may belong to, when it is a guess.
    const naturel tot = j.sure ? j.tour : std::max<naturel>(1, j.en_tete);
    const naturel tard = j.sure ? j.tour : j.en_tete + 1;
    const naturel d = duree_classement_[n];
    const std::string tour = std::to_string(j.tour);
    if (mort && d == 0)
      contredit(n, robot(n) + " est mort au tour " + tour + " mais le classement le dit en vie");
    // The ranking dates a shot by the counter when the shot is processed: a robot still acting
    // when its turn ends dates it one turn late. The victim's thread says it in the shot's turn
    // or in the next.
    else if (mort && (tard + 1 < d || tot > d + 1))
      contredit(n, "le classement dit " + robot(n) + " detruit au tour " + std::to_string(d) +
                       ", il meurt au tour " + tour);
    else if (!mort && d != 0 && tot > d)
      contredit(n, "le classement dit " + robot(n) + " detruit au tour " + std::to_string(d) +
                       ", il joue encore au tour " + tour);
  }
  if (r.mort) {
    // Left the maze at the turn after the ranking's, and its line comes now.
    if (mort && r.mort_sans_ligne) {
      r.mort_sans_ligne = false;
      r.tour_mort = j.tour;
      return;
    }
    throw contradiction_trace(l.ligne, robot(n) + " est deja mort, il ne joue plus");
  }
  const contexte_ligne& ctx = j.contexte;
  const t_coordonnees de = r.position;
  const t_coordonnees& vers = l.position;
  const bool moved = !(de == vers);
  // Every advance of the robot since its line before is traced: its cell before this line is
  // known.
  const bool depart_sur = ctx.options_connues && ctx.avances_tracees && r.position_sure &&
                          r.epoque_avances == ctx.epoque_avances;
  if (moved && depart_sur) verifie_deplacement(j, r);
  t_case& arrivee = labyrinthe_[vers];
  if (l.genre == t_message_robot::prend_generateur && ctx.prises_tracees &&
      arrivee.objet_statique != t_objet_statique::generateur)
    throw contradiction_trace(l.ligne, "pas de generateur en " + image(vers));
  decisions_.ligne(j, de, depart_sur);

  if (moved) {
    t_case& depart = labyrinthe_[de];
    if (depart.no_robot == n) depart.no_robot = 0;
    changees_.push_back(de);
    r.arrivee = l.ligne;
    r.tour_arrivee = j.tour;
  }
  r.position = vers;
  r.position_sure = ctx.options_connues && ctx.avances_tracees;
  r.epoque_avances = ctx.epoque_avances;
  r.derniere_ligne = l.ligne;
  if (mort) {
    r.tour_mort = j.tour;
    libere(n);
    morts_du_tour_.push_back(n);
    return;
  }
  // A robot whose line came after that of the one standing here moved out first: the latest
  // line wins.
  arrivee.no_robot = n;
  changees_.push_back(vers);
  if (l.genre == t_message_robot::prend_generateur) change_objet(vers, t_objet_statique::rien);
}

void etat_rejeu::joue(const tour_attribue& t, std::size_t limite) {
  // A cell covered by a wreck in the last turn's picture shows its robot again.
  changees_.insert(changees_.end(), masquees_.begin(), masquees_.end());
  masquees_.clear();
  morts_du_tour_.clear();
  tour_ = t.numero;
  // No robot plays in the turn the game stopped at: it lacks no line.
  bool complet = t.complet || t.tour_arret == t.numero;
  for (const element_tour& e : t.elements) {
    const ligne_jouee* j = std::get_if<ligne_jouee>(&e);
    if (j == nullptr) continue;
    if (j->ligne.ligne >= limite) {
      complet = false;
      // Without the lines left out, no cell can be said shared for good.
      partagees_.clear();
      continue;
    }
    if (t.tour_arret != 0 && (j->sure || j->en_tete >= t.tour_arret))
      throw contradiction_trace(j->ligne.ligne, robot(j->ligne.numero) + " joue au tour " +
                                                    std::to_string(t.numero) +
                                                    ", ou la partie s'est arretee");
    joue(*j);
  }
  fin_de_tour(complet);
}

void etat_rejeu::fin_de_tour(bool complet) {
  const auto detruits_au = [this](naturel tour) {
    return std::equal_range(par_tour_destruction_.begin(), par_tour_destruction_.end(),
                            std::pair{tour, 0},
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  // Hit in this turn: drawn as wrecks from now on.
  for (auto [i, fin] = detruits_au(tour_); i != fin; ++i)
    changees_.push_back(robots_[i->second].position);
  // Hit in the turn before: its thread has left the maze by now, whether its line says so or
  // not.
  if (tour_ > 1)
    for (auto [i, fin] = detruits_au(tour_ - 1); i != fin; ++i)
      if (!robots_[i->second].mort) {
        robots_[i->second].mort_sans_ligne = true;
        libere(i->second);
      }
  // The display draws the robots in number order: a robot that took, in this turn, the cell of
  // one that died in it and has a higher number is drawn first, then the wreck over it. It
  // draws that wreck in the turn the ranking dates the destruction to, not before.
  for (const std::int32_t v : morts_du_tour_) {
    if (tour_destruction_[v] != 0 && tour_destruction_[v] != tour_) continue;
    const t_coordonnees& c = robots_[v].position;
    const std::int32_t w = labyrinthe_[c].no_robot;
    if (w != 0 && w < v) masquees_.push_back(c);
  }
  verifie_cases_partagees(complet);
  if (complet && tout_trace_) releve_cases_partagees();
  decisions_.fin_de_tour(tour_);
}

void etat_rejeu::fin_verification(bool coupee) {
  decisions_.fin_des_tours(coupee);
  decisions_.arrete();
}

// A robot takes a cell only once its holder has left it, and the supervisor starts nobody's
// turn k + 2 before every robot has ended its turn k. So a robot that entered a held cell in
// its turn k found it left by the holder's turn k + 1, which may run meanwhile; a holder of
// an earlier turn, or one still there after its turn k + 1, cannot be. Where turn k + 1 may lack
// lines (the trace ends in it), who stayed is not known.
void etat_rejeu::verifie_cases_partagees(bool suite_complete) {
  std::vector<case_partagee> partagees = std::move(partagees_);
  partagees_.clear();
  for (const case_partagee& p : partagees) {
    const auto refuse = [&](const case_partagee::occupant& a, const case_partagee::occupant& b,
                            std::size_t ligne) {
      const auto [n, m] = std::minmax(a.numero, b.numero);
      throw contradiction_trace(ligne, "les robots " + std::to_string(n) + " et " +
                                           std::to_string(m) + " finissent sur la meme case " +
                                           image(p.case_));
    };
    // The line of this turn that shows the robot still there, or the one that brought it.
    const auto ligne_restee = [&](const case_partagee::occupant& o) {
      const robot_rejoue& r = robots_[o.numero];
      return std::max(o.arrivee, r.derniere_ligne);
    };
    const case_partagee::occupant* restant = nullptr;
    const case_partagee::occupant* arrive_avant = nullptr;
    for (const case_partagee::occupant& o : p.occupants) {
      if (o.tour_arrivee < p.tour) {
        if (arrive_avant != nullptr)
          refuse(*arrive_avant, o, std::max(arrive_avant->arrivee, o.arrivee));
        arrive_avant = &o;
      }
    }
    if (!suite_complete) continue;
    for (const case_partagee::occupant& o : p.occupants) {
      const robot_rejoue& r = robots_[o.numero];
      if (r.mort || !(r.position == p.case_)) continue;
      if (restant != nullptr) {
        // The one that came in an earlier turn has shown it never left; two of this turn, both.
        const case_partagee::occupant* ancien = restant->tour_arrivee < o.tour_arrivee   ? restant
                                                : o.tour_arrivee < restant->tour_arrivee ? &o
                                                                                         : nullptr;
        const case_partagee::occupant& nouveau = ancien == restant ? o : *restant;
        refuse(*restant, o,
               ancien == nullptr ? std::max(ligne_restee(*restant), ligne_restee(o))
                                 : std::max(ligne_restee(*ancien), nouveau.arrivee));
      }
      restant = &o;
    }
    if (restant == nullptr) {
      ++partagees_expliquees_;
      continue;
    }
    // Whoever stays must have come last, in the turn the cell was shared.
    if (restant->tour_arrivee < p.tour) {
      const case_partagee::occupant* autre = nullptr;
      for (const case_partagee::occupant& o : p.occupants)
        if (o.numero != restant->numero && (autre == nullptr || o.arrivee > autre->arrivee))
          autre = &o;
      refuse(*restant, *autre, std::max(ligne_restee(*restant), autre->arrivee));
    }
    ++partagees_expliquees_;
    // The others' lines may have freed the cell in the picture: it shows the one still there.
    t_case& k = labyrinthe_[p.case_];
    if (k.no_robot == 0) {
      k.no_robot = restant->numero;
      changees_.push_back(p.case_);
    }
  }
}

void etat_rejeu::releve_cases_partagees() {
  std::vector<std::int32_t> vivants;
  for (std::int32_t n = 1; n <= robots_.taille(); ++n)
    if (!robots_[n].mort && robots_[n].position_sure) vivants.push_back(n);
  const auto avant = [this](std::int32_t a, std::int32_t b) {
    const t_coordonnees& p = robots_[a].position;
    const t_coordonnees& q = robots_[b].position;
    return p.y != q.y ? p.y < q.y : p.x != q.x ? p.x < q.x : a < b;
  };
  std::sort(vivants.begin(), vivants.end(), avant);
  for (std::size_t i = 0; i < vivants.size();) {
    std::size_t fin = i + 1;
    while (fin < vivants.size() && robots_[vivants[fin]].position == robots_[vivants[i]].position)
      ++fin;
    if (fin - i > 1) {
      case_partagee p{.case_ = robots_[vivants[i]].position, .tour = tour_, .occupants = {}};
      for (std::size_t k = i; k < fin; ++k) {
        const robot_rejoue& r = robots_[vivants[k]];
        p.occupants.push_back(
            {.numero = vivants[k], .tour_arrivee = r.tour_arrivee, .arrivee = r.arrivee});
      }
      partagees_.push_back(std::move(p));
    }
    i = fin;
  }
}

bool etat_rejeu::detruit_a_l_affichage(std::int32_t numero) const {
  const naturel tour = tour_destruction_[numero];
  return tour != 0 && tour <= tour_;
}

t_case etat_rejeu::case_en(const t_coordonnees& c) const {
  // A copy, so the maze keeps the robot's number and its remaining lines can still be played. On a
  // generator the robot disappears and the generator is shown.
  t_case k = labyrinthe_[c];
  if (k.no_robot != 0 && (detruit_a_l_affichage(k.no_robot) ||
                          std::find(masquees_.begin(), masquees_.end(), c) != masquees_.end())) {
    k.no_robot = 0;
    if (k.objet_statique == t_objet_statique::rien)
      k.objet_statique = t_objet_statique::robot_detruis;
  }
  return k;
}

void etat_rejeu::cases_modifiees(std::vector<t_coordonnees>& cases) const {
  for (const robot_rejoue& r : robots_) cases.push_back(r.position);
  for (const changement_objet& c : changements_) cases.push_back(c.case_);
  cases.insert(cases.end(), masquees_.begin(), masquees_.end());
}

etat_rejeu::instantane etat_rejeu::capture() const {
  instantane i{.tour = tour_,
               .tout_trace = tout_trace_,
               .robots = robots_,
               .changements = changements_,
               .partagees = partagees_,
               .objets = {},
               .masquees = masquees_,
               .occupees = {}};
  i.objets.reserve(changements_.size());
  for (const changement_objet& c : changements_)
    i.objets.push_back(labyrinthe_[c.case_].objet_statique);
  for (const robot_rejoue& r : robots_)
    if (const naturel n = labyrinthe_[r.position].no_robot; n != 0)
      i.occupees.emplace_back(r.position, n);
  return i;
}

void etat_rejeu::restaure(const instantane& i) {
  // Back to the start: robots off their cells, objects as the maze file has them.
  for (const robot_rejoue& r : robots_) labyrinthe_[r.position].no_robot = 0;
  std::for_each(changements_.rbegin(), changements_.rend(),
                [&](const changement_objet& c) { labyrinthe_[c.case_].objet_statique = c.avant; });
  // Then as the picture was at that turn.
  tour_ = i.tour;
  tout_trace_ = i.tout_trace;
  robots_ = i.robots;
  changements_ = i.changements;
  partagees_ = i.partagees;
  for (std::size_t k = 0; k < changements_.size(); ++k)
    labyrinthe_[changements_[k].case_].objet_statique = i.objets[k];
  for (const auto& [c, n] : i.occupees) labyrinthe_[c].no_robot = n;
  masquees_ = i.masquees;
  morts_du_tour_.clear();
}

}  // namespace tolvek::rejeu
