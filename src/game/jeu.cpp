/*
 * Carries out the range checks, text conversions and cell storage behind the game's data model.
 * The constructor of dimensions passes its sizes through dans_intervalle, and later robot, team
 * and coordinate checks compare against the stored values. A maze multiplies height by width to
 * size one raw block, which alloue_cases obtains and liberation gives back.
 */
#include "game/jeu.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>

namespace tolvek {

namespace {

// The value arrives in 64 bits so that it is tested before being narrowed; with a bound of at most
// naturel_max the cast loses nothing.
std::int32_t dans_intervalle(std::int64_t valeur, std::int64_t borne, const char* quoi) {
  if (valeur < 1 || valeur > borne) hors_intervalle(valeur, borne, quoi);
  return static_cast<std::int32_t>(valeur);
}

}  // namespace

void hors_intervalle(std::int64_t valeur, std::int64_t borne, const char* quoi) {
  throw erreur_intervalle(std::string(quoi) + " " + std::to_string(valeur) + " hors de 1.." +
                          std::to_string(borne));
}

naturel verifie_naturel(std::int64_t valeur) {
  if (valeur < 0 || valeur > naturel_max)
    throw erreur_intervalle("naturel " + std::to_string(valeur) + " hors de 0.." +
                            std::to_string(naturel_max));
  return static_cast<naturel>(valeur);
}

std::string_view image(t_message_robot genre) {
  switch (genre) {
    case t_message_robot::avance:
      return "AVANCE";
    case t_message_robot::tire_devant:
      return "TIRE_DEVANT";
    case t_message_robot::tourne_droite:
      return "TOURNE_DROITE";
    case t_message_robot::tourne_gauche:
      return "TOURNE_GAUCHE";
    case t_message_robot::fut_attaque:
      return "FUT_ATTAQUE";
    case t_message_robot::prend_generateur:
      return "PREND_GENERATEUR";
    case t_message_robot::est_detruit:
      return "EST_DETRUIT";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer.
  throw erreur_intervalle("t_message_robot");
}

std::string_view image(t_direction direction) {
  switch (direction) {
    case t_direction::nord:
      return "NORD";
    case t_direction::est:
      return "EST";
    case t_direction::sud:
      return "SUD";
    case t_direction::ouest:
      return "OUEST";
  }
  throw erreur_intervalle("t_direction");
}

t_nom_robot nom_robot(std::string_view texte) {
  t_nom_robot nom;
  nom.fill(' ');
  // Text beyond 8 characters is cut; a shorter one leaves the blanks from fill in place.
  for (std::size_t i = 0; i < nom.size() && i < texte.size(); ++i) nom[i] = texte[i];
  return nom;
}

// The view points into nom, so it must not outlive that array.
std::string_view texte(const t_nom_robot& nom) { return {nom.data(), nom.size()}; }

dimensions::dimensions(std::int32_t hauteur_labyrinthe, std::int32_t largeur_labyrinthe,
                       std::int32_t nombre_robots, std::int32_t nombre_equipes)
    : hauteur_(dans_intervalle(hauteur_labyrinthe, naturel_max, "hauteur_labyrinthe")),
      largeur_(dans_intervalle(largeur_labyrinthe, naturel_max, "largeur_labyrinthe")),
      nombre_robots_(dans_intervalle(nombre_robots, naturel_max, "nombre_robots")),
      nombre_equipes_(dans_intervalle(nombre_equipes, naturel_max, "nombre_equipes")) {}

std::int32_t dimensions::numero_robot(std::int64_t n) const {
  return dans_intervalle(n, nombre_robots_, "t_numero_robot");
}
std::int32_t dimensions::numero_equipe(std::int64_t e) const {
  return dans_intervalle(e, nombre_equipes_, "t_numero_equipe");
}
t_coordonnees dimensions::coordonnees(std::int64_t x, std::int64_t y) const {
  return {coordonnee_x(x), coordonnee_y(y)};
}
// The checked values are dropped because the calls matter only for raising; the caller gets its
// own reference back.
const t_coordonnees& dimensions::verifie(const t_coordonnees& c) const {
  coordonnee_x(c.x);
  coordonnee_y(c.y);
  return c;
}

namespace {

// Large mazes go on huge pages: a few faults instead of one per 4 KiB page make the loading of
// a maze of millions of cells cost about what reading its file does.
constexpr std::size_t taille_grande_page = std::size_t{2} << 20;

t_case* alloue_cases(std::size_t nombre) {
  // Keeps both the product and the rounding below from wrapping: two sides near 2147483647 give
  // almost 2^62 cells, too many bytes for 64 bits at 8 per cell.
  if (nombre > std::numeric_limits<std::size_t>::max() / sizeof(t_case) - taille_grande_page)
    throw std::bad_alloc();
  const std::size_t octets = nombre * sizeof(t_case);
  void* memoire = nullptr;
  if (octets >= taille_grande_page) {
    // Rounds up to whole huge pages, so the size is a multiple of the alignment: 3000000 bytes
    // become 4194304.
    const std::size_t arrondi =
        (octets + taille_grande_page - 1) / taille_grande_page * taille_grande_page;
    memoire = std::aligned_alloc(taille_grande_page, arrondi);
    // The result is ignored because this is only advice: the block is usable on ordinary pages
    // too.
    if (memoire != nullptr) ::madvise(memoire, arrondi, MADV_HUGEPAGE);
  } else {
    // malloc(0) may return null, which the test below would take for a lack of memory.
    memoire = std::malloc(octets == 0 ? 1 : octets);
  }
  if (memoire == nullptr) throw std::bad_alloc();
  return static_cast<t_case*>(memoire);
}

std::size_t nombre_de_cases(const dimensions& dims) {
  return static_cast<std::size_t>(dims.hauteur_labyrinthe()) *
         static_cast<std::size_t>(dims.largeur_labyrinthe());
}

}  // namespace

// free matches both malloc and aligned_alloc; the default delete[] would not.
void t_labyrinthe::liberation::operator()(t_case* cases) const { std::free(cases); }

// nombre_cases_ must stay declared before cases_, whose initializer reads it. Only a reference to
// dims is kept, so dims must outlive the maze.
t_labyrinthe::t_labyrinthe(const dimensions& dims, a_remplir_t)
    : dims_(dims), nombre_cases_(nombre_de_cases(dims)), cases_(alloue_cases(nombre_cases_)) {}

t_labyrinthe::t_labyrinthe(const dimensions& dims) : t_labyrinthe(dims, a_remplir) {
  std::uninitialized_fill_n(cases_.get(), nombre_cases_,
                            t_case{t_aspect_physique::mur, t_objet_statique::rien, 0});
}

void t_nom_fichier::ecrit(std::string_view texte) {
  // Replaces as many characters as it writes, so the field stays 80 long: "ab" written over "xyz"
  // leaves "abz".
  champ_.replace(0, std::min(texte.size(), longueur), texte.substr(0, longueur));
}

std::string t_nom_fichier::nom() const {
  // Blanks inside the name are kept; a field of blanks alone finds no position and gives an empty
  // string.
  const auto fin = champ_.find_last_not_of(' ');
  return fin == std::string::npos ? std::string() : champ_.substr(0, fin + 1);
}

}  // namespace tolvek
