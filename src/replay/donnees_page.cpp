#include "replay/donnees_page.hpp"

#include <array>
#include <charconv>
#include <cstdio>

#include "engine/geometrie.hpp"
#include "engine/regle_decision.hpp"
#include "formats/format_trace.hpp"

namespace tolvek::rejeu {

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
  const auto [fin, erreur] = std::from_chars(debut, texte.data() + texte.size(), n);
  if (erreur != std::errc{}) return false;
  i += static_cast<std::size_t>(fin - debut);
  return true;
}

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
  if (texte.size() < 12 || texte[0] != '"' || texte[9] != '"') return std::nullopt;
  std::size_t i = 10;
  std::int64_t numero = 0, equipe = 0, x = 0, y = 0;
  if (!attend(texte, i, " R") || !lit_entier(texte, i, numero) || !attend(texte, i, "E") ||
      !lit_entier(texte, i, equipe) || !attend(texte, i, " en (") || !lit_entier(texte, i, x) ||
      !attend(texte, i, ",") || !lit_entier(texte, i, y) || !attend(texte, i, ") "))
    return std::nullopt;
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
      robots_(robots),
      faits_(robots.taille()),
      position_(robots.taille()),
      sur_sa_case_(robots.taille(), 1) {
  const dimensions& d = labyrinthe.dims();
  occupant_.assign(static_cast<std::size_t>(d.largeur_labyrinthe()) * d.hauteur_labyrinthe(), 0);
  for (std::int32_t n = 1; n <= robots.taille(); ++n) {
    faits_[n].energie = robots[n].energie;
    position_[n] = robots[n].coordonnees;
    occupant_[static_cast<std::size_t>(position_[n].y - 1) * d.largeur_labyrinthe() +
              static_cast<std::size_t>(position_[n].x - 1)] = n;
  }
}

void suivi_robots::ligne(const std::string& texte) {
  const std::optional<ligne_lue> l = lit_ligne(texte);
  if (!l || l->numero < 1 || l->numero > faits_.taille()) return;
  const std::int32_t n = l->numero;
  const std::int64_t largeur = labyrinthe_.dims().largeur_labyrinthe();
  const auto case_de = [&](const t_coordonnees& c) {
    return static_cast<std::size_t>((c.y - 1) * largeur + (c.x - 1));
  };
  if (sur_sa_case_[n] && occupant_[case_de(position_[n])] == n)
    occupant_[case_de(position_[n])] = 0;
  position_[n] = l->position;
  faits_robot& f = faits_[n];
  switch (l->genre) {
    case t_message_robot::tourne_droite:
      f.direction = apres_virage(f.direction, t_sens_rotation::droite);
      break;
    case t_message_robot::tourne_gauche:
      f.direction = apres_virage(f.direction, t_sens_rotation::gauche);
      break;
    case t_message_robot::fut_attaque:
      ++f.touches;
      break;
    case t_message_robot::prend_generateur:
      ++f.generateurs;
      if (f.energie > 0)
        f.energie = std::min<std::int64_t>(f.energie + energie_generateur, naturel_max);
      break;
    case t_message_robot::est_detruit:
      sur_sa_case_[n] = 0;
      f.energie = 0;
      return;
    case t_message_robot::tire_devant:
      occupant_[case_de(position_[n])] = n;
      tir(n);
      return;
    case t_message_robot::avance:
      break;
  }
  if (sur_sa_case_[n]) occupant_[case_de(position_[n])] = n;
}

void suivi_robots::tir(std::int32_t tireur) {
  const dimensions& d = labyrinthe_.dims();
  const t_direction direction = faits_[tireur].direction;
  t_coordonnees c = position_[tireur];
  for (;;) {
    if (au_bord(d.largeur_labyrinthe(), d.hauteur_labyrinthe(), c, direction)) return;
    c = voisine(c, direction);
    if (labyrinthe_(c.x, c.y).aspect_physique == t_aspect_physique::mur) return;
    const std::int32_t victime =
        occupant_[static_cast<std::size_t>(c.y - 1) * d.largeur_labyrinthe() +
                  static_cast<std::size_t>(c.x - 1)];
    if (victime == 0) continue;
    faits_robot& v = faits_[victime];
    if (v.energie == 0) return;
    v.energie = robots_[tireur].force >= v.energie ? 0 : v.energie - robots_[tireur].force;
    if (v.energie == 0) ++faits_[tireur].detruits;
    return;
  }
}

void suivi_robots::fin_de_tour(const etat_rejeu& etat) {
  for (std::int32_t n = 1; n <= faits_.taille(); ++n) {
    faits_robot& f = faits_[n];
    if (f.detruit) continue;
    const t_coordonnees p = etat.position(n);
    if (etat.est_detruit(n) || etat.case_en(p).no_robot != static_cast<naturel>(n)) {
      f.detruit = true;
      f.energie = 0;
    }
  }
}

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
    if (!(pixels[i] == couleurs[dernier])) {
      for (std::size_t k = 0; k < couleurs.size(); ++k)
        if (pixels[i] == couleurs[k]) dernier = static_cast<std::uint8_t>(k);
    }
    indices[i] = dernier;
  }
  return indices;
}

}  // namespace tolvek::rejeu
