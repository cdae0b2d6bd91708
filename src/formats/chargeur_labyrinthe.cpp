#include "formats/chargeur_labyrinthe.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/fichier_entree.hpp"
#include "formats/fin_programme.hpp"

namespace tolvek {

namespace {

constexpr int lignes_entete = 8;

[[noreturn]] void erreur_taille(std::ostream& sortie) {
  sortie << " Erreur :  La taille du labyrinthe est incorrecte\n"
            "           (dans le fichier du labyrinthe)\n";
  throw FIN_PROGRAMME();
}

std::int32_t lit_dimension(lecteur& fichier, std::ostream& sortie) {
  try {
    const std::int32_t valeur = fichier.lit_entier();
    if (valeur < 1) erreur_taille(sortie);
    return valeur;
  } catch (const fin_fichier&) {
    erreur_taille(sortie);
  } catch (const erreur_donnees&) {
    erreur_taille(sortie);
  }
}

[[noreturn]] void erreur_caracteres(std::ostream& sortie) {
  sortie << " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe\n"
            "           comporte des caracteres inconnus!\n";
  throw FIN_PROGRAMME();
}

[[noreturn]] void erreur_manque(std::ostream& sortie) {
  sortie << " Erreur :  Le labyrinthe decrit dans le fichier labyrinthe ne\n"
            "           comporte pas suffisament de caracteres par rapport\n"
            "           a la taille specifiee en debut de fichier.\n";
  throw FIN_PROGRAMME();
}

// The four cells a file can hold, and for each byte the index of its cell, or -1 for a line end
// or an unknown character.
constexpr t_case cases[] = {
    {t_aspect_physique::mur, t_objet_statique::rien, 0},
    {t_aspect_physique::espace_libre, t_objet_statique::rien, 0},
    {t_aspect_physique::espace_libre, t_objet_statique::generateur, 0},
    {t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0},
};

static_assert(sizeof(t_case) == 8 && static_cast<int>(t_aspect_physique::mur) == 0 &&
                  static_cast<int>(t_aspect_physique::espace_libre) == 1 &&
                  static_cast<int>(t_objet_statique::generateur) == 0 &&
                  static_cast<int>(t_objet_statique::robot_detruis) == 1 &&
                  static_cast<int>(t_objet_statique::rien) == 2,
              "the cells are written as words: the aspect in the first byte, the object in the "
              "second, zero elsewhere (no robot)");

constexpr std::array<std::int8_t, 256> genres = [] {
  std::array<std::int8_t, 256> g{};
  g.fill(-1);
  g['#'] = 0;
  g[' '] = 1;
  g['G'] = 2;
  g['T'] = 3;
  return g;
}();

#if defined(__SSE2__)
constexpr std::size_t largeur_paquet = 16;

// The cells of 16 bytes that are all cell characters, written at `cellule`; false, with nothing
// written, when one of them is not. The hot path of a large maze: a line of the file is mostly a
// run of cells, and this makes 16 of them in a few vector operations instead of 16 lookups. The
// cells are not read again while the maze is loaded, so they go to memory without passing
// through the cache when they can (a 16-byte boundary): a maze of 128 MB then costs no more
// than its memory's first touch.
bool paquet_de_cases(const char* octets, t_case* cellule) {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(octets));
  const __m128i mur = _mm_cmpeq_epi8(b, _mm_set1_epi8('#'));
  const __m128i generateur = _mm_cmpeq_epi8(b, _mm_set1_epi8('G'));
  const __m128i epave = _mm_cmpeq_epi8(b, _mm_set1_epi8('T'));
  const __m128i libre = _mm_cmpeq_epi8(b, _mm_set1_epi8(' '));
  const __m128i connus = _mm_or_si128(_mm_or_si128(mur, libre), _mm_or_si128(generateur, epave));
  if (_mm_movemask_epi8(connus) != 0xFFFF) return false;
  const __m128i un = _mm_set1_epi8(1);
  // Aspect: 0 for a wall, 1 otherwise. Object: 0 generator, 1 wreck, 2 nothing.
  const __m128i aspect = _mm_andnot_si128(mur, un);
  const __m128i objet = _mm_sub_epi8(
      _mm_add_epi8(un, un),
      _mm_or_si128(_mm_and_si128(generateur, _mm_add_epi8(un, un)), _mm_and_si128(epave, un)));
  const __m128i zero = _mm_setzero_si128();
  // Bytes to words (aspect, object), words to double words, double words to cells.
  const __m128i mots[2] = {_mm_unpacklo_epi8(aspect, objet), _mm_unpackhi_epi8(aspect, objet)};
  auto* sortie = reinterpret_cast<__m128i*>(cellule);
  const bool aligne = (reinterpret_cast<std::uintptr_t>(cellule) & 15) == 0;
  for (const __m128i& mot : mots) {
    const __m128i doubles[2] = {_mm_unpacklo_epi16(mot, zero), _mm_unpackhi_epi16(mot, zero)};
    for (const __m128i& double_mot : doubles) {
      const __m128i a = _mm_unpacklo_epi32(double_mot, zero);
      const __m128i c = _mm_unpackhi_epi32(double_mot, zero);
      if (aligne) {
        _mm_stream_si128(sortie++, a);
        _mm_stream_si128(sortie++, c);
      } else {
        _mm_storeu_si128(sortie++, a);
        _mm_storeu_si128(sortie++, c);
      }
    }
  }
  return true;
}
#endif

}  // namespace

void saute_entete(lecteur& fichier) {
  for (int i = 0; i < lignes_entete; ++i) fichier.saute_ligne();
}

taille_labyrinthe lit_taille_labyrinthe(std::istream& fichier_labyrinthe, std::ostream& sortie) {
  lecteur fichier(fichier_labyrinthe);
  try {
    saute_entete(fichier);
  } catch (const fin_fichier&) {
    erreur_taille(sortie);
  }
  const std::int32_t hauteur = lit_dimension(fichier, sortie);
  const std::int32_t largeur = lit_dimension(fichier, sortie);
  return {hauteur, largeur};
}

std::unique_ptr<t_labyrinthe> cree_lab(std::istream& fichier_labyrinthe, const dimensions& dims,
                                       std::ostream& sortie) {
  auto labyrinthe = std::make_unique<t_labyrinthe>(dims, t_labyrinthe::a_remplir);
  std::streambuf& tampon = *fichier_labyrinthe.rdbuf();
  // Cells go in file order, line after line, which is the maze's own storage order.
  t_case* cellule = labyrinthe->donnees();
  t_case* const derniere = cellule + labyrinthe->nombre_cases();
  // On the heap: the loader runs on the main thread, whose stack may be small.
  constexpr std::size_t taille_bloc = std::size_t{1} << 16;
  const auto tampon_bloc = std::make_unique_for_overwrite<char[]>(taille_bloc);
  char* const bloc = tampon_bloc.get();
  // Line-end characters read since the last cell: an endless run of them ends the read.
  std::size_t fins_de_ligne = 0;
  while (cellule != derniere) {
    // Never more bytes than cells still missing, so nothing after the last cell is taken.
    const auto manquantes = static_cast<std::size_t>(derniere - cellule);
    const std::streamsize lus = tampon.sgetn(
        bloc, static_cast<std::streamsize>(manquantes < taille_bloc ? manquantes : taille_bloc));
    if (lus <= 0) erreur_manque(sortie);
    for (std::streamsize i = 0; i < lus; ++i) {
#if defined(__SSE2__)
      // Every byte of a whole packet is a cell, so the cells still missing hold them all.
      if (static_cast<std::size_t>(lus - i) >= largeur_paquet &&
          paquet_de_cases(bloc + i, cellule)) {
        cellule += largeur_paquet;
        i += largeur_paquet - 1;
        fins_de_ligne = 0;
        continue;
      }
#endif
      const unsigned char octet = static_cast<unsigned char>(bloc[i]);
      const std::int8_t genre = genres[octet];
      if (genre >= 0) {
        *cellule++ = cases[static_cast<std::size_t>(genre)];
        fins_de_ligne = 0;
        continue;
      }
      if (octet == '\r') {
        // Only as the start of a CR LF line end; a CR alone is an unknown character.
        const bool lf_suit = i + 1 < lus ? bloc[i + 1] == '\n' : tampon.sgetc() == '\n';
        if (!lf_suit) erreur_caracteres(sortie);
        ++fins_de_ligne;
        if (i + 1 < lus)
          ++i;
        else
          tampon.sbumpc();
      } else if (octet != '\n') {
        erreur_caracteres(sortie);
      }
      if (++fins_de_ligne > lecture_sans_donnee_max) lecture_sans_fin(tampon);
    }
  }
#if defined(__SSE2__)
  _mm_sfence();
#endif
  return labyrinthe;
}

bool est_entoure_de_mur(const t_labyrinthe& labyrinthe) {
  const std::int32_t hauteur = labyrinthe.dims().hauteur_labyrinthe();
  const std::int32_t largeur = labyrinthe.dims().largeur_labyrinthe();
  const auto mur = [&](std::int32_t x, std::int32_t y) {
    return labyrinthe(x, y).aspect_physique == t_aspect_physique::mur;
  };
  for (std::int32_t x = 1; x <= largeur; ++x)
    if (!mur(x, 1)) return false;
  for (std::int32_t x = 1; x <= largeur; ++x)
    if (!mur(x, hauteur)) return false;
  for (std::int32_t y = 1; y <= hauteur; ++y)
    if (!mur(1, y)) return false;
  for (std::int32_t y = 1; y <= hauteur; ++y)
    if (!mur(largeur, y)) return false;
  return true;
}

}  // namespace tolvek
