// Reading a decimal integer, the one way every reader of the program does it: an optional sign,
// then decimal digits, the value checked against the type it is read into (std::from_chars makes
// the conversion and the range check). Readers that skip blanks or line ends before a number do
// it themselves: this unit looks at the sign and the digits only.
//
// A reader with its text at hand calls analyse_entier; a reader taking one character at a time
// from a stream feeds an entier_en_cours.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <system_error>

namespace tolvek {

enum class issue_entier {
  lu,            // the value fits in the type
  pas_d_entier,  // no digit where the integer starts, after its sign if it has one
  hors_limites,  // digits, but a value the type cannot hold
};

// Whether a '+' or a '-' may come before the digits.
enum class signe_entier { interdit, permis };

template <std::signed_integral T>
struct entier_analyse {
  issue_entier issue;
  T valeur;              // when lu; 0 otherwise
  std::size_t longueur;  // characters of the integer: its sign and all its digits, even when
                         // hors_limites; 0 when pas_d_entier
};

// The integer at the very start of `texte`; what follows its last digit is left alone.
template <std::signed_integral T>
entier_analyse<T> analyse_entier(std::string_view texte,
                                 signe_entier signe = signe_entier::permis) {
  const bool a_un_signe = signe == signe_entier::permis && !texte.empty() &&
                          (texte.front() == '+' || texte.front() == '-');
  const std::size_t debut = a_un_signe ? 1 : 0;
  if (texte.size() <= debut || texte[debut] < '0' || texte[debut] > '9')
    return {issue_entier::pas_d_entier, 0, 0};
  // from_chars reads a '-' itself but never a '+'.
  const char* premier = texte.data() + (texte.front() == '+' ? 1 : 0);
  T valeur = 0;
  const auto [fin, erreur] = std::from_chars(premier, texte.data() + texte.size(), valeur);
  const auto longueur = static_cast<std::size_t>(fin - texte.data());
  if (erreur == std::errc::result_out_of_range) return {issue_entier::hors_limites, 0, longueur};
  return {issue_entier::lu, valeur, longueur};
}

// The characters of one integer, gathered while a reader takes them one at a time:
//   entier_en_cours entier;
//   for (int c = regarde(); entier.prend(c); c = regarde()) avance();
//   const entier_analyse<std::int32_t> lu = entier.valeur<std::int32_t>();
// Every digit is taken, even past what any type holds, so a number too large goes as a whole; a
// sign that no digit follows is taken too. Leading zeros are counted but not kept, so a number
// of any length fits in a few bytes.
class entier_en_cours {
 public:
  explicit entier_en_cours(signe_entier signe = signe_entier::permis) : signe_(signe) {}

  // Whether `c` (a character, or any value a reader has for its end) goes on with the integer.
  // If it does it is counted in, and the reader takes it and offers the next one.
  bool prend(int c);

  // What analyse_entier reads in the characters taken; `longueur` is their number.
  template <std::signed_integral T>
  entier_analyse<T> valeur() const {
    static_assert(sizeof(T) <= 8, "chiffres_max covers 64 bits at most");
    if (!chiffre_vu_) return {issue_entier::pas_d_entier, 0, pris_};
    if (trop_long_) return {issue_entier::hors_limites, 0, pris_};
    std::array<char, 1 + chiffres_max> texte = texte_;
    std::size_t taille = a_un_signe_ + chiffres_;
    if (chiffres_ == 0) texte[taille++] = '0';
    entier_analyse<T> lu = analyse_entier<T>({texte.data(), taille}, signe_);
    lu.longueur = pris_;
    return lu;
  }

 private:
  // One more significant digit than the largest 64-bit value has: a number that long is out of
  // range already.
  static constexpr std::size_t chiffres_max = 20;

  signe_entier signe_;
  std::array<char, 1 + chiffres_max> texte_{};  // the sign, then the significant digits
  std::size_t a_un_signe_ = 0;                  // 1 when texte_ starts with the sign
  std::size_t chiffres_ = 0;                    // significant digits kept
  std::size_t pris_ = 0;                        // characters taken
  bool chiffre_vu_ = false;
  bool trop_long_ = false;  // more significant digits than chiffres_max
};

}  // namespace tolvek
