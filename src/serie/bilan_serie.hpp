// The summary of a series, per team, over the games it finished (interrupted ones are left out):
// games won with the 95 % Wilson score interval of the win rate, the mean and standard deviation
// (n - 1) of the survivors, and those of the turn of the team's last destroyed robot over the
// games in which it lost one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "serie/resultat_partie.hpp"

namespace tolvek::serie {

// Mean and sample standard deviation, kept as running sums (Welford), so a long series costs no
// memory per game.
class moyenne_ecart {
 public:
  void ajoute(double valeur);
  std::int64_t nombre() const { return nombre_; }
  double moyenne() const { return moyenne_; }
  double ecart_type() const;  // 0 below two values

 private:
  std::int64_t nombre_ = 0;
  double moyenne_ = 0;
  double carres_ = 0;
};

struct intervalle {
  double bas;
  double haut;
};

// The Wilson score interval of a proportion of `succes` out of `essais`, at z = 1.96 (95 %); the
// whole of [0, 1] when there is no trial. Unlike p +- z sqrt(p (1 - p) / n), it stays within
// [0, 1] and is not empty at 0 or `essais` wins.
intervalle intervalle_wilson(std::int64_t succes, std::int64_t essais);

// Wide enough for any sum of a series' figures.
__extension__ using entier_large = __int128;

// `numerateur / denominateur` (both at least 0, the second above 0) with `decimales` digits after
// the point, ties rounded up: computed on the integers, so that 0.685 and 0.615 round alike
// (0.69, 0.62), which binary fractions would not.
std::string decimal_arrondi(entier_large numerateur, entier_large denominateur, int decimales);

class bilan_serie {
 public:
  // With `avec_cerveaux`, a last column adds up each team's failed script decisions.
  explicit bilan_serie(std::vector<std::string> noms_equipes, bool avec_cerveaux = false);

  void ajoute(const resultat_partie& resultat);
  std::int64_t parties() const { return parties_; }
  // Game `numero`, counted here, has no row in the results file (a write to it failed): the
  // table says so below it.
  void absente_du_fichier(std::int64_t numero);

  // The table, several lines each ending with a line end.
  std::string texte() const;

 private:
  struct equipe {
    std::string nom;
    std::int64_t victoires = 0;
    moyenne_ecart survivants;
    moyenne_ecart dernier_mort;
    std::int64_t echecs = 0;
    // The exact sums, for the means as printed.
    entier_large somme_survivants = 0;
    entier_large somme_dernier_mort = 0;
  };
  bool avec_cerveaux_ = false;
  std::vector<equipe> equipes_;
  std::int64_t absentes_ = 0;
  std::vector<std::int64_t> premieres_absentes_;  // the first few, in the order they came
  std::int64_t parties_ = 0;
  std::int64_t equipe_seule_ = 0;
  std::int64_t limite_tours_ = 0;
};

}  // namespace tolvek::serie
