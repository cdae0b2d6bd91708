/*
 * Holds the actions told by a trace against the decision rule, and throws contradiction_trace at
 * one the rule could not have given. ligne gathers what is surely known of a robot at its
 * decision, permises joins the rule's answers over what is left unknown, and juge looks for the
 * action in that set. After a hit the answer depends on the side the shot came from, so the action
 * waits in en_attente_ until fin_de_tour or fin_des_tours matches it with the shots in tirs_.
 * Lines must come in trace order, as that knowledge is carried between them.
 */
#include "replay/verification_decisions.hpp"

#include <algorithm>
#include <initializer_list>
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

// Only for lines that tell an action: ligne returns on fut_attaque and est_detruit first, as any
// kind not listed would count as taking a generator.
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
  // y grows to the south: (3,4) to (3,5) gives sud. Two equal cells would give nord, so callers
  // rule them out first.
  if (vers.x > de.x) return t_direction::est;
  if (vers.x < de.x) return t_direction::ouest;
  return vers.y > de.y ? t_direction::sud : t_direction::nord;
}

// The cell `longueur` cells from `c` the way `d`.
t_coordonnees bout(const t_coordonnees& c, t_direction d, std::int32_t longueur) {
  switch (d) {
    case t_direction::nord:
      return {c.x, c.y - longueur};
    case t_direction::est:
      return {c.x + longueur, c.y};
    case t_direction::sud:
      return {c.x, c.y + longueur};
    case t_direction::ouest:
      return {c.x - longueur, c.y};
  }
  return c;
}

// A decision is checked when the rule left out some action whose line the trace would hold.
constexpr bool refusable(std::uint8_t permises, std::uint8_t tracees) {
  // With permises 00011 and tracees 00111, the third action was left out and would have shown:
  // true. With nothing traced it is false.
  return (permises & tracees) != tracees;
}

// ligne fills apres_coup::permises by position in this table and resout reads it by the
// direction's value, so the order must follow t_direction.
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
      occupations_(robots.taille()),
      sans_regle_(static_cast<std::size_t>(labyrinthe.dims().nombre_equipes()) + 1, false),
      vivants_equipe_(static_cast<std::size_t>(labyrinthe.dims().nombre_equipes()) + 1, 0) {
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    suivis_[n].face = robots[n].direction;
    suivis_[n].depart_action = robots[n].coordonnees;
    occupations_[n].derniere = {
        .case_ = robots[n].coordonnees, .debut = 0, .fin = 0, .valide = true};
    const auto e = static_cast<std::size_t>(robots[n].equipe);
    if (e < vivants_equipe_.size()) ++vivants_equipe_[e];
    ++vivants_;
  }
}

// ligne does not judge these teams' actions, but it still queues their hits to look for a shot
// behind them. Numbers outside the table are passed over.
void verification_decisions::equipes_sans_regle(const std::vector<std::int32_t>& equipes) {
  for (const std::int32_t e : equipes)
    if (e >= 1 && static_cast<std::size_t>(e) < sans_regle_.size())
      sans_regle_[static_cast<std::size_t>(e)] = true;
}

std::uint8_t verification_decisions::permises(std::int32_t numero, const savoir& k, bool attaque,
                                              t_direction cote) const {
  // The vision the decision read: changed in the debug menu, maybe while the robot decided.
  std::uint8_t permis = 0;
  caracteristiques_.pour_chaque(
      numero, caracteristique::vision, k.depuis, k.ligne,
      [&](naturel vision) { permis |= permises_vision(numero, k, attaque, cote, vision); });
  return permis;
}

std::uint8_t verification_decisions::permises_vision(std::int32_t numero, const savoir& k,
                                                     bool attaque, t_direction cote,
                                                     naturel vision) const {
  // An unknown count is tried at 0 and at avances_avant_virage, one on each side of the threshold.
  const naturel compteurs[] = {k.compteur.value_or(0), avances_avant_virage};
  const std::size_t nombre_compteurs = k.compteur ? 1 : 2;
  const bool generateurs[] = {k.sous_lui == savoir::generateur::present, true};
  const std::size_t nombre_generateurs =
      k.position && k.sous_lui != savoir::generateur::incertain ? 1 : 2;
  std::uint8_t permis = 0;
  if (k.position) {
    for (const t_direction face : cotes) {
      if (k.face && face != *k.face) continue;
      for (std::size_t g = 0; g < nombre_generateurs; ++g)
        for (std::size_t c = 0; c < nombre_compteurs; ++c)
          permis |= permises_vues(numero, *k.position, face, generateurs[g], compteurs[c], attaque,
                                  cote, vision);
    }
    return permis;
  }
  // Nowhere known: whatever may stop its view, as its vision allows.
  const t_donnees_robot& d = robots_[numero];
  const auto e = static_cast<std::size_t>(d.equipe);
  // The robot is among its own team's living, so a friend takes more than 1. With 5 living, all of
  // its team, there is no enemy.
  const bool amis = e < vivants_equipe_.size() && vivants_equipe_[e] > 1;
  const bool ennemis = vivants_ > (e < vivants_equipe_.size() ? vivants_equipe_[e] : 0);
  for (const bool sur_generateur : generateurs)
    for (std::size_t c = 0; c < nombre_compteurs; ++c) {
      t_situation_decision base{
          .case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0},
          .distance = 2,
          .equipe_vue = 0,
          .equipe = d.equipe,
          .est_attaque = attaque,
          .direction_attaque = cote,
          .compteur_avance = compteurs[c]};
      const auto ajoute = [&](t_situation_decision s) { permis |= actions_de(choix_regle(s)); };
      if (sur_generateur) {
        t_situation_decision s = base;
        s.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::generateur, numero};
        s.distance = 0;
        s.equipe_vue = d.equipe;
        ajoute(s);
        continue;
      }
      if (vision == 0) {
        // Its own cell, seen one ahead.
        t_situation_decision s = base;
        s.case_vue.no_robot = numero;
        s.distance = 1;
        s.equipe_vue = d.equipe;
        ajoute(s);
        continue;
      }
      ajoute(base);
      t_situation_decision mur = base;
      mur.case_vue.aspect_physique = t_aspect_physique::mur;
      mur.distance = 1;
      ajoute(mur);
      for (const bool ami : {true, false}) {
        if (ami ? !amis : !ennemis) continue;
        // The largest number cannot be taken for this robot's own, and equipe + 1 is merely
        // another team: for team 2, a friend is seen as 2 and an enemy as 3.
        t_situation_decision r = base;
        r.case_vue.no_robot = std::numeric_limits<std::int32_t>::max();
        r.distance = 1;
        r.equipe_vue = ami ? d.equipe : d.equipe + 1;
        ajoute(r);
      }
    }
  return permis;
}

std::uint8_t verification_decisions::permises_vues(std::int32_t numero,
                                                   const t_coordonnees& position, t_direction face,
                                                   bool generateur, naturel compteur, bool attaque,
                                                   t_direction cote, naturel vision) const {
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
                            .compteur_avance = compteur};
  // Without the other robots: walls as the maze has them, the robot's own cell as it is now.
  // Generators ahead are left out: one may have been taken meanwhile, and as the end of the
  // view they decide nothing that a free cell would not.
  const t_vue seule =
      vue_robot(position, face, vision, largeur, hauteur, numero, [&](const t_coordonnees& c) {
        // The cell is altered in a copy; the maze stays as it is. Other robots are wiped because
        // where they stand now need not be where they stood at the decision.
        t_case k = labyrinthe_[c];
        if (c == position) {
          k.no_robot = numero;
          k.objet_statique = generateur ? t_objet_statique::generateur : t_objet_statique::rien;
        } else {
          k.no_robot = 0;
          k.objet_statique = t_objet_statique::rien;
        }
        return k;
      });
  t_situation_decision v = base;
  v.case_vue = seule.case_vue;
  v.distance = distance_devant(position, seule.coordonnees, face);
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
    if (au_bord(largeur, hauteur, c, face)) break;
    c = voisine(c, face);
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

// The first branch that fits words the reason, so the order matters: a robot on a generator that
// advances after a hit is told of the generator. Vision 0 is blamed only if the largest vision of
// the span is 0.
void verification_decisions::juge(std::int32_t numero, std::size_t ligne, t_action action,
                                  std::uint8_t permis, bool attaque, const savoir& k) const {
  if ((permis & bit(action)) != 0) return;
  const std::string r = robot(numero);
  std::string raison;
  if (k.sous_lui == savoir::generateur::present)
    raison = r + " est sur un generateur, il devait le prendre";
  else if (attaque && action == t_action::avancer)
    raison = r + " avance juste apres avoir ete attaque";
  else if (attaque)
    raison = r + " vient d'etre attaque, la regle ne lui permet pas de " + verbe(action);
  else if (action == t_action::avancer &&
           caracteristiques_.plus_grande(numero, caracteristique::vision, k.depuis, ligne) == 0)
    raison = r + ", de vision 0, ne peut pas avancer";
  else if (action == t_action::avancer && k.compteur && *k.compteur >= avances_avant_virage)
    raison = r + " avance une cinquieme fois de suite";
  else
    raison = "la regle ne permet pas au robot " + std::to_string(numero) + " de " + verbe(action) +
             " ici";
  throw contradiction_trace(ligne, raison);
}

// An unsure turn becomes a range: en_tete 7 gives turns 7 to 8, en_tete 0 gives turn 1 alone.
void verification_decisions::ajoute_tir(const ligne_jouee& j, const suivi& s,
                                        std::size_t ligne_avant) {
  const format_trace::ligne_robot& l = j.ligne;
  tir t{.tour_min = j.sure ? j.tour : std::max<naturel>(1, j.en_tete),
        .tour_max = j.sure ? j.tour : j.en_tete + 1,
        .numero = l.numero,
        .depuis = l.position,
        .face = {},
        .longueur = {},
        .ligne = l.ligne,
        .ligne_avant = ligne_avant};
  if (s.face_connue) t.face = s.face;
  const dimensions& dims = labyrinthe_.dims();
  for (const t_direction f : cotes) {
    if (t.face && f != *t.face) continue;
    // Its path with no robot on it: where a wall or the border stops it.
    std::int32_t& longueur = t.longueur[static_cast<int>(f)];
    // Called for what the lambda counts, not for its result. Clearing no_robot in the copy lets
    // the shot run past robots, whose part libre_jusqu_a settles later; with a wall 4 cells away
    // longueur is 3.
    victime_tir(t.depuis, f, dims.largeur_labyrinthe(), dims.hauteur_labyrinthe(),
                [&](const t_coordonnees& c) {
                  t_case k = labyrinthe_[c];
                  if (k.aspect_physique != t_aspect_physique::mur) ++longueur;
                  k.no_robot = 0;
                  return k;
                });
  }
  tirs_.push_back(t);
}

// Judges or queues the action by what was known before the line, then brings suivi up to date.
// Facing, count and cell must be updated last, since the checks need them as the robot decided.
void verification_decisions::ligne(const ligne_jouee& j, const t_coordonnees& depart,
                                   bool depart_sur) {
  if (!actif_) return;
  const format_trace::ligne_robot& l = j.ligne;
  const std::int32_t n = l.numero;
  suivi& s = suivis_[n];
  s.ligne_avant = std::exchange(s.derniere_ligne, l.ligne);
  if (!s.vivant) return;
  if (!j.sure) incertaines_ = true;
  // Its cell was freed before its " est mort" was printed; it may have left a cell just after
  // the print of its last line there, and have come to one just before the print of its first.
  const std::size_t avant = s.ligne_avant;
  // Two stays are kept for libre_jusqu_a. A line at the same cell stretches the last one only when
  // depart_sur holds; otherwise the robot may have left and come back, and a new stay begins.
  occupations& o = occupations_[n];
  if (l.genre == t_message_robot::est_detruit) {
    o.avant = o.derniere;
    o.derniere.valide = false;
  } else if (depart_sur && o.derniere.valide && o.derniere.case_ == l.position) {
    o.derniere.fin = l.ligne;
  } else {
    o.avant = o.derniere;
    o.derniere = {.case_ = l.position, .debut = l.ligne, .fin = l.ligne, .valide = true};
  }
  const contexte_ligne& ctx = j.contexte;
  // Compared with the epochs of the robot's line before, then stored. Epoch 3 both times means
  // that kind was traced throughout; 3 then 4, or rompue, means something may have passed unseen.
  const std::uint32_t virages = ctx.epoque_virages;
  const std::uint32_t actions = ctx.epoque_actions;
  const std::uint32_t coups = ctx.epoque_coups;
  // Traced all the time since the robot's line before.
  const bool virages_suivis = virages != rompue && virages == s.epoque_virages;
  const bool actions_suivies = actions != rompue && actions == s.epoque_actions;
  const bool coups_suivis = coups != rompue && coups == s.epoque_coups;
  s.epoque_virages = virages;
  s.epoque_actions = actions;
  s.epoque_coups = coups;
  // An unseen turn spoils the facing, an unseen action the count and the last move, until later
  // lines show them again.
  if (!virages_suivis) s.face_connue = false;
  if (!actions_suivies) {
    s.compteur_connu = false;
    s.suite_connue = false;
  }
  if (l.genre == t_message_robot::fut_attaque) {
    // Only noted here, to be weighed at the robot's next action. A second hit before it replaces
    // the line and cell of the first.
    s.attaque = true;
    s.ligne_coup = l.ligne;
    s.case_coup = l.position;
    return;
  }
  const naturel tour_min = j.sure ? j.tour : std::max<naturel>(1, j.en_tete);
  const naturel tour_max = j.sure ? j.tour : j.en_tete + 1;
  if (l.genre == t_message_robot::est_detruit) {
    // The living counts are lowered later, by fin_de_tour, as robots deciding around this turn may
    // still have had it in view. Its hits still waiting are dropped unjudged.
    s.vivant = false;
    s.attaque = false;
    morts_recents_.emplace_back(tour_max, static_cast<std::size_t>(robots_[n].equipe));
    std::erase_if(en_attente_, [n](const apres_coup& a) { return a.numero == n; });
    return;
  }
  const t_action action = action_de(l.genre);
  // Only an advance moves: the line of any other action is at the cell of the decision.
  savoir k;
  k.depuis = s.ligne_avant;
  k.ligne = l.ligne;
  if (action != t_action::avancer)
    k.position = l.position;
  else if (depart_sur)
    k.position = depart;
  // This must run while the maze still shows a generator that the line takes, or taking it would
  // look forbidden. When takings are not traced, one shown may already be gone, hence incertain.
  if (k.position)
    k.sous_lui = labyrinthe_[*k.position].objet_statique != t_objet_statique::generateur
                     ? savoir::generateur::absent
                 : ctx.prises_tracees ? savoir::generateur::present
                                      : savoir::generateur::incertain;
  if (s.face_connue) k.face = s.face;
  if (s.compteur_connu) k.compteur = s.compteur_avance;
  // An advance that ends where it began shows no way: sens would say nord, so it neither checks
  // nor sets the facing.
  const bool bouge = action == t_action::avancer && depart_sur && !(depart == l.position);
  if (bouge && s.face_connue && sens(depart, l.position) != s.face)
    throw contradiction_trace(l.ligne, robot(n) + " avance vers " + nom(sens(depart, l.position)) +
                                           ", il regarde vers " + nom(s.face));
  // Its hit is this decision's when no action may have come between them unseen; no hit at all
  // when every hit has been traced since its line before, and that was no hit.
  const coup attaque = s.attaque      ? (actions_suivies ? coup::oui : coup::incertain)
                       : coups_suivis ? coup::non
                                      : coup::incertain;
  const auto e = static_cast<std::size_t>(robots_[n].equipe);
  const bool regle = e >= sans_regle_.size() || !sans_regle_[e];
  if (regle && attaque != coup::oui) {
    // The side is a filler when there is no hit. With a hit in doubt, the sets with and without it
    // are joined, so an action is refused only when no case allows it.
    std::uint8_t permis = permises(n, k, false, t_direction::nord);
    if (attaque == coup::incertain)
      for (const t_direction c : cotes) permis |= permises(n, k, true, c);
    juge(n, l.ligne, action, permis, false, k);
    if (refusable(permis, ctx.actions_tracees)) ++decisions_;
  } else if (attaque == coup::oui) {
    // The shot may have met the robot anywhere on its last move, from de to vers. exige_tir needs
    // shots traced from two turns back, as far as resout looks; in signed 64 bits, turn 1 gives -1
    // and does not wrap.
    apres_coup a{.tour_min = tour_min,
                 .tour_max = tour_max,
                 .numero = n,
                 .ligne_coup = s.ligne_coup,
                 .ligne = l.ligne,
                 .action = action,
                 .de = s.depart_action,
                 .vers = s.case_coup,
                 .permises = {},
                 .sur_generateur = k.sous_lui == savoir::generateur::present,
                 .regle = regle,
                 // Its last move and every shot of the turns around are in the trace.
                 .exige_tir = s.suite_connue && s.depart_action_sur &&
                              std::int64_t{tour_min} - 2 >= std::int64_t{ctx.tirs_depuis},
                 .tracees = ctx.actions_tracees};
    // Worked out now, while the maze and the living are those of the decision; resout later picks
    // among the sides. 0xff allows everything to a team without the rule.
    for (int c = 0; c < 4; ++c) a.permises[c] = regle ? permises(n, k, true, cotes[c]) : 0xff;
    en_attente_.push_back(a);
  }
  if (action == t_action::tirer_devant) ajoute_tir(j, s, avant);
  // From an unknown facing the result is unknown too: face_connue stays false until an advance
  // shows the way.
  if (action == t_action::tourner_droite) s.face = apres_virage(s.face, t_sens_rotation::droite);
  if (action == t_action::tourner_gauche) s.face = apres_virage(s.face, t_sens_rotation::gauche);
  // An advance shows where the robot faces.
  if (bouge) {
    s.face = sens(depart, l.position);
    s.face_connue = true;
  }
  s.compteur_avance = compteur_avance_apres(action, s.compteur_avance);
  if (action != t_action::avancer) s.compteur_connu = true;
  s.depart_action = k.position.value_or(depart);
  s.depart_action_sur = k.position.has_value();
  s.suite_connue = true;
  s.attaque = false;
}

// Files shots by line and column so that resout reads only those near the move. The entries point
// into tirs_, so the index is built again before each round of resout.
void verification_decisions::indexe_tirs() {
  par_ligne_.clear();
  par_colonne_.clear();
  const auto longueur = [](const tir& t, t_direction d) {
    return !t.face || *t.face == d ? t.longueur[static_cast<int>(d)] : 0;
  };
  for (const tir& t : tirs_) {
    const entree_tir e{.tour_min = t.tour_min,
                       .tour_max = t.tour_max,
                       .numero = t.numero,
                       .de = 0,
                       .a = 0,
                       .t = &t};
    // From x 5 with 3 free cells to the west and 2 to the east, the span is 2 to 7; facing est, it
    // is 5 to 7. A shot of unknown facing goes in both tables.
    if (!t.face || *t.face == t_direction::est || *t.face == t_direction::ouest) {
      entree_tir& l = par_ligne_[t.depuis.y].emplace_back(e);
      l.de = t.depuis.x - longueur(t, t_direction::ouest);
      l.a = t.depuis.x + longueur(t, t_direction::est);
    }
    if (!t.face || *t.face == t_direction::nord || *t.face == t_direction::sud) {
      entree_tir& c = par_colonne_[t.depuis.x].emplace_back(e);
      c.de = t.depuis.y - longueur(t, t_direction::nord);
      c.a = t.depuis.y + longueur(t, t_direction::sud);
    }
  }
}

// Refuses the shot only when a robot surely stood in the way; one that has since left its cell is
// not seen and does not stop it. cible must lie ahead of the shooter, or the loop would not end.
bool verification_decisions::libre_jusqu_a(const tir& t, t_direction face,
                                           const t_coordonnees& cible, std::int32_t victime) const {
  // The robots standing there now: one that held its cell from before the shooter's line before
  // the shot to after the shot's, its advances traced, was there when the shot was fired.
  for (t_coordonnees c = voisine(t.depuis, face); !(c == cible); c = voisine(c, face)) {
    const std::int32_t n = labyrinthe_[c].no_robot;
    if (n == 0 || n == victime || n == t.numero) continue;
    const occupations& o = occupations_[n];
    for (const occupation* p : {&o.derniere, &o.avant})
      if (p->valide && p->case_ == c && p->debut <= t.ligne_avant && p->fin > t.ligne) return false;
  }
  return true;
}

// Joins the sets of the sides from which a shot can explain the hit, then judges the action. The
// search for a shot also holds for teams without the rule. Returns whether the decision could have
// been refused, for decisions_.
bool verification_decisions::resout(const apres_coup& a, bool tirs_complets) {
  std::uint8_t permis = 0;
  bool un_tir = false;
  // Some cell of the move lies on the path from `premier` to `fin`.
  const auto atteint = [&](const t_coordonnees& premier, const t_coordonnees& fin) {
    // Move (3,4) to (4,4), path (1,4) to (3,4): on x 3 <= 3 and on y 4 <= 4, so they meet at
    // (3,4).
    return std::max(std::min(a.de.x, a.vers.x), std::min(premier.x, fin.x)) <=
               std::min(std::max(a.de.x, a.vers.x), std::max(premier.x, fin.x)) &&
           std::max(std::min(a.de.y, a.vers.y), std::min(premier.y, fin.y)) <=
               std::min(std::max(a.de.y, a.vers.y), std::max(premier.y, fin.y));
  };
  const auto essaie = [&](const tir& t) {
    // An action of turn 10 can answer shots of turns 8 to 11.
    if (t.numero == a.numero || t.tour_max + 2 < a.tour_min || t.tour_min > a.tour_max + 1) return;
    for (const t_direction face : cotes) {
      if (t.face && face != *t.face) continue;
      const std::int32_t longueur = t.longueur[static_cast<int>(face)];
      if (longueur == 0) continue;
      const t_coordonnees fin = bout(t.depuis, face, longueur);
      const std::uint8_t cote = a.permises[static_cast<int>(opposee(face))];
      // Another shot from that side has already been found.
      if (un_tir && (cote & ~permis) == 0) continue;
      const t_coordonnees premier = voisine(t.depuis, face);
      // Across no wall, then before any robot that stood in between.
      if (!atteint(premier, fin)) continue;
      // The cell of the move the shot meets first.
      const t_coordonnees cible{
          std::clamp(premier.x, std::min(a.de.x, a.vers.x), std::max(a.de.x, a.vers.x)),
          std::clamp(premier.y, std::min(a.de.y, a.vers.y), std::max(a.de.y, a.vers.y))};
      // For a move over x 3 to 4, a shot going est from x 0 has premier at 1, clamped to 3; one
      // going ouest from 9 has it at 8, clamped to 4.
      if (!libre_jusqu_a(t, face, cible, a.numero)) continue;
      un_tir = true;
      permis |= cote;
    }
  };
  const auto parcourt = [&](const std::vector<entree_tir>& tirs, std::int32_t de, std::int32_t a_) {
    for (const entree_tir& e : tirs)
      if (e.numero != a.numero && e.tour_max + 2 >= a.tour_min && e.tour_min <= a.tour_max + 1 &&
          e.de <= a_ && de <= e.a)
        essaie(*e.t);
  };
  const std::int32_t x0 = std::min(a.de.x, a.vers.x), x1 = std::max(a.de.x, a.vers.x);
  const std::int32_t y0 = std::min(a.de.y, a.vers.y), y1 = std::max(a.de.y, a.vers.y);
  for (std::int32_t y = y0; y <= y1; ++y)
    if (const auto i = par_ligne_.find(y); i != par_ligne_.end()) parcourt(i->second, x0, x1);
  for (std::int32_t x = x0; x <= x1; ++x)
    if (const auto i = par_colonne_.find(x); i != par_colonne_.end()) parcourt(i->second, y0, y1);
  // tirs_complets is false when the trace was cut: the shot may lie past the cut, and its absence
  // then proves nothing.
  if (!un_tir) {
    if (a.exige_tir && tirs_complets)
      throw contradiction_trace(a.ligne_coup, robot(a.numero) +
                                                  " a ete attaque sans qu'aucun robot n'ait pu "
                                                  "lui tirer dessus");
    // A shot the trace does not hold may have made it: any side then.
    for (const std::uint8_t p : a.permises) permis |= p;
  }
  if (!a.regle) return false;
  savoir k;
  k.compteur = 0;
  k.sous_lui = a.sur_generateur ? savoir::generateur::present : savoir::generateur::absent;
  juge(a.numero, a.ligne, a.action, permis, true, k);
  return refusable(permis, a.tracees);
}

void verification_decisions::fin_de_tour(naturel tour) {
  if (!actif_) return;
  std::vector<apres_coup> restent;
  indexe_tirs();
  // A shot whose turn is a guess may come with the turn after its own.
  const naturel marge = incertaines_ ? 1 : 0;
  // resout accepts shots up to turn tour_max + 1, so an action of turn 9 is settled at the end of
  // turn 10, or of 11 when marge is 1.
  for (const apres_coup& a : en_attente_)
    if (a.tour_max + marge < tour) {
      decisions_ += resout(a) ? 1 : 0;
    } else {
      restent.push_back(a);
    }
  en_attente_ = std::move(restent);
  // Decisions from turn t + 2 on come after every robot ended turn t: its dead are gone.
  std::erase_if(morts_recents_, [&](const std::pair<naturel, std::size_t>& m) {
    // A death of turn 6 still counts at the end of turn 6 and comes off at the end of turn 7.
    if (m.first + 1 > tour) return false;
    if (m.second < vivants_equipe_.size()) --vivants_equipe_[m.second];
    --vivants_;
    return true;
  });
  // Dropped after the loop above, whose index points into tirs_. With marge 0 a shot of turn 4
  // goes at the end of turn 8, when the waiting actions are of turn 8 or later and look back two
  // turns.
  while (!tirs_.empty() && tirs_.front().tour_max + 3 + marge < tour) {
    tirs_.pop_front();
  }
}

// Settles what still waits with the shots at hand, since no later turn will bring more.
void verification_decisions::fin_des_tours(bool coupee) {
  if (!actif_) return;
  indexe_tirs();
  for (const apres_coup& a : en_attente_) {
    decisions_ += resout(a, !coupee) ? 1 : 0;
  }
  en_attente_.clear();
}

}  // namespace tolvek::rejeu
