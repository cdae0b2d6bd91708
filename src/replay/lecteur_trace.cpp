/*
 * Cuts a trace into CR LF lines and has format_trace turn them into elements, checking what a
 * single element cannot show: the turns' numbering, one ranking, nothing after the end block. The
 * nested lignes takes characters one by one from a block refilled from the file's buffer, or from
 * tampon_gzip laid over it. It counts bytes and lines as it goes, so position and reprend can save
 * and restore the place together with the state of the checks. The constructor reads the header
 * and the optional brains block, so suivant starts at the body.
 */
#include "replay/lecteur_trace.hpp"

#include <stdexcept>
#include <streambuf>
#include <utility>

namespace tolvek::rejeu {

namespace {

constexpr std::size_t taille_bloc = 64 * 1024;
constexpr int fin_fichier = std::streambuf::traits_type::eof();

// "ab  " has its last non-blank at 1 and gives "ab"; a field of blanks alone gives an empty
// string.
std::string sans_blancs_finaux(const std::string& champ) {
  const std::size_t fin = champ.find_last_not_of(' ');
  return fin == std::string::npos ? std::string() : champ.substr(0, fin + 1);
}

// The line an element of the body starts at.
std::size_t ligne_de(const format_trace::element& e) {
  return std::visit([](const auto& x) { return x.ligne; }, e);
}

}  // namespace

// gzip_ is declared before tampon_ and so is built first; tampon_ can then point to it or to the
// file's own buffer.
lecteur_trace::lignes::lignes(std::istream& fichier)
    : gzip_(commence_par_gzip(*fichier.rdbuf()) ? std::make_unique<tampon_gzip>(*fichier.rdbuf())
                                                : nullptr),
      tampon_(gzip_ ? gzip_.get() : fichier.rdbuf()) {}

int lecteur_trace::lignes::prend() {
  if (dans_bloc_ == bloc_.size()) {
    bloc_.resize(taille_bloc);
    std::streamsize lus = 0;
    try {
      lus = tampon_->sgetn(bloc_.data(), taille_bloc);
    } catch (const erreur_gzip& e) {
      // The line being read is not counted yet, hence numero_ + 1.
      throw erreur_compression(numero_ + 1, e.what());
    }
    bloc_.resize(static_cast<std::size_t>(lus > 0 ? lus : 0));
    dans_bloc_ = 0;
    if (bloc_.empty()) return fin_fichier;
  }
  ++octet_;
  // Without the cast, a byte 0xFF could become -1 and pass for the end of the file.
  return static_cast<unsigned char>(bloc_[dans_bloc_++]);
}

bool lecteur_trace::lignes::lit(std::string& ligne) {
  if (remise_) {
    remise_ = false;
    ++numero_;
    ligne = derniere_;
    return true;
  }
  ligne.clear();
  // Noted before the first character, so that a line put back can still tell where it starts.
  const std::uint64_t debut = octet_;
  for (;;) {
    const int c = prend();
    if (c == fin_fichier) {
      // An end right after a line end is a normal end; a single character without its LF is an
      // error.
      if (ligne.empty()) return false;
      throw erreur_trace(numero_ + 1, "ligne coupee : le fichier s'arrete au milieu de la ligne");
    }
    if (c == '\n') {
      ++numero_;
      if (ligne.empty() || ligne.back() != '\r')
        throw erreur_trace(numero_, "fin de ligne sans retour chariot (CR LF attendu)");
      ligne.pop_back();
      if (ligne.find('\r') != std::string::npos)
        throw erreur_trace(numero_, "retour chariot au milieu de la ligne");
      debut_derniere_ = debut;
      derniere_ = ligne;
      return true;
    }
    // Tested before the character is kept, so a file without line ends cannot make the string grow
    // without limit.
    if (ligne.size() >= longueur_ligne_max)
      throw erreur_trace(numero_ + 1, "ligne trop longue pour une trace");
    ligne.push_back(static_cast<char>(c));
  }
}

// One line at most can be put back, the last that lit returned, kept in derniere_. octet_ stays
// after it, which is why debut_suivante answers with debut_derniere_ meanwhile.
void lecteur_trace::lignes::remet() {
  remise_ = true;
  --numero_;
}

void lecteur_trace::lignes::va_a(std::uint64_t octet, std::size_t lignes_avant) {
  std::streampos arrivee;
  try {
    arrivee = tampon_->pubseekpos(static_cast<std::streamoff>(octet), std::ios::in);
  } catch (const erreur_gzip& e) {
    throw erreur_compression(lignes_avant + 1, e.what());
  }
  // A buffer that cannot seek returns -1, which differs from the place asked for.
  if (arrivee != std::streampos(static_cast<std::streamoff>(octet)))
    throw std::runtime_error("le fichier de tracage ne peut pas etre relu");
  // The block holds bytes from the old place; keeping it would mix them with those of the new one.
  bloc_.clear();
  dans_bloc_ = 0;
  octet_ = octet;
  numero_ = lignes_avant;
  remise_ = false;
}

// The block is mere scratch space here and octet_ does not follow, so the place in the trace is
// lost.
void lecteur_trace::lignes::lit_jusqu_au_bout() {
  bloc_.resize(taille_bloc);
  while (tampon_->sgetn(bloc_.data(), taille_bloc) > 0) {
  }
  bloc_.clear();
  dans_bloc_ = 0;
}

void lecteur_trace::verifie_compression(std::size_t ligne) {
  if (!lignes_.compresse()) return;
  try {
    lignes_.lit_jusqu_au_bout();
  } catch (const erreur_gzip& e) {
    throw erreur_compression(ligne, e.what());
  }
}

lecteur_trace::lecteur_trace(std::istream& fichier) : lignes_(fichier) {
  lignes_.va_a(0, 0);
  const format_trace::entete e = format_trace::lit_entete(lignes_);
  nom_labyrinthe_ = sans_blancs_finaux(e.champ_labyrinthe);
  nom_robots_ = sans_blancs_finaux(e.champ_robots);
  const std::uint64_t apres_entete = lignes_.debut_suivante();
  const std::size_t lignes_entete = lignes_.lignes_avant_suivante();
  // Looking for the block may consume more than the one line remet can give back, so without a
  // block the reading returns to the place noted after the header.
  if (auto cerveaux = format_trace::lit_cerveaux(lignes_))
    cerveaux_ = std::move(*cerveaux);
  else
    lignes_.va_a(apres_entete, lignes_entete);
}

bool lecteur_trace::equipe_scriptee(naturel equipe) const {
  for (const auto& c : cerveaux_)
    if (c.equipe == equipe) return true;
  return false;
}

std::optional<format_trace::element> lecteur_trace::suivant() {
  std::optional<format_trace::element> e = format_trace::lit_element(lignes_);
  if (!e) return e;
  const std::size_t ligne = ligne_de(*e);
  // Tested before this element can set fin_lue_, so the first end block passes and a second one is
  // refused.
  if (fin_lue_) throw erreur_trace(ligne, "ligne apres le bloc FIN DE PARTIE");
  if (const auto* t = std::get_if<format_trace::en_tete_tour>(&*e)) {
    if (t->numero != dernier_tour_ + 1)
      throw erreur_trace(ligne, "tour " + std::to_string(dernier_tour_ + 1) + " attendu");
    dernier_tour_ = t->numero;
  } else if (std::holds_alternative<format_trace::classement>(*e)) {
    // Its title, the line after the first, is what makes the block a ranking.
    if (classement_lu_) throw erreur_trace(ligne + 1, "second classement des robots");
    classement_lu_ = true;
  } else if (std::holds_alternative<format_trace::fin_partie>(*e)) {
    fin_lue_ = true;
  }
  return e;
}

position_lecture lecteur_trace::position() const {
  return {.octet = lignes_.debut_suivante(),
          .ligne = lignes_.lignes_avant_suivante(),
          .dernier_tour = dernier_tour_,
          .classement_lu = classement_lu_,
          .fin_lue = fin_lue_};
}

// The checks must go back with the place: returning from turn 80 to the end of turn 30 with
// dernier_tour_ still 80 would refuse turn 31.
void lecteur_trace::reprend(const position_lecture& position) {
  lignes_.va_a(position.octet, position.ligne);
  dernier_tour_ = position.dernier_tour;
  classement_lu_ = position.classement_lu;
  fin_lue_ = position.fin_lue;
}

}  // namespace tolvek::rejeu
