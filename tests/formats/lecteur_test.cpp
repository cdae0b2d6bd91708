#include "formats/lecteur.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tolvek {
namespace {

// What is left of the stream, as a string.
std::string reste(std::istringstream& flot) {
  std::string r;
  for (int c = flot.rdbuf()->sbumpc(); c != lecteur::fin; c = flot.rdbuf()->sbumpc())
    r.push_back(static_cast<char>(c));
  return r;
}

enum class issue { valeur, donnees, fin };

struct cas_entier {
  const char* texte;
  issue attendu;
  std::int32_t valeur;
  const char* reste;
};

class lecture_entier : public testing::TestWithParam<cas_entier> {};

TEST_P(lecture_entier, lit_un_entier_et_s_arrete_juste_apres) {
  const cas_entier& c = GetParam();
  std::istringstream flot(c.texte);
  lecteur l(flot);
  switch (c.attendu) {
    case issue::valeur:
      EXPECT_EQ(l.lit_entier(), c.valeur);
      break;
    case issue::donnees:
      EXPECT_THROW(l.lit_entier(), erreur_donnees);
      break;
    case issue::fin:
      EXPECT_THROW(l.lit_entier(), fin_fichier);
      break;
  }
  EXPECT_EQ(reste(flot), c.reste);
}

INSTANTIATE_TEST_SUITE_P(
    tableau, lecture_entier,
    testing::Values(
        cas_entier{"42", issue::valeur, 42, ""}, cas_entier{"  \t\n\n 7 8", issue::valeur, 7, " 8"},
        // Looking past the number finds the line end; its CR is already gone.
        cas_entier{"\r\n\r\n12\r\n", issue::valeur, 12, "\n"},
        cas_entier{"-5x", issue::valeur, -5, "x"}, cas_entier{"+3", issue::valeur, 3, ""},
        cas_entier{"007", issue::valeur, 7, ""},
        cas_entier{"2147483647 ", issue::valeur, 2147483647, " "},
        cas_entier{"-2147483648", issue::valeur, -2147483647 - 1, ""},
        // Every digit of a number beyond 32 bits is taken.
        cas_entier{"2147483648 1", issue::donnees, 0, " 1"},
        cas_entier{"-2147483649", issue::donnees, 0, ""},
        cas_entier{"99999999999999999999999 1", issue::donnees, 0, " 1"},
        // The character that cannot start a number stays unread.
        cas_entier{"  x1", issue::donnees, 0, "x1"}, cas_entier{"-x", issue::donnees, 0, "x"},
        cas_entier{"- 1", issue::donnees, 0, " 1"},
        // A CR alone is an ordinary character, not a blank.
        cas_entier{"\r5", issue::donnees, 0, "\r5"}, cas_entier{"\f5", issue::donnees, 0, "\f5"},
        cas_entier{"", issue::fin, 0, ""}, cas_entier{" \n\t\r\n ", issue::fin, 0, ""},
        cas_entier{"-", issue::donnees, 0, ""}));

// Takes the current character and returns it.
int prend(lecteur& l) {
  const int c = l.regarde();
  l.avance();
  return c;
}

TEST(lecteur, une_fin_de_ligne_cr_lf_n_est_vue_que_comme_lf) {
  std::istringstream flot("a\r\nb\rc\r\n");
  lecteur l(flot);
  EXPECT_EQ(prend(l), 'a');
  EXPECT_EQ(prend(l), '\n');
  EXPECT_EQ(prend(l), 'b');
  EXPECT_EQ(prend(l), '\r');
  EXPECT_EQ(prend(l), 'c');
  EXPECT_EQ(prend(l), '\n');
  EXPECT_EQ(l.regarde(), lecteur::fin);
}

TEST(lecteur, regarder_un_cr_seul_ne_le_prend_pas) {
  std::istringstream flot("\rx");
  {
    lecteur l(flot);
    EXPECT_EQ(l.regarde(), '\r');
    EXPECT_EQ(l.regarde(), '\r');
  }
  // A second reader on the same stream finds it still there.
  lecteur autre(flot);
  EXPECT_EQ(prend(autre), '\r');
  EXPECT_EQ(reste(flot), "x");
}

TEST(lecteur, sauter_une_ligne_va_juste_apres_sa_fin) {
  std::istringstream flot("un\r\n\ndeux\ntrois");
  lecteur l(flot);
  l.saute_ligne();
  EXPECT_EQ(l.regarde(), '\n');
  l.saute_ligne();
  l.saute_ligne();
  EXPECT_EQ(l.regarde(), 't');
  // A last line without its line end still counts; after it nothing is left.
  l.saute_ligne();
  EXPECT_EQ(l.regarde(), lecteur::fin);
  EXPECT_THROW(l.saute_ligne(), fin_fichier);
}

// A read takes at most lecture_sans_donnee_max characters, its line end or digits included.
TEST(lecteur, aucune_lecture_ne_va_au_dela_de_la_borne) {
  constexpr std::size_t borne = lecture_sans_donnee_max;
  struct cas {
    const char* nom;
    std::string texte;
    bool entier;  // lit_entier, or else saute_ligne
    bool refuse;
  };
  const cas tableau[] = {
      {"ligne dans la borne", std::string(borne - 1, 'x') + "\n", false, false},
      {"ligne d'un caractere de trop", std::string(borne, 'x') + "\n", false, true},
      {"ligne sans fin de ligne", std::string(2 * borne, '\0'), false, true},
      {"blancs dans la borne", std::string(borne - 1, ' ') + "7", true, false},
      {"blancs d'un caractere de trop", std::string(borne, ' ') + "7", true, true},
      {"fins de ligne sans nombre", std::string(2 * borne, '\n'), true, true},
      {"chiffres sans fin", std::string(2 * borne, '1'), true, true},
  };
  for (const cas& c : tableau) {
    SCOPED_TRACE(c.nom);
    std::istringstream flot(c.texte);
    lecteur l(flot);
    const auto lecture = [&] { c.entier ? static_cast<void>(l.lit_entier()) : l.saute_ligne(); };
    if (c.refuse)
      EXPECT_THROW(lecture(), erreur_fichier_entree);
    else
      EXPECT_NO_THROW(lecture());
  }
}

TEST(lecteur, la_borne_vaut_pour_chaque_lecture_et_non_pour_le_fichier) {
  constexpr std::size_t nombres = lecture_sans_donnee_max;  // two characters each
  std::string texte;
  for (std::size_t i = 0; i < nombres; ++i) texte += "1\n";
  std::istringstream flot(texte);
  lecteur l(flot);
  std::int64_t somme = 0;
  for (std::size_t i = 0; i < nombres; ++i) somme += l.lit_entier();
  EXPECT_EQ(somme, static_cast<std::int64_t>(nombres));
}

TEST(lecteur, le_message_d_un_flot_sans_nom) {
  std::istringstream flot(std::string(lecture_sans_donnee_max + 1, 'x'));
  lecteur l(flot);
  try {
    l.saute_ligne();
    ADD_FAILURE() << "no error";
  } catch (const erreur_fichier_entree& e) {
    EXPECT_EQ(e.lignes(), (std::vector<std::string>{
                              " Erreur :  Lecture abandonnee :",
                              "           1048576 caracteres lus sans la donnee attendue"}));
  }
}

}  // namespace
}  // namespace tolvek
