#include "formats/tampon_gzip.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace tolvek {
namespace {

// `texte` compressed as gzip writes it.
std::string gzip(const std::string& texte) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string sortie(deflateBound(&z, texte.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texte.data()));
  z.avail_in = static_cast<uInt>(texte.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  sortie.resize(z.total_out);
  deflateEnd(&z);
  return sortie;
}

// Lines that compress, over several of the buffer's 64 KiB blocks.
std::string texte_long() {
  std::string t;
  for (std::uint32_t i = 0; t.size() < 300000; ++i)
    t += "ligne " + std::to_string(i * 2654435761u % 100000) + " du texte\r\n";
  return t;
}

// Up to `nombre` characters from the current position; a read may give fewer than asked, as
// read(2) does.
std::string lit(std::streambuf& tampon, std::size_t nombre) {
  std::string lus(nombre, '\0');
  std::size_t n = 0;
  while (n < nombre) {
    const std::streamsize k =
        tampon.sgetn(lus.data() + n, static_cast<std::streamsize>(nombre - n));
    if (k <= 0) break;
    n += static_cast<std::size_t>(k);
  }
  lus.resize(n);
  return lus;
}

std::string lit_tout(std::streambuf& tampon) {
  std::string tout;
  for (std::string bloc; !(bloc = lit(tampon, 4096)).empty();) tout += bloc;
  return tout;
}

std::string erreur_de(const std::string& compresse) {
  std::stringbuf source(compresse);
  try {
    tampon_gzip t(source);
    lit_tout(t);
  } catch (const erreur_gzip& e) {
    return e.what();
  }
  return {};
}

TEST(tampon_gzip, reconnait_un_fichier_compresse_a_ses_premiers_octets) {
  std::stringbuf compresse(gzip("abc")), clair("\x1f#\n"), vide;
  EXPECT_TRUE(commence_par_gzip(compresse));
  EXPECT_FALSE(commence_par_gzip(clair));
  EXPECT_FALSE(commence_par_gzip(vide));
}

TEST(tampon_gzip, se_lit_comme_le_texte_qu_il_tient) {
  const std::string texte = texte_long();
  std::stringbuf source(gzip(texte));
  tampon_gzip t(source);
  EXPECT_EQ(lit_tout(t), texte);
}

// Files compressed one by one and put end to end read as their texts end to end.
TEST(tampon_gzip, plusieurs_membres_bout_a_bout) {
  const std::string texte = texte_long();
  std::stringbuf source(gzip(texte) + gzip("fin\r\n") + gzip(""));
  tampon_gzip t(source);
  EXPECT_EQ(lit_tout(t), texte + "fin\r\n");
}

// Positions forward and back, inside a block, across blocks, at the very end and past it.
TEST(tampon_gzip, revient_a_toute_position) {
  const std::string texte = texte_long();
  std::stringbuf source(gzip(texte));
  tampon_gzip t(source);
  for (const std::size_t p :
       {std::size_t{200000}, std::size_t{10}, std::size_t{70000}, std::size_t{70001},
        std::size_t{0}, texte.size() - 1, std::size_t{65536}, std::size_t{65535}}) {
    ASSERT_EQ(t.pubseekpos(static_cast<std::streamoff>(p), std::ios::in),
              std::streampos(static_cast<std::streamoff>(p)));
    EXPECT_EQ(lit(t, 16), texte.substr(p, 16)) << p;
  }
  EXPECT_EQ(t.pubseekpos(static_cast<std::streamoff>(texte.size()), std::ios::in),
            std::streampos(static_cast<std::streamoff>(texte.size())));
  EXPECT_EQ(t.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(t.pubseekpos(static_cast<std::streamoff>(texte.size() + 1), std::ios::in),
            std::streampos(std::streamoff(-1)));
}

// A fault is met only once the bytes before it have been read, so that the reader can tell
// where it is.
TEST(tampon_gzip, ce_qui_precede_un_defaut_se_lit) {
  const std::string texte = texte_long();
  const std::string compresse = gzip(texte);
  std::stringbuf source(compresse.substr(0, compresse.size() / 2));
  tampon_gzip t(source);
  std::string lus;
  try {
    for (int c; (c = t.sbumpc()) != std::char_traits<char>::eof();) lus.push_back(char(c));
    ADD_FAILURE() << "no error";
  } catch (const erreur_gzip&) {
  }
  EXPECT_GT(lus.size(), texte.size() / 4);
  EXPECT_EQ(lus, texte.substr(0, lus.size()));
}

TEST(tampon_gzip, un_fichier_coupe_ou_abime_est_refuse) {
  const std::string compresse = gzip(texte_long());
  const std::string coupee =
      "compression gzip coupee : le fichier s'arrete avant la fin des donnees";
  // Cut in the header, in the data, in the trailer's check sums.
  EXPECT_EQ(erreur_de(compresse.substr(0, 5)), coupee);
  EXPECT_EQ(erreur_de(compresse.substr(0, compresse.size() / 3)), coupee);
  EXPECT_EQ(erreur_de(compresse.substr(0, compresse.size() - 3)), coupee);
  // The check sum of the data, then its length.
  std::string abimee = compresse;
  abimee[abimee.size() - 6] ^= 0x55;
  EXPECT_EQ(erreur_de(abimee), "compression gzip endommagee : incorrect data check");
  abimee = compresse;
  abimee[abimee.size() - 2] ^= 0x55;
  EXPECT_EQ(erreur_de(abimee), "compression gzip endommagee : incorrect length check");
  // An unknown compression method in the header.
  abimee = compresse;
  abimee[2] = 7;
  EXPECT_EQ(erreur_de(abimee), "compression gzip endommagee : unknown compression method");
  // Something other than a member after the first.
  EXPECT_EQ(erreur_de(compresse + "\r\n"),
            "compression gzip endommagee : donnees apres la fin de la compression");
}

}  // namespace
}  // namespace tolvek
