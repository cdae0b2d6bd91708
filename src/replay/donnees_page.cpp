/*
 * Turns the lines of a trace into running facts for each robot, and cells, numbers, text and
 * pixels into the forms the page reads. The tracker takes lines and debug changes in file order,
 * then the end of each turn once the replay state has played it. A shot line stores a shot, which
 * a later line of the robot it hit looks up, marks as taken and charges to that robot's energy.
 * One counter of robot lines dates both shots and victims' lines, so order in the file decides
 * which shots can match. The remaining functions keep no state.
 */
#include "replay/donnees_page.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "engine/geometrie.hpp"
#include "engine/regle_decision.hpp"
#include "formats/format_trace.hpp"

namespace tolvek::rejeu {

// The order of the tests matters: a robot standing on a generator or a wreck hides it. Robot 1
// gives code 4, just after the wall's 3.
std::uint32_t code_case(const t_case& c) {
  if (c.aspect_physique == t_aspect_physique::mur) return 3;
  if (c.no_robot != 0) return 3 + static_cast<std::uint32_t>(c.no_robot);
  switch (c.objet_statique) {
    case t_objet_statique::generateur:
      return 1;
    case t_objet_statique::robot_detruis:
      return 2;
    case t_objet_statique::rien:
      break;
  }
  return 0;
}

namespace {

// A number of a console line at `i`, moving past it; false when there is none.
bool lit_entier(const std::string& texte, std::size_t& i, std::int64_t& n) {
  const char* debut = texte.data() + i;
  // No blank is skipped, and a number too large for 64 bits counts as none; in both cases `i`
  // stays where it was.
  const auto [fin, erreur] = std::from_chars(debut, texte.data() + texte.size(), n);
  if (erreur != std::errc{}) return false;
  i += static_cast<std::size_t>(fin - debut);
  return true;
}

// Moves `i` past `mot` only when the text has it exactly there, so a chain of calls joined by ||
// stops at the first mismatch.
bool attend(const std::string& texte, std::size_t& i, std::string_view mot) {
  if (texte.compare(i, mot.size(), mot) != 0) return false;
  i += mot.size();
  return true;
}

struct ligne_lue {
  std::int32_t numero = 0;
  t_coordonnees position{0, 0};
  t_message_robot genre = t_message_robot::avance;
};

// A robot's console line, `"Alpha   " R1E1 en (2,2) a avance`: the name is 8 characters
// between quotes, so the rest is found at fixed places.
std::optional<ligne_lue> lit_ligne(const std::string& texte) {
  // The length test comes first: it makes reading index 9 valid and leaves room for the " R"
  // expected at index 10.
  if (texte.size() < 12 || texte[0] != '"' || texte[9] != '"') return std::nullopt;
  std::size_t i = 10;
  std::int64_t numero = 0, equipe = 0, x = 0, y = 0;
  if (!attend(texte, i, " R") || !lit_entier(texte, i, numero) || !attend(texte, i, "E") ||
      !lit_entier(texte, i, equipe) || !attend(texte, i, " en (") || !lit_entier(texte, i, x) ||
      !attend(texte, i, ",") || !lit_entier(texte, i, y) || !attend(texte, i, ")"))
    return std::nullopt;
  // All that remains must equal one of the messages, so a line with anything after its message is
  // refused.
  const std::string_view reste = std::string_view(texte).substr(i);
  for (int g = 0; g < nombre_genres_message; ++g) {
    const auto genre = static_cast<t_message_robot>(g);
    if (reste == format_trace::texte_message(genre))
      return ligne_lue{static_cast<std::int32_t>(numero),
                       {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)},
                       genre};
  }
  return std::nullopt;
}

}  // namespace

suivi_robots::suivi_robots(const t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots)
    : labyrinthe_(labyrinthe),
      faits_(robots.taille()),
      force_(robots.taille()),
      position_(robots.taille()),
      position_avant_(robots.taille()),
      derniere_ligne_(robots.taille(), 0),
      avant_derniere_ligne_(robots.taille(), 0) {
  const dimensions& d = labyrinthe.dims();
  // One slot more than the width or height, because coordinates count from 1 and index these lists
  // directly; slot 0 stays empty.
  par_colonne_.resize(static_cast<std::size_t>(d.largeur_labyrinthe()) + 1);
  par_ligne_.resize(static_cast<std::size_t>(d.hauteur_labyrinthe()) + 1);
  occupant_.assign(static_cast<std::size_t>(d.largeur_labyrinthe()) * d.hauteur_labyrinthe(), 0);
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    faits_[n].energie = robots[n].energie;
    force_[n] = robots[n].force;
    // Both cells start equal, so until a robot has moved only one cell is tested for shots.
    position_[n] = position_avant_[n] = robots[n].coordonnees;
    faits_[n].cellule = indice(position_[n]);
    occupe(position_[n], n);
  }
}

// Cells count from 0 while coordinates count from 1: in a maze 10 wide, (3,2) gives 1 * 10 + 3 - 1
// = 12.
std::int64_t suivi_robots::indice(const t_coordonnees& c) const {
  return static_cast<std::int64_t>(c.y - 1) * labyrinthe_.dims().largeur_labyrinthe() + c.x - 1;
}

std::int32_t suivi_robots::occupant(const t_coordonnees& c) const {
  return occupant_[static_cast<std::size_t>(c.y - 1) * labyrinthe_.dims().largeur_labyrinthe() +
                   static_cast<std::size_t>(c.x - 1)];
}

void suivi_robots::occupe(const t_coordonnees& c, std::int32_t n) {
  occupant_[static_cast<std::size_t>(c.y - 1) * labyrinthe_.dims().largeur_labyrinthe() +
            static_cast<std::size_t>(c.x - 1)] = n;
}

void suivi_robots::ligne(const std::string& texte) {
  const std::optional<ligne_lue> l = lit_ligne(texte);
  if (!l || l->numero < 1 || l->numero > faits_.taille()) return;
  const std::int32_t n = l->numero;
  // Only recognised robot lines advance the counter, so summaries do not affect the age of shots.
  ++ordre_;
  faits_robot& f = faits_[n];
  f.cellule = indice(l->position);
  switch (l->genre) {
    case t_message_robot::tourne_droite:
      f.direction = apres_virage(f.direction, t_sens_rotation::droite);
      break;
    case t_message_robot::tourne_gauche:
      f.direction = apres_virage(f.direction, t_sens_rotation::gauche);
      break;
    case t_message_robot::fut_attaque:
      ++f.touches;
      // This runs before the robot's cells and line orders are moved on below, so the search uses
      // those of its earlier lines. When no shot matches, the hit is still counted but the energy
      // stays as it was.
      for (const tir& t : tirs_vers(n, false))
        f.energie = std::max<std::int64_t>(0, f.energie - t.force);
      break;
    case t_message_robot::prend_generateur:
      ++f.generateurs;
      // A robot whose computed energy is already 0 still counts the generator but gains nothing
      // from it.
      if (f.energie > 0)
        f.energie = std::min<std::int64_t>(f.energie + energie_generateur, naturel_max);
      break;
    case t_message_robot::est_detruit: {
      const std::vector<tir> tirs = tirs_vers(n, true);
      // Shots come back in the order of their lines, so the last is the latest one.
      if (!tirs.empty()) ++faits_[tirs.back().tireur].detruits;
      f.energie = 0;
      occupe(position_[n], 0);
      avant_derniere_ligne_[n] = derniere_ligne_[n];
      derniere_ligne_[n] = ordre_;
      return;
    }
    case t_message_robot::tire_devant:
      // Facing and force are copied now: a later turn or a change of force must not alter a shot
      // already made.
      tirs_.push_back({n, l->position, f.direction, force_[n], ordre_, false});
      indexe(tirs_.size() - 1);
      break;
    case t_message_robot::avance:
      break;
  }
  // The cell is freed only if it is still this robot's: another may have entered it by an earlier
  // line.
  if (occupant(position_[n]) == n) occupe(position_[n], 0);
  position_avant_[n] = position_[n];
  position_[n] = l->position;
  occupe(position_[n], n);
  avant_derniere_ligne_[n] = derniere_ligne_[n];
  derniere_ligne_[n] = ordre_;
}

void suivi_robots::modification(const format_trace::modification_caracteristique& m) {
  if (m.numero < 1 || m.numero > faits_.taille()) return;
  if (m.genre == format_trace::caracteristique::force) force_[m.numero] = m.valeur;
  faits_robot& f = faits_[m.numero];
  if (m.genre == format_trace::caracteristique::energie && !f.detruit) f.energie = m.valeur;
}

// The shots not yet taken since the robot's line before its last one (a shooter prints its line
// after its shot, maybe after the victim's next line) that reach the robot's cell or its cell
// before: along the shooter's facing, past no wall and no other robot of the cells known now;
// when none does, past robots too; for a destruction, at last the latest shot from its line or
// column. They are taken.
std::vector<suivi_robots::tir> suivi_robots::tirs_vers(std::int32_t victime, bool destruction) {
  const dimensions& d = labyrinthe_.dims();
  // Only a shot along the victim's column or line can reach it: those are indexed.
  std::vector<std::size_t> candidats;
  for (const t_coordonnees& p : {position_[victime], position_avant_[victime]}) {
    const auto& c = par_colonne_[static_cast<std::size_t>(p.x)];
    const auto& l = par_ligne_[static_cast<std::size_t>(p.y)];
    candidats.insert(candidats.end(), c.begin(), c.end());
    candidats.insert(candidats.end(), l.begin(), l.end());
  }
  // Both cells often share a column or line, so a shot can be listed twice; sorting also restores
  // the order of the lines.
  std::sort(candidats.begin(), candidats.end());
  candidats.erase(std::unique(candidats.begin(), candidats.end()), candidats.end());
  std::vector<tir> touchent;
  // The second pass runs only if the first found nothing, and lets shots go past other robots,
  // whose known cells may be out of date.
  for (const bool par_dessus : {false, true}) {
    for (const std::size_t i : candidats) {
      tir& t = tirs_[i];
      if (t.pris || t.ordre <= avant_derniere_ligne_[victime] || t.tireur == victime) continue;
      t_coordonnees c = t.depuis;
      for (;;) {
        if (au_bord(d.largeur_labyrinthe(), d.hauteur_labyrinthe(), c, t.direction)) break;
        c = voisine(c, t.direction);
        if (labyrinthe_(c.x, c.y).aspect_physique == t_aspect_physique::mur) break;
        // Tested before the occupant, or the victim itself would stop the shot.
        if (c == position_[victime] || c == position_avant_[victime]) {
          t.pris = true;
          touchent.push_back(t);
          break;
        }
        const std::int32_t o = occupant(c);
        // The shooter may have moved into its own line of fire since, so it never blocks.
        if (!par_dessus && o != 0 && o != t.tireur) break;
      }
    }
    if (!touchent.empty()) return touchent;
  }
  if (!destruction) return touchent;
  // None in line: a destruction still has a shooter, the last one in its line or column.
  for (std::size_t k = candidats.size(); k-- > 0;) {
    tir& t = tirs_[candidats[k]];
    if (!t.pris && t.ordre > avant_derniere_ligne_[victime] && t.tireur != victime &&
        (t.depuis.x == position_[victime].x || t.depuis.y == position_[victime].y)) {
      t.pris = true;
      return {t};
    }
  }
  return touchent;
}

void suivi_robots::indexe(std::size_t i) {
  const tir& t = tirs_[i];
  if (t.direction == t_direction::nord || t.direction == t_direction::sud)
    par_colonne_[static_cast<std::size_t>(t.depuis.x)].push_back(i);
  else
    par_ligne_[static_cast<std::size_t>(t.depuis.y)].push_back(i);
}

void suivi_robots::fin_de_tour(const etat_rejeu& etat, const std::vector<naturel>* destruction) {
  // A hit is told by the victim's next line, at latest in the next turn but one.
  std::erase_if(tirs_, [&](const tir& t) { return t.ordre < ordre_fin_avant_; });
  // Erasing shifted the positions in `tirs_`, so every stored index is stale and the lists are
  // rebuilt.
  for (auto& v : par_colonne_) v.clear();
  for (auto& v : par_ligne_) v.clear();
  for (std::size_t i = 0; i < tirs_.size(); ++i) indexe(i);
  ordre_fin_avant_ = ordre_fin_;
  ordre_fin_ = ordre_;
  for (std::int32_t n = 1; n <= faits_.taille(); ++n) {
    faits_robot& f = faits_[n];
    // Destruction is final: once set, no later turn clears it.
    if (f.detruit) continue;
    // The display covers a robot hit to death with its wreck; its cell freed, the robot is
    // no longer there at all.
    const t_case c = etat.case_en(etat.position(n));
    const bool epave = c.no_robot == 0 && c.objet_statique == t_objet_statique::robot_detruis;
    const naturel d = destruction ? (*destruction)[static_cast<std::size_t>(n)] : 0;
    // With a ranking, a wreck counts from one turn before its date: for d = 7, turn 6 is accepted
    // and turn 5 is not. Without one, the picture alone decides.
    const bool date = destruction == nullptr || (d > 0 && etat.tour() + 1 >= d);
    if (etat.est_detruit(n) || (epave && date)) {
      f.detruit = true;
      f.energie = 0;
    }
  }
}

// Seven bits a byte, lowest first, the high bit meaning that more follow: 300 gives 0xAC then
// 0x02, and 0 gives a single zero byte.
void ajoute_nombre(std::vector<std::uint8_t>& octets, std::uint64_t n) {
  while (n >= 0x80) {
    octets.push_back(static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  octets.push_back(static_cast<std::uint8_t>(n));
}

std::string chaine_json(std::string_view texte) {
  std::string s = "\"";
  for (const char c : texte) {
    const auto o = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (o < 0x20 || o >= 0x7f || c == '<' || c == '>' || c == '&') {
      // The escape takes six characters and the closing null, which fits in 8.
      std::array<char, 8> u{};
      std::snprintf(u.data(), u.size(), "\\u%04x", o);
      s += u.data();
    } else {
      s += c;
    }
  }
  return s + '"';
}

std::vector<std::uint8_t> indices_palette(const std::vector<adagraph::rgb>& pixels) {
  const auto& couleurs = adagraph::all_colors();
  std::vector<std::uint8_t> indices(pixels.size());
  std::uint8_t dernier = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The last index is tried first, so a run of one colour costs a single comparison per pixel
    // instead of a palette search.
    if (!(pixels[i] == couleurs[dernier])) {
      for (std::size_t k = 0; k < couleurs.size(); ++k)
        if (pixels[i] == couleurs[k]) dernier = static_cast<std::uint8_t>(k);
    }
    indices[i] = dernier;
  }
  return indices;
}

}  // namespace tolvek::rejeu
