#include "formats/tampon_gzip.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace tolvek {

namespace {

constexpr unsigned char gzip_1 = 0x1f;
constexpr unsigned char gzip_2 = 0x8b;
constexpr std::size_t taille_bloc = std::size_t{1} << 16;
// 16 + the largest window: a gzip header and trailer, nothing else.
constexpr int fenetre_gzip = 16 + MAX_WBITS;

}  // namespace

bool commence_par_gzip(std::streambuf& source) {
  // A file that cannot be read again (a pipe) is not read here: its reader says why.
  if (source.pubseekpos(0, std::ios_base::in) != std::streampos(0)) return false;
  std::array<char, 2> debut{};
  return source.sgetn(debut.data(), 2) == 2 && static_cast<unsigned char>(debut[0]) == gzip_1 &&
         static_cast<unsigned char>(debut[1]) == gzip_2;
}

struct tampon_gzip::flux {
  z_stream z{};
  std::array<char, taille_bloc> entree{};
  std::array<char, taille_bloc> sortie{};
  std::uint64_t debut_sortie = 0;  // the position of sortie's first byte in the data
  bool fin_membre = false;         // a member ended at the last inflate
  bool fin_donnees = false;        // nothing more to inflate
  bool source_finie = false;       // the source has given its last byte
  // A fault met after some bytes were inflated: raised once they have been read.
  std::optional<std::string> erreur;
};

tampon_gzip::tampon_gzip(std::streambuf& source)
    : source_(source), flux_(std::make_unique<flux>()) {
  if (inflateInit2(&flux_->z, fenetre_gzip) != Z_OK) throw std::bad_alloc();
  recommence();
}

tampon_gzip::~tampon_gzip() { inflateEnd(&flux_->z); }

void tampon_gzip::recommence() {
  flux& f = *flux_;
  if (source_.pubseekpos(0, std::ios_base::in) != std::streampos(0))
    throw erreur_gzip("le fichier compresse ne peut pas etre relu");
  inflateReset(&f.z);
  f.z.next_in = nullptr;
  f.z.avail_in = 0;
  f.debut_sortie = 0;
  f.fin_membre = f.fin_donnees = f.source_finie = false;
  f.erreur.reset();
  setg(f.sortie.data(), f.sortie.data(), f.sortie.data());
}

bool tampon_gzip::remplit() {
  flux& f = *flux_;
  f.debut_sortie += static_cast<std::uint64_t>(egptr() - eback());
  setg(f.sortie.data(), f.sortie.data(), f.sortie.data());
  if (f.fin_donnees) return false;
  if (f.erreur) throw erreur_gzip(*f.erreur);
  f.z.next_out = reinterpret_cast<Bytef*>(f.sortie.data());
  f.z.avail_out = static_cast<uInt>(f.sortie.size());
  try {
    inflate_bloc();
  } catch (const erreur_gzip& e) {
    // What came before the fault is the file's as much as any: the fault is told where it is.
    if (f.z.avail_out == f.sortie.size()) throw;
    f.erreur = e.what();
  }
  const std::size_t produits = f.sortie.size() - f.z.avail_out;
  setg(f.sortie.data(), f.sortie.data(), f.sortie.data() + produits);
  return produits > 0;
}

void tampon_gzip::inflate_bloc() {
  flux& f = *flux_;
  while (f.z.avail_out == f.sortie.size()) {
    if (f.z.avail_in == 0 && !f.source_finie) {
      const std::streamsize lus =
          source_.sgetn(f.entree.data(), static_cast<std::streamsize>(f.entree.size()));
      f.source_finie = lus <= 0;
      f.z.next_in = reinterpret_cast<Bytef*>(f.entree.data());
      f.z.avail_in = static_cast<uInt>(lus > 0 ? lus : 0);
    }
    if (f.fin_membre) {
      // After a member, the file ends or another member starts.
      if (f.z.avail_in == 0 && f.source_finie) {
        f.fin_donnees = true;
        break;
      }
      if (f.z.avail_in == 0) continue;
      if (f.z.next_in[0] != gzip_1)
        throw erreur_gzip("compression gzip endommagee : donnees apres la fin de la compression");
      inflateReset(&f.z);
      f.fin_membre = false;
    }
    if (f.z.avail_in == 0 && f.source_finie)
      throw erreur_gzip("compression gzip coupee : le fichier s'arrete avant la fin des donnees");
    const int r = inflate(&f.z, Z_NO_FLUSH);
    if (r == Z_STREAM_END) {
      f.fin_membre = true;
    } else if (r == Z_MEM_ERROR) {
      throw std::bad_alloc();
    } else if (r != Z_OK && r != Z_BUF_ERROR) {
      throw erreur_gzip(std::string("compression gzip endommagee : ") +
                        (f.z.msg ? f.z.msg : "donnees incorrectes"));
    }
  }
}

// A read gives what is inflated already, as read(2) would: a fault further on is only met by the
// read that needs the bytes after those before it.
std::streamsize tampon_gzip::xsgetn(char* destination, std::streamsize nombre) {
  if (nombre <= 0 || traits_type::eq_int_type(underflow(), traits_type::eof())) return 0;
  const std::streamsize n = std::min<std::streamsize>(nombre, egptr() - gptr());
  std::memcpy(destination, gptr(), static_cast<std::size_t>(n));
  gbump(static_cast<int>(n));
  return n;
}

tampon_gzip::int_type tampon_gzip::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  while (!flux_->fin_donnees)
    if (remplit()) return traits_type::to_int_type(*gptr());
  return traits_type::eof();
}

tampon_gzip::pos_type tampon_gzip::seekpos(pos_type position, std::ios_base::openmode quoi) {
  const pos_type echec{off_type(-1)};
  if ((quoi & std::ios_base::in) == 0 || off_type(position) < 0) return echec;
  const auto cible = static_cast<std::uint64_t>(off_type(position));
  if (cible < flux_->debut_sortie) recommence();
  // Forward through the blocks until the one that holds the position, or just past the data.
  for (;;) {
    const flux& f = *flux_;
    const auto dans_bloc = static_cast<std::uint64_t>(egptr() - eback());
    if (cible <= f.debut_sortie + dans_bloc) {
      setg(eback(), eback() + (cible - f.debut_sortie), egptr());
      return position;
    }
    if (f.fin_donnees) return echec;
    remplit();
  }
}

tampon_gzip::pos_type tampon_gzip::seekoff(off_type decalage, std::ios_base::seekdir depuis,
                                           std::ios_base::openmode quoi) {
  if (depuis != std::ios_base::cur || decalage != 0) return {off_type(-1)};
  (void)quoi;
  return {static_cast<off_type>(flux_->debut_sortie + (gptr() - eback()))};
}

}  // namespace tolvek
