#include "game/analyse_entier.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek {
namespace {

constexpr issue_entier lu = issue_entier::lu;
constexpr issue_entier pas_d_entier = issue_entier::pas_d_entier;
constexpr issue_entier hors_limites = issue_entier::hors_limites;
constexpr signe_entier permis = signe_entier::permis;
constexpr signe_entier interdit = signe_entier::interdit;

struct cas_entier {
  std::string_view texte;
  signe_entier signe;
  bool sur_32_bits;  // read as std::int32_t, else as std::int64_t
  issue_entier issue;
  std::int64_t valeur;
  std::size_t longueur;
};

std::string nom(const cas_entier& c) {
  return '"' + std::string(c.texte) + '"' + (c.signe == interdit ? " sans signe" : "") +
         (c.sur_32_bits ? " sur 32 bits" : " sur 64 bits");
}

const cas_entier table_entiers[] = {
    {"42", permis, false, lu, 42, 2},
    {"42 7", permis, false, lu, 42, 2},
    {"12_3", permis, false, lu, 12, 2},
    {"007", permis, false, lu, 7, 3},
    {"+5", permis, false, lu, 5, 2},
    {"-5", permis, false, lu, -5, 2},
    {"-0", permis, false, lu, 0, 2},
    {"+", permis, false, pas_d_entier, 0, 0},
    {"-", permis, false, pas_d_entier, 0, 0},
    {"+-5", permis, false, pas_d_entier, 0, 0},
    {"--5", permis, false, pas_d_entier, 0, 0},
    {"- 5", permis, false, pas_d_entier, 0, 0},
    {"", permis, false, pas_d_entier, 0, 0},
    {" 5", permis, false, pas_d_entier, 0, 0},  // blanks are the caller's
    {"\t5", permis, false, pas_d_entier, 0, 0},
    {"x1", permis, false, pas_d_entier, 0, 0},
    {"9223372036854775807", permis, false, lu, INT64_MAX, 19},
    {"-9223372036854775808", permis, false, lu, INT64_MIN, 20},
    {"9223372036854775808", permis, false, hors_limites, 0, 19},
    {"-9223372036854775809", permis, false, hors_limites, 0, 20},
    {"99999999999999999999999 1", permis, false, hors_limites, 0, 23},
    {"2147483647", permis, true, lu, INT32_MAX, 10},
    {"-2147483648", permis, true, lu, INT32_MIN, 11},
    {"2147483648", permis, true, hors_limites, 0, 10},
    {"-2147483649", permis, true, hors_limites, 0, 11},
    {"+2147483648", permis, true, hors_limites, 0, 11},
    {"5", interdit, false, lu, 5, 1},
    {"+5", interdit, false, pas_d_entier, 0, 0},
    {"-5", interdit, false, pas_d_entier, 0, 0},
};

entier_analyse<std::int64_t> en_64_bits(const entier_analyse<std::int32_t>& r) {
  return {r.issue, r.valeur, r.longueur};
}

TEST(analyse_entier, signe_chiffres_et_limites_du_type) {
  for (const cas_entier& c : table_entiers) {
    SCOPED_TRACE(nom(c));
    const entier_analyse<std::int64_t> r =
        c.sur_32_bits ? en_64_bits(analyse_entier<std::int32_t>(c.texte, c.signe))
                      : analyse_entier<std::int64_t>(c.texte, c.signe);
    EXPECT_EQ(r.issue, c.issue);
    EXPECT_EQ(r.valeur, c.valeur);
    EXPECT_EQ(r.longueur, c.longueur);
  }
}

// Offers the characters of `texte` one at a time, as a stream reader does; the end of the text is
// offered as -1. Returns the analysis and the characters left untaken.
struct resultat_flot {
  entier_analyse<std::int64_t> lu;
  std::string_view reste;
};

resultat_flot lit_un_par_un(std::string_view texte, signe_entier signe, bool sur_32_bits) {
  entier_en_cours entier(signe);
  std::size_t i = 0;
  for (; entier.prend(i < texte.size() ? static_cast<unsigned char>(texte[i]) : -1); ++i) {
  }
  return {sur_32_bits ? en_64_bits(entier.valeur<std::int32_t>()) : entier.valeur<std::int64_t>(),
          texte.substr(i)};
}

// A stream reader gets the same answers as a reader with the whole text, except that what it
// has taken is gone: a sign with no digit after it, and every digit of a number out of range.
TEST(entier_en_cours, les_memes_reponses_caractere_par_caractere) {
  for (const cas_entier& c : table_entiers) {
    SCOPED_TRACE(nom(c));
    const resultat_flot r = lit_un_par_un(c.texte, c.signe, c.sur_32_bits);
    EXPECT_EQ(r.lu.issue, c.issue);
    EXPECT_EQ(r.lu.valeur, c.valeur);
    const bool signe_seul = c.issue == pas_d_entier && c.signe == permis &&
                            (c.texte.starts_with('+') || c.texte.starts_with('-'));
    const std::size_t signe_pris = signe_seul ? 1 : 0;
    EXPECT_EQ(r.lu.longueur, c.longueur + signe_pris);
    EXPECT_EQ(r.reste, c.texte.substr(c.longueur + signe_pris));
  }
}

// Leading zeros are not kept: a number of any length is read, and the digits count as taken.
TEST(entier_en_cours, des_zeros_en_tete_en_nombre_quelconque) {
  const std::string zeros(1000, '0');
  struct cas {
    std::string texte;
    issue_entier issue;
    std::int64_t valeur;
  };
  const cas table[] = {
      {zeros, lu, 0},
      {"-" + zeros, lu, 0},
      {zeros + "9223372036854775807", lu, INT64_MAX},
      {"-" + zeros + "9223372036854775808", lu, INT64_MIN},
      {zeros + "9223372036854775808", hors_limites, 0},
      {zeros + "1" + zeros, hors_limites, 0},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.texte.substr(0, 1) + "... (" + std::to_string(c.texte.size()) + ")");
    const std::string suivi_d_un_blanc = c.texte + " ";
    const resultat_flot r = lit_un_par_un(suivi_d_un_blanc, permis, false);
    EXPECT_EQ(r.lu.issue, c.issue);
    EXPECT_EQ(r.lu.valeur, c.valeur);
    EXPECT_EQ(r.lu.longueur, c.texte.size());
    EXPECT_EQ(r.reste, " ");
  }
}

}  // namespace
}  // namespace tolvek
