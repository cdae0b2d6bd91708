#include "replay/etat_rejeu.hpp"

#include <cstdlib>
#include <string>

#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {

namespace {

std::string image(const t_coordonnees& c) {
  return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
}

bool tous(const t_tab_activation_message& messages) {
  for (const t_message_robot genre : genres_message)
    if (!messages[genre]) return false;
  return true;
}

}  // namespace

etat_rejeu::etat_rejeu(t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots)
    : labyrinthe_(labyrinthe), donnees_(robots), robots_(robots.taille()) {
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    robots_[n].position = robots[n].coordonnees;
    labyrinthe_[robots[n].coordonnees].no_robot = n;
  }
}

void etat_rejeu::applique(const evenement& e, std::vector<t_coordonnees>& changees) {
  if (const auto* l = std::get_if<ligne_robot>(&e)) applique(*l, changees);
  if (const auto* b = std::get_if<bloc_options>(&e)) applique(*b);
}

void etat_rejeu::applique(const bloc_options& b) {
  const bool avances = b.messages[t_message_robot::avance];
  // A robot may have moved unseen around the change: its next line tells where it is. The start
  // cells hold until the first block says advances are not traced.
  if (avances != avances_tracees_)
    for (robot_rejoue& r : robots_) r.position_sure = false;
  if (!options_connues_) {
    tout_trace_ = tous(b.messages);
    prises_tracees_ = b.messages[t_message_robot::prend_generateur];
  } else {
    tout_trace_ = tout_trace_ && tous(b.messages);
    prises_tracees_ = prises_tracees_ && b.messages[t_message_robot::prend_generateur];
  }
  options_connues_ = true;
  avances_tracees_ = avances;
}

void etat_rejeu::verifie_robot(std::size_t ligne, std::int32_t numero, std::int32_t equipe,
                               const t_nom_robot& nom) const {
  if (numero > donnees_.taille())
    throw erreur_trace(ligne, "robot " + std::to_string(numero) +
                                  " absent du fichier des robots (" +
                                  std::to_string(donnees_.taille()) + " robots)");
  const t_donnees_robot& d = donnees_[numero];
  if (d.equipe != equipe)
    throw erreur_trace(ligne, "le robot " + std::to_string(numero) + " est de l'equipe " +
                                  std::to_string(d.equipe) + " dans le fichier des robots");
  if (d.nom != nom)
    throw erreur_trace(ligne, "le robot " + std::to_string(numero) + " s'appelle \"" +
                                  std::string(texte(d.nom)) + "\" dans le fichier des robots");
}

void etat_rejeu::verifie_deplacement(const ligne_robot& l, const robot_rejoue& r) const {
  const t_coordonnees& de = r.position;
  const t_coordonnees& vers = l.position;
  if (!options_connues_ || !avances_tracees_ || !r.position_sure || de == vers) return;
  const auto refuse = [&] {
    throw erreur_trace(l.ligne, "le robot " + std::to_string(l.numero) + " ne peut pas aller de " +
                                    image(de) + " en " + image(vers));
  };
  if (l.genre != t_message_robot::avance || (de.x != vers.x && de.y != vers.y)) refuse();
  const std::int64_t distance = std::abs(de.x - vers.x) + std::abs(de.y - vers.y);
  if (distance > donnees_[l.numero].vitesse) refuse();
  const int dx = (vers.x > de.x) - (vers.x < de.x);
  const int dy = (vers.y > de.y) - (vers.y < de.y);
  for (t_coordonnees c{de.x + dx, de.y + dy}; !(c == vers); c = {c.x + dx, c.y + dy})
    if (labyrinthe_[c].aspect_physique == t_aspect_physique::mur) refuse();
}

void etat_rejeu::applique(const ligne_robot& l, std::vector<t_coordonnees>& changees) {
  verifie_robot(l.ligne, l.numero, l.equipe, l.nom);
  const dimensions& dims = labyrinthe_.dims();
  if (l.position.x > dims.largeur_labyrinthe() || l.position.y > dims.hauteur_labyrinthe())
    throw erreur_trace(l.ligne, "la case " + image(l.position) + " est hors du labyrinthe (" +
                                    std::to_string(dims.largeur_labyrinthe()) + " x " +
                                    std::to_string(dims.hauteur_labyrinthe()) + ")");
  robot_rejoue& r = robots_[l.numero];
  if (r.detruit)
    throw erreur_trace(l.ligne,
                       "le robot " + std::to_string(l.numero) + " est deja mort, il ne joue plus");
  t_case& vers = labyrinthe_[l.position];
  if (vers.aspect_physique == t_aspect_physique::mur)
    throw erreur_trace(l.ligne, "la case " + image(l.position) + " est un mur");
  verifie_deplacement(l, r);
  if (l.genre == t_message_robot::prend_generateur && prises_tracees_ &&
      vers.objet_statique != t_objet_statique::generateur)
    throw erreur_trace(l.ligne, "pas de generateur en " + image(l.position));

  t_case& de = labyrinthe_[r.position];
  if (de.no_robot == l.numero) de.no_robot = 0;
  changees.push_back(r.position);
  // A robot that printed after the one now standing here moved out first: the latest line wins.
  vers.no_robot = l.numero;
  changees.push_back(l.position);
  r.position = l.position;
  r.position_sure = avances_tracees_ && options_connues_;
  r.derniere_ligne = l.ligne;
  if (l.genre == t_message_robot::prend_generateur) vers.objet_statique = t_objet_statique::rien;
  if (l.genre == t_message_robot::est_detruit) detruit(l.numero, changees);
}

void etat_rejeu::detruit(std::int32_t numero, std::vector<t_coordonnees>& changees) {
  robot_rejoue& r = robots_[numero];
  r.detruit = true;
  t_case& c = labyrinthe_[r.position];
  if (c.no_robot == numero) c.no_robot = 0;
  // A generator under the robot stays; a wreck is left on any other cell.
  if (c.objet_statique == t_objet_statique::rien)
    c.objet_statique = t_objet_statique::robot_detruis;
  changees.push_back(r.position);
}

void etat_rejeu::applique(const classement_final& classement,
                          std::vector<t_coordonnees>& changees) {
  if (classement.complet && classement.robots.size() != static_cast<std::size_t>(robots_.taille()))
    throw erreur_trace(classement.ligne,
                       "le classement compte " + std::to_string(classement.robots.size()) +
                           " robots, le fichier des robots " + std::to_string(robots_.taille()));
  for (const rang_robot& rang : classement.robots) {
    verifie_robot(rang.ligne, rang.numero, rang.equipe, rang.nom);
    const robot_rejoue& r = robots_[rang.numero];
    if (rang.duree_de_vie == 0 && r.detruit && tout_trace_)
      throw erreur_trace(rang.ligne, "le robot " + std::to_string(rang.numero) +
                                         " est mort mais le classement le dit en vie");
    if (rang.duree_de_vie != 0 && !r.detruit) detruit(rang.numero, changees);
  }
}

void etat_rejeu::verifie_fin() const {
  if (!tout_trace_) return;
  for (std::int32_t n = 1; n <= robots_.taille(); ++n) {
    const robot_rejoue& r = robots_[n];
    if (r.detruit) continue;
    const t_case& c = labyrinthe_[r.position];
    if (c.no_robot != n)
      throw erreur_trace(r.derniere_ligne != 0 || c.no_robot == 0
                             ? r.derniere_ligne
                             : robots_[c.no_robot].derniere_ligne,
                         "les robots " + std::to_string(n) + " et " + std::to_string(c.no_robot) +
                             " finissent sur la meme case " + image(r.position));
  }
}

std::vector<t_message_robot> genres_absents(const trace_partie& trace) {
  t_tab_activation_message present;
  for (const t_message_robot genre : genres_message) present[genre] = true;
  bool un_bloc = false;
  const auto lit_blocs = [&](const std::vector<evenement>& evenements) {
    for (const evenement& e : evenements)
      if (const auto* b = std::get_if<bloc_options>(&e)) {
        un_bloc = true;
        for (const t_message_robot genre : genres_message)
          present[genre] = present[genre] && b->messages[genre];
      }
  };
  lit_blocs(trace.avant_premier_tour);
  for (const tour& t : trace.tours) lit_blocs(t.evenements);
  std::vector<t_message_robot> absents;
  for (const t_message_robot genre : genres_message)
    if (!un_bloc || !present[genre]) absents.push_back(genre);
  return absents;
}

}  // namespace tolvek::rejeu
