#include "formats/lecteur.hpp"

#include <limits>

namespace tolvek {

namespace {

bool est_blanc(int c) { return c == ' ' || c == '\t' || c == '\n'; }
bool est_chiffre(int c) { return c >= '0' && c <= '9'; }

}  // namespace

int lecteur::regarde_apres_cr() {
  tampon_->sbumpc();
  if (tampon_->sgetc() == '\n') {
    ++lus_;  // the CR of a CR LF counts among the characters read
    return '\n';
  }
  // A CR alone is an ordinary character: put it back so the stream is as it was.
  tampon_->sputbackc('\r');
  return '\r';
}

void lecteur::saute_ligne() {
  nouvelle_lecture();
  int c = regarde();
  if (c == fin) throw fin_fichier();
  for (; c != fin && c != '\n'; c = regarde()) avance();
  if (c == '\n') avance();
}

std::int32_t lecteur::lit_entier() {
  nouvelle_lecture();
  int c = regarde();
  for (; est_blanc(c); c = regarde()) avance();
  if (c == fin) throw fin_fichier();
  const bool negatif = c == '-';
  if (c == '-' || c == '+') {
    avance();
    c = regarde();
  }
  if (!est_chiffre(c)) throw erreur_donnees("entier attendu");
  // Digits beyond the 32-bit range are still taken, so the whole number is gone.
  const std::int64_t limite =
      std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negatif ? 1 : 0);
  std::int64_t valeur = 0;
  bool deborde = false;
  for (; est_chiffre(c); c = regarde()) {
    if (!deborde) {
      valeur = valeur * 10 + (c - '0');
      deborde = valeur > limite;
    }
    avance();
  }
  if (deborde) throw erreur_donnees("entier hors de 32 bits");
  return static_cast<std::int32_t>(negatif ? -valeur : valeur);
}

}  // namespace tolvek
