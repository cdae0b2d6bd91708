#include "formats/lecteur.hpp"

#include "game/analyse_entier.hpp"

namespace tolvek {

namespace {

bool est_blanc(int c) { return c == ' ' || c == '\t' || c == '\n'; }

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
  entier_en_cours entier;
  for (; entier.prend(c); c = regarde()) avance();
  const entier_analyse<std::int32_t> lu = entier.valeur<std::int32_t>();
  if (lu.issue == issue_entier::pas_d_entier) throw erreur_donnees("entier attendu");
  if (lu.issue == issue_entier::hors_limites) throw erreur_donnees("entier hors de 32 bits");
  return lu.valeur;
}

}  // namespace tolvek
