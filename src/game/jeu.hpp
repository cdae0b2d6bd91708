// The game's data model: the four sizes of a game, cells, the maze, coordinates, robots and the
// per-robot and per-team tables. Every bounded value is checked against the game's dimensions;
// a value out of range raises erreur_intervalle and is never clamped.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

// The one range failure of the game.
class erreur_intervalle : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// A 32-bit signed integer restricted to 0 .. 2147483647.
using naturel = std::int32_t;
constexpr naturel naturel_max = 2147483647;

// Raises erreur_intervalle unless 0 <= valeur <= naturel_max.
naturel verifie_naturel(std::int64_t valeur);

enum class t_aspect_physique : std::uint8_t { mur, espace_libre };
enum class t_objet_statique : std::uint8_t { generateur, robot_detruis, rien };
enum class t_sens_rotation : std::uint8_t { gauche, droite };
enum class t_direction : std::uint8_t { nord, est, sud, ouest };
enum class t_action : std::uint8_t {
  tirer_devant,
  avancer,
  tourner_gauche,
  tourner_droite,
  prendre_generateur
};
enum class t_message_robot : std::uint8_t {
  avance,
  tire_devant,
  tourne_droite,
  tourne_gauche,
  fut_attaque,
  prend_generateur,
  est_detruit
};

constexpr int nombre_genres_message = 7;
constexpr std::array<t_message_robot, nombre_genres_message> genres_message = {
    t_message_robot::avance,        t_message_robot::tire_devant, t_message_robot::tourne_droite,
    t_message_robot::tourne_gauche, t_message_robot::fut_attaque, t_message_robot::prend_generateur,
    t_message_robot::est_detruit};

// Printed images: the literal in upper case, no padding.
std::string_view image(t_message_robot genre);
std::string_view image(t_direction direction);

// One maze cell; no_robot is 0 while no robot holds the cell.
struct t_case {
  t_aspect_physique aspect_physique;
  t_objet_statique objet_statique;
  naturel no_robot = 0;

  friend bool operator==(const t_case&, const t_case&) = default;
};
static_assert(sizeof(t_case) <= 8);

struct t_coordonnees {
  std::int32_t x;
  std::int32_t y;

  friend bool operator==(const t_coordonnees&, const t_coordonnees&) = default;
};

// Exactly 8 characters, padded on the right with blanks.
using t_nom_robot = std::array<char, 8>;
t_nom_robot nom_robot(std::string_view texte);
std::string_view texte(const t_nom_robot& nom);

struct t_donnees_robot {
  t_nom_robot nom;
  std::int32_t equipe;
  t_coordonnees coordonnees;
  t_direction direction;
  naturel energie;
  naturel force;
  naturel vision;
  naturel vitesse;
};

// The four sizes of one game, fixed for its whole length. Created once by the main program and
// passed by reference; every range check of the game is made against it.
// Raises erreur_intervalle for a value outside 1..borne.
[[noreturn]] void hors_intervalle(std::int64_t valeur, std::int64_t borne, const char* quoi);

class dimensions {
 public:
  // Every size must be at least 1.
  dimensions(std::int32_t hauteur_labyrinthe, std::int32_t largeur_labyrinthe,
             std::int32_t nombre_robots, std::int32_t nombre_equipes);
  dimensions(const dimensions&) = delete;
  dimensions& operator=(const dimensions&) = delete;

  std::int32_t hauteur_labyrinthe() const { return hauteur_; }
  std::int32_t largeur_labyrinthe() const { return largeur_; }
  std::int32_t nombre_robots() const { return nombre_robots_; }
  std::int32_t nombre_equipes() const { return nombre_equipes_; }

  // Each returns its argument when it lies in its range and raises erreur_intervalle otherwise.
  // Inline: every cell's index goes through them.
  std::int32_t coordonnee_x(std::int64_t x) const {
    if (x < 1 || x > largeur_) hors_intervalle(x, largeur_, "t_coordonnee_x");
    return static_cast<std::int32_t>(x);
  }
  std::int32_t coordonnee_y(std::int64_t y) const {
    if (y < 1 || y > hauteur_) hors_intervalle(y, hauteur_, "t_coordonnee_y");
    return static_cast<std::int32_t>(y);
  }
  std::int32_t numero_robot(std::int64_t n) const;
  std::int32_t numero_equipe(std::int64_t e) const;
  t_coordonnees coordonnees(std::int64_t x, std::int64_t y) const;
  const t_coordonnees& verifie(const t_coordonnees& c) const;

 private:
  std::int32_t hauteur_;
  std::int32_t largeur_;
  std::int32_t nombre_robots_;
  std::int32_t nombre_equipes_;
};

// A table indexed 1 .. taille(); an index outside it raises erreur_intervalle.
template <class T>
class t_tableau {
 public:
  t_tableau() = default;
  explicit t_tableau(std::int32_t taille, const T& valeur = T{})
      : elements_(static_cast<std::size_t>(taille), valeur) {}
  // Takes the elements read one by one: element 1 is the vector's first.
  explicit t_tableau(std::vector<T> elements) : elements_(std::move(elements)) {
    if (elements_.size() > static_cast<std::size_t>(INT32_MAX))
      throw erreur_intervalle("taille " + std::to_string(elements_.size()) + " hors de 0.." +
                              std::to_string(INT32_MAX));
  }

  std::int32_t taille() const { return static_cast<std::int32_t>(elements_.size()); }
  T& operator[](std::int64_t i) { return elements_[indice(i)]; }
  const T& operator[](std::int64_t i) const { return elements_[indice(i)]; }
  auto begin() { return elements_.begin(); }
  auto end() { return elements_.end(); }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  friend bool operator==(const t_tableau&, const t_tableau&) = default;

 private:
  std::size_t indice(std::int64_t i) const {
    if (i < 1 || i > static_cast<std::int64_t>(elements_.size()))
      throw erreur_intervalle("indice " + std::to_string(i) + " hors de 1.." +
                              std::to_string(elements_.size()));
    return static_cast<std::size_t>(i - 1);
  }
  std::vector<T> elements_;
};

using t_tab_donnees_robots = t_tableau<t_donnees_robot>;  // by robot number
using t_tab_nombre_robots_equipe = t_tableau<naturel>;    // by team number
using t_tab_duree_existence_robots = t_tableau<naturel>;  // by robot number
using t_tab_nombre_tues = t_tableau<naturel>;             // by robot number

// One flag per message kind, indexed by the kind.
class t_tab_activation_message {
 public:
  bool& operator[](t_message_robot genre) { return drapeaux_[static_cast<std::size_t>(genre)]; }
  bool operator[](t_message_robot genre) const {
    return drapeaux_[static_cast<std::size_t>(genre)];
  }
  friend bool operator==(const t_tab_activation_message&,
                         const t_tab_activation_message&) = default;

 private:
  std::array<bool, nombre_genres_message> drapeaux_{};
};

// The maze, one contiguous block of cells indexed (x, y); every cell starts free (no_robot 0).
// Cells are stored line after line, so the k-th cell of the file is element k.
class t_labyrinthe {
 public:
  // Every cell a wall with nothing on it and no robot.
  explicit t_labyrinthe(const dimensions& dims);
  // The cells are left for the caller to write, every one of them, before any is read: the
  // loader fills a large maze in one pass without touching its memory twice.
  struct a_remplir_t {};
  static constexpr a_remplir_t a_remplir{};
  t_labyrinthe(const dimensions& dims, a_remplir_t);
  t_labyrinthe(const t_labyrinthe&) = delete;
  t_labyrinthe& operator=(const t_labyrinthe&) = delete;

  const dimensions& dims() const { return dims_; }
  t_case& operator()(std::int64_t x, std::int64_t y) { return cases_[indice(x, y)]; }
  const t_case& operator()(std::int64_t x, std::int64_t y) const { return cases_[indice(x, y)]; }
  t_case& operator[](const t_coordonnees& c) { return (*this)(c.x, c.y); }
  const t_case& operator[](const t_coordonnees& c) const { return (*this)(c.x, c.y); }
  // Unchecked access to the cells in file order (0-based), for the loader's single pass.
  t_case* donnees() { return cases_.get(); }
  std::size_t nombre_cases() const { return nombre_cases_; }

 private:
  std::size_t indice(std::int64_t x, std::int64_t y) const {
    return static_cast<std::size_t>(dims_.coordonnee_y(y) - 1) *
               static_cast<std::size_t>(dims_.largeur_labyrinthe()) +
           static_cast<std::size_t>(dims_.coordonnee_x(x) - 1);
  }
  struct liberation {
    void operator()(t_case* cases) const;
  };
  const dimensions& dims_;
  std::size_t nombre_cases_;
  std::unique_ptr<t_case[], liberation> cases_;
};

// A file name kept in an 80-character field, left-aligned and padded with blanks.
class t_nom_fichier {
 public:
  static constexpr std::size_t longueur = 80;
  t_nom_fichier() : champ_(longueur, ' ') {}
  // Stores at most 80 characters of texte over the field's start; the rest keeps its content.
  void ecrit(std::string_view texte);
  const std::string& champ() const { return champ_; }  // all 80 characters
  std::string nom() const;                             // without the trailing blanks

 private:
  std::string champ_;
};

}  // namespace tolvek
