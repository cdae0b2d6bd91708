#include "replay/verification_decisions.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "engine/geometrie.hpp"
#include "engine/regle_decision.hpp"
#include "engine/regles_mouvement.hpp"
#include "replay/contradiction_trace.hpp"

namespace tolvek::rejeu {

namespace {

constexpr std::uint8_t bit(t_action a) {
  return static_cast<std::uint8_t>(1u << static_cast<int>(a));
}

constexpr std::uint8_t actions_de(t_choix c) {
  return bit(action_choisie(c, true)) | bit(action_choisie(c, false));
}

bool est_action(t_message_robot g) {
  return g != t_message_robot::fut_attaque && g != t_message_robot::est_detruit;
}

t_action action_de(t_message_robot g) {
  switch (g) {
    case t_message_robot::avance:
      return t_action::avancer;
    case t_message_robot::tire_devant:
      return t_action::tirer_devant;
    case t_message_robot::tourne_droite:
      return t_action::tourner_droite;
    case t_message_robot::tourne_gauche:
      return t_action::tourner_gauche;
    default:
      return t_action::prendre_generateur;
  }
}

std::string verbe(t_action a) {
  switch (a) {
    case t_action::avancer:
      return "avancer";
    case t_action::tirer_devant:
      return "tirer devant lui";
    case t_action::tourner_droite:
      return "tourner a droite";
    case t_action::tourner_gauche:
      return "tourner a gauche";
    case t_action::prendre_generateur:
      return "prendre un generateur";
  }
  return {};
}

std::string nom(t_direction d) {
  switch (d) {
    case t_direction::nord:
      return "le nord";
    case t_direction::est:
      return "l'est";
    case t_direction::sud:
      return "le sud";
    case t_direction::ouest:
      return "l'ouest";
  }
  return {};
}

std::string robot(std::int32_t n) { return "le robot " + std::to_string(n); }

// The way from one cell to another on its line or column.
t_direction sens(const t_coordonnees& de, const t_coordonnees& vers) {
  if (vers.x > de.x) return t_direction::est;
  if (vers.x < de.x) return t_direction::ouest;
  return vers.y > de.y ? t_direction::sud : t_direction::nord;
}

constexpr t_direction cotes[] = {t_direction::nord, t_direction::est, t_direction::sud,
                                 t_direction::ouest};

}  // namespace

verification_decisions::verification_decisions(const t_labyrinthe& labyrinthe,
                                               const t_tab_donnees_robots& robots,
                                               const caracteristiques_rejeu& caracteristiques)
    : labyrinthe_(labyrinthe),
      robots_(robots),
      caracteristiques_(caracteristiques),
      suivis_(robots.taille()),
      sans_regle_(static_cast<std::size_t>(labyrinthe.dims().nombre_equipes()) + 1, false),
      vivants_equipe_(static_cast<std::size_t>(labyrinthe.dims().nombre_equipes()) + 1, 0) {
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    suivis_[n].face = robots[n].direction;
    suivis_[n].depart_action = robots[n].coordonnees;
    const auto e = static_cast<std::size_t>(robots[n].equipe);
    if (e < vivants_equipe_.size()) ++vivants_equipe_[e];
    ++vivants_;
  }
}

void verification_decisions::equipes_sans_regle(const std::vector<std::int32_t>& equipes) {
  for (const std::int32_t e : equipes)
    if (e >= 1 && static_cast<std::size_t>(e) < sans_regle_.size())
      sans_regle_[static_cast<std::size_t>(e)] = true;
}

std::uint8_t verification_decisions::permises(std::int32_t numero, const t_coordonnees& position,
                                              const suivi& s, bool attaque,
                                              t_direction cote) const {
  // The vision the decision read: changed in the debug menu, maybe while the robot decided.
  std::uint8_t permis = 0;
  caracteristiques_.pour_chaque(
      numero, caracteristique::vision, s.ligne_avant, s.derniere_ligne,
      [&](naturel vision) { permis |= permises(numero, position, s, attaque, cote, vision); });
  return permis;
}

std::uint8_t verification_decisions::permises(std::int32_t numero, const t_coordonnees& position,
                                              const suivi& s, bool attaque, t_direction cote,
                                              naturel vision) const {
  const t_donnees_robot& d = robots_[numero];
  const dimensions& dims = labyrinthe_.dims();
  const std::int64_t largeur = dims.largeur_labyrinthe();
  const std::int64_t hauteur = dims.hauteur_labyrinthe();
  t_situation_decision base{.case_vue = {},
                            .distance = 0,
                            .equipe_vue = 0,
                            .equipe = d.equipe,
                            .est_attaque = attaque,
                            .direction_attaque = cote,
                            .compteur_avance = s.compteur_avance};
  // Without the other robots: walls as the maze has them, the robot's own cell as it is now.
  // Generators ahead are left out: one may have been taken meanwhile, and as the end of the
  // view they decide nothing that a free cell would not.
  const t_vue seule =
      vue_robot(position, s.face, vision, largeur, hauteur, numero, [&](const t_coordonnees& c) {
        t_case k = labyrinthe_[c];
        if (c == position) {
          k.no_robot = numero;
        } else {
          k.no_robot = 0;
          k.objet_statique = t_objet_statique::rien;
        }
        return k;
      });
  t_situation_decision v = base;
  v.case_vue = seule.case_vue;
  v.distance = distance_devant(position, seule.coordonnees, s.face);
  // The view ends on the robot's own cell with vision 0: a friend, as the engine sees it.
  if (v.case_vue.no_robot == numero) v.equipe_vue = d.equipe;
  std::uint8_t permis = actions_de(choix_regle(v));
  // Another robot may stand one or two cells ahead, in view: only the distance matters to the
  // rule, and whether it is a friend.
  const auto e = static_cast<std::size_t>(d.equipe);
  const bool amis = e < vivants_equipe_.size() && vivants_equipe_[e] > 1;
  const bool ennemis = vivants_ > (e < vivants_equipe_.size() ? vivants_equipe_[e] : 0);
  // Only on cells the view reaches: none when it ends on the robot's own cell.
  if (seule.coordonnees == position) return permis;
  t_coordonnees c = position;
  for (std::int64_t i = 1; i <= std::min<std::int64_t>({vision, 2, v.distance}); ++i) {
    if (au_bord(largeur, hauteur, c, s.face)) break;
    c = voisine(c, s.face);
    if (labyrinthe_[c].aspect_physique == t_aspect_physique::mur) break;
    for (const bool ami : {true, false}) {
      if (ami ? !amis : !ennemis) continue;
      t_situation_decision r = base;
      r.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien,
                    std::numeric_limits<std::int32_t>::max()};
      r.distance = i;
      r.equipe_vue = ami ? d.equipe : d.equipe + 1;
      permis |= actions_de(choix_regle(r));
    }
  }
  return permis;
}

void verification_decisions::juge(std::int32_t numero, std::size_t ligne, t_action action,
                                  std::uint8_t permis, bool attaque, bool sur_generateur,
                                  const suivi& s) const {
  if ((permis & bit(action)) != 0) return;
  const std::string r = robot(numero);
  std::string raison;
  if (sur_generateur)
    raison = r + " est sur un generateur, il devait le prendre";
  else if (attaque && action == t_action::avancer)
    raison = r + " avance juste apres avoir ete attaque";
  else if (attaque)
    raison = r + " vient d'etre attaque, la regle ne lui permet pas de " + verbe(action);
  else if (action == t_action::avancer &&
           caracteristiques_.plus_grande(numero, caracteristique::vision, s.ligne_avant, ligne) ==
               0)
    raison = r + ", de vision 0, ne peut pas avancer";
  else if (action == t_action::avancer && s.compteur_avance >= avances_avant_virage)
    raison = r + " avance une cinquieme fois de suite";
  else
    raison = "la regle ne permet pas au robot " + std::to_string(numero) + " de " + verbe(action) +
             " ici";
  throw contradiction_trace(ligne, raison);
}

void verification_decisions::ligne(const ligne_jouee& j, const t_coordonnees& depart) {
  if (!actif_) return;
  const format_trace::ligne_robot& l = j.ligne;
  const std::int32_t n = l.numero;
  suivi& s = suivis_[n];
  s.ligne_avant = std::exchange(s.derniere_ligne, l.ligne);
  if (!s.vivant) return;
  if (s.connu && !(j.contexte.tout_trace && j.sure)) {
    s.connu = false;
    tous_connus_ = false;
  }
  if (l.genre == t_message_robot::fut_attaque) {
    s.attaque = true;
    s.ligne_coup = l.ligne;
    return;
  }
  if (l.genre == t_message_robot::est_detruit) {
    s.vivant = false;
    s.attaque = false;
    morts_recents_.emplace_back(j.tour, static_cast<std::size_t>(robots_[n].equipe));
    std::erase_if(en_attente_, [n](const apres_coup& a) { return a.numero == n; });
    return;
  }
  if (!est_action(l.genre) || !s.connu) {
    s.attaque = false;
    return;
  }
  const t_action action = action_de(l.genre);
  const bool sur_generateur = labyrinthe_[depart].objet_statique == t_objet_statique::generateur;
  if (action == t_action::avancer && !(depart == l.position) && sens(depart, l.position) != s.face)
    throw contradiction_trace(l.ligne, robot(n) + " avance vers " + nom(sens(depart, l.position)) +
                                           ", il regarde vers " + nom(s.face));
  const auto e = static_cast<std::size_t>(robots_[n].equipe);
  const bool regle = e >= sans_regle_.size() || !sans_regle_[e];
  if (regle && !s.attaque) {
    juge(n, l.ligne, action, permises(n, depart, s, false, t_direction::nord), false,
         sur_generateur, s);
    ++decisions_;
  } else if (s.attaque) {
    apres_coup a{.tour = j.tour,
                 .numero = n,
                 .ligne_coup = s.ligne_coup,
                 .ligne = l.ligne,
                 .action = action,
                 .de = s.depart_action,
                 .vers = depart,
                 .permises = {},
                 .sur_generateur = sur_generateur,
                 .regle = regle};
    for (int k = 0; k < 4; ++k)
      a.permises[k] = regle ? permises(n, depart, s, true, cotes[k]) : 0xff;
    en_attente_.push_back(a);
  }
  if (action == t_action::tirer_devant) {
    // Its path with no robot on it: where a wall or the border stops it.
    tir t{.tour = j.tour, .numero = n, .depuis = depart, .face = s.face, .fin = depart};
    const dimensions& dims = labyrinthe_.dims();
    victime_tir(depart, s.face, dims.largeur_labyrinthe(), dims.hauteur_labyrinthe(),
                [&](const t_coordonnees& c) {
                  t_case k = labyrinthe_[c];
                  if (k.aspect_physique != t_aspect_physique::mur) t.fin = c;
                  k.no_robot = 0;
                  return k;
                });
    tirs_.push_back(t);
  }
  if (action == t_action::tourner_droite) s.face = apres_virage(s.face, t_sens_rotation::droite);
  if (action == t_action::tourner_gauche) s.face = apres_virage(s.face, t_sens_rotation::gauche);
  s.compteur_avance = compteur_avance_apres(action, s.compteur_avance);
  s.depart_action = depart;
  s.attaque = false;
}

void verification_decisions::indexe_tirs() {
  par_ligne_.clear();
  par_colonne_.clear();
  for (const tir& t : tirs_) {
    if (t.face == t_direction::est || t.face == t_direction::ouest)
      par_ligne_[t.depuis.y].push_back(&t);
    else
      par_colonne_[t.depuis.x].push_back(&t);
  }
}

void verification_decisions::resout(const apres_coup& a, bool tirs_complets) {
  std::uint8_t permis = 0;
  bool un_tir = false;
  const auto essaie = [&](const tir& t) {
    if (t.numero == a.numero || t.tour + 2 < a.tour || t.tour > a.tour + 1) return;
    // Some cell of the move lies on the shot's path, which only a robot could stop.
    const t_coordonnees premier = voisine(t.depuis, t.face);
    const bool atteint = !(t.fin == t.depuis) &&
                         std::max(std::min(a.de.x, a.vers.x), std::min(premier.x, t.fin.x)) <=
                             std::min(std::max(a.de.x, a.vers.x), std::max(premier.x, t.fin.x)) &&
                         std::max(std::min(a.de.y, a.vers.y), std::min(premier.y, t.fin.y)) <=
                             std::min(std::max(a.de.y, a.vers.y), std::max(premier.y, t.fin.y));
    if (!atteint) return;
    un_tir = true;
    permis |= a.permises[static_cast<int>(opposee(t.face))];
  };
  for (std::int32_t y = std::min(a.de.y, a.vers.y); y <= std::max(a.de.y, a.vers.y); ++y)
    if (const auto i = par_ligne_.find(y); i != par_ligne_.end())
      for (const tir* t : i->second) essaie(*t);
  for (std::int32_t x = std::min(a.de.x, a.vers.x); x <= std::max(a.de.x, a.vers.x); ++x)
    if (const auto i = par_colonne_.find(x); i != par_colonne_.end())
      for (const tir* t : i->second) essaie(*t);
  if (!un_tir) {
    if (tous_connus_ && tirs_complets)
      throw contradiction_trace(a.ligne_coup, robot(a.numero) +
                                                  " a ete attaque sans qu'aucun robot n'ait pu "
                                                  "lui tirer dessus");
    // A shot of a robot whose lines are not all known may have made it: any side then.
    for (const std::uint8_t p : a.permises) permis |= p;
  }
  if (!a.regle) return;
  suivi s;
  s.compteur_avance = 0;
  juge(a.numero, a.ligne, a.action, permis, true, a.sur_generateur, s);
}

void verification_decisions::fin_de_tour(naturel tour) {
  if (!actif_) return;
  std::vector<apres_coup> restent;
  indexe_tirs();
  for (const apres_coup& a : en_attente_)
    if (a.tour < tour) {
      resout(a);
      decisions_ += a.regle ? 1 : 0;
    } else {
      restent.push_back(a);
    }
  en_attente_ = std::move(restent);
  // Decisions from turn t + 2 on come after every robot ended turn t: its dead are gone.
  std::erase_if(morts_recents_, [&](const std::pair<naturel, std::size_t>& m) {
    if (m.first + 1 > tour) return false;
    if (m.second < vivants_equipe_.size()) --vivants_equipe_[m.second];
    --vivants_;
    return true;
  });
  while (!tirs_.empty() && tirs_.front().tour + 3 < tour) tirs_.pop_front();
}

void verification_decisions::fin_des_tours(bool coupee) {
  if (!actif_) return;
  indexe_tirs();
  for (const apres_coup& a : en_attente_) {
    resout(a, !coupee);
    decisions_ += a.regle ? 1 : 0;
  }
  en_attente_.clear();
}

}  // namespace tolvek::rejeu
