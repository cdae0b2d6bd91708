/*
 * Adds finished games up into per-team totals and lays them out as a fixed-width table. ajoute
 * feeds each result to plain counters, running deviations and exact integer sums, and texte only
 * reads them, so the table can be asked for at any point. Printed means and win rates come from
 * the integers through decimal_arrondi, while deviations and interval bounds are doubles formatted
 * by snprintf. A team is found by its number less one, so the constructor's names must come in
 * team number order.
 */
#include "serie/bilan_serie.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tolvek::serie {

namespace {

constexpr double z_95 = 1.959963984540054;

// A `modele` with one conversion leaves `b` unused, which printf allows. Text beyond 63 characters
// is cut.
std::string format(const char* modele, double a, double b = 0) {
  char texte[64];
  std::snprintf(texte, sizeof texte, modele, a, b);
  return texte;
}

// A text already as wide as its column comes back whole: the row shifts right rather than lose
// digits.
std::string a_droite(const std::string& texte, std::size_t largeur) {
  return texte.size() >= largeur ? texte : std::string(largeur - texte.size(), ' ') + texte;
}

std::string a_gauche(const std::string& texte, std::size_t largeur) {
  return texte.size() >= largeur ? texte : texte + std::string(largeur - texte.size(), ' ');
}

// Caps the numbers kept, not the count: absentes_ goes on rising past it.
constexpr std::size_t absentes_nommees = 10;

}  // namespace

std::string decimal_arrondi(entier_large numerateur, entier_large denominateur, int decimales) {
  entier_large echelle = 1;
  for (int i = 0; i < decimales; ++i) echelle *= 10;
  // Adding half the denominator before the truncating division rounds to nearest; doubling both
  // sides keeps that half whole. For 137 / 200 with 2 decimals: (2 * 137 * 100 + 200) / 400 = 69,
  // printed 0.69.
  const entier_large arrondi = (2 * numerateur * echelle + denominateur) / (2 * denominateur);
  const auto chiffres = [](entier_large n) {
    std::string t;
    // The body runs once even for 0, which must give "0" and not an empty text.
    do {
      t.insert(t.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
      n /= 10;
    } while (n > 0);
    return t;
  };
  std::string t = chiffres(arrondi / echelle);
  if (decimales > 0) {
    const std::string apres = chiffres(arrondi % echelle);
    // The remainder has lost its leading zeros: 205 hundredths leave 5, padded back to "05" for
    // 2.05.
    t += "." + std::string(static_cast<std::size_t>(decimales) - apres.size(), '0') + apres;
  }
  return t;
}

void moyenne_ecart::ajoute(double valeur) {
  ++nombre_;
  // Taken from the mean before this value, while the last line multiplies it by the gap to the
  // mean after, so the order matters. With 2 then 4: the gap is 2, the mean becomes 3, carres_
  // gains 2 * 1, and the deviation is sqrt(2 / 1), about 1.41.
  const double ecart = valeur - moyenne_;
  moyenne_ += ecart / static_cast<double>(nombre_);
  carres_ += ecart * (valeur - moyenne_);
}

double moyenne_ecart::ecart_type() const {
  return nombre_ < 2 ? 0.0 : std::sqrt(carres_ / static_cast<double>(nombre_ - 1));
}

intervalle intervalle_wilson(std::int64_t succes, std::int64_t essais) {
  if (essais <= 0) return {0.0, 1.0};
  const double n = static_cast<double>(essais);
  const double p = static_cast<double>(succes) / n;
  const double z2 = z_95 * z_95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double demi = z_95 / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
  // At 0 wins centre and demi are equal in theory (both about 0.139 for 10 games, giving [0,
  // 0.277]); the clamps remove what floating-point rounding may leave outside [0, 1].
  return {std::max(0.0, centre - demi), std::min(1.0, centre + demi)};
}

bilan_serie::bilan_serie(std::vector<std::string> noms_equipes, bool avec_cerveaux)
    : avec_cerveaux_(avec_cerveaux) {
  for (std::string& nom : noms_equipes) {
    equipes_.emplace_back();
    equipes_.back().nom = std::move(nom);
  }
}

void bilan_serie::ajoute(const resultat_partie& resultat) {
  // Leaving before any counter moves keeps parties_ equal to equipe_seule_ + limite_tours_.
  if (resultat.cause == cause_fin::interruption) return;
  ++parties_;
  ++(resultat.cause == cause_fin::equipe_seule ? equipe_seule_ : limite_tours_);
  const std::optional<std::int32_t> vainqueur = resultat.vainqueur();
  for (const resultat_equipe& r : resultat.equipes) {
    // A team number without a name given raises std::out_of_range.
    equipe& e = equipes_.at(static_cast<std::size_t>(r.numero - 1));
    // An empty `vainqueur` equals no number, so a game without a winner adds a victory to no team.
    if (vainqueur == r.numero) ++e.victoires;
    e.echecs += r.echecs_cerveau;
    e.survivants.ajoute(r.survivants);
    e.somme_survivants += r.survivants;
    // Teams that lost no robot add nothing here, so this mean has its own count of games as
    // divisor, not parties_.
    if (r.tour_dernier_mort) {
      e.dernier_mort.ajoute(static_cast<double>(*r.tour_dernier_mort));
      e.somme_dernier_mort += *r.tour_dernier_mort;
    }
  }
}

void bilan_serie::absente_du_fichier(std::int64_t numero) {
  ++absentes_;
  if (premieres_absentes_.size() < absentes_nommees) premieres_absentes_.push_back(numero);
}

std::string bilan_serie::texte() const {
  // Column widths, the header's and the figures' alike.
  constexpr std::size_t victoires = 11, taux = 10, ic = 19, survivants = 21, dernier = 32;
  // Zero without scripts, so the rule lines shrink with the missing column.
  const std::size_t echecs = avec_cerveaux_ ? 10 : 0;
  std::size_t largeur_nom = 6;
  for (const equipe& e : equipes_) largeur_nom = std::max(largeur_nom, e.nom.size());
  const std::string filet =
      " " + std::string(largeur_nom + victoires + taux + ic + survivants + dernier + echecs, '-') +
      "\n";
  std::string t = " Bilan de " + std::to_string(parties_) +
                  " partie(s) : " + std::to_string(equipe_seule_) +
                  " finie(s) avec une equipe seule, " + std::to_string(limite_tours_) +
                  " a la limite de tours\n";
  t += filet + " " + a_gauche("Equipe", largeur_nom) + a_droite("Victoires", victoires) +
       a_droite("Taux", taux) + a_droite("IC 95 % (Wilson)", ic) +
       a_droite("Survivants (ecart)", survivants) +
       a_droite("Dernier mort (ecart, parties)", dernier) +
       (avec_cerveaux_ ? a_droite("Echecs", echecs) : std::string()) + "\n" + filet;
  for (const equipe& e : equipes_) {
    // No game finished: no rate and no mean, rather than figures of nothing.
    const intervalle i = intervalle_wilson(e.victoires, parties_);
    // The test on parties_ also keeps a zero denominator from decimal_arrondi.
    const std::string rate =
        parties_ ? decimal_arrondi(entier_large{100} * e.victoires, parties_, 1) + " %" : "-";
    const std::string fourchette =
        parties_ ? format("[%.1f ; %.1f] %%", 100 * i.bas, 100 * i.haut) : "-";
    const std::string restants = parties_ ? decimal_arrondi(e.somme_survivants, parties_, 2) +
                                                format(" (%.2f)", e.survivants.ecart_type())
                                          : "-";
    t += " " + a_gauche(e.nom, largeur_nom) + a_droite(std::to_string(e.victoires), victoires) +
         a_droite(rate, taux) + a_droite(fourchette, ic) + a_droite(restants, survivants);
    const std::string mort =
        e.dernier_mort.nombre() == 0
            ? "-"
            : decimal_arrondi(e.somme_dernier_mort, e.dernier_mort.nombre(), 1) +
                  format(" (%.1f", e.dernier_mort.ecart_type()) + ", " +
                  std::to_string(e.dernier_mort.nombre()) + ")";
    t += a_droite(mort, dernier);
    if (avec_cerveaux_) t += a_droite(std::to_string(e.echecs), echecs);
    t += "\n";
  }
  t += filet;
  if (absentes_ > 0) {
    std::string noms;
    for (const std::int64_t n : premieres_absentes_)
      noms += (noms.empty() ? "" : ", ") + std::to_string(n);
    // The dots appear only when more games are missing than were kept by number.
    if (absentes_ > static_cast<std::int64_t>(premieres_absentes_.size())) noms += ", ...";
    t += " Fichier de resultats incomplet : " + std::to_string(absentes_) +
         " de ces parties n'y sont pas (" + noms + ")\n";
  }
  return t;
}

}  // namespace tolvek::serie
