/*
 * Takes a number's characters one at a time, keeping its sign and significant digits.
 */
#include "game/analyse_entier.hpp"

namespace tolvek {

bool entier_en_cours::prend(int c) {
  if (c >= '0' && c <= '9') {
    chiffre_vu_ = true;
    ++pris_;
    if (c == '0' && chiffres_ == 0) return true;  // a leading zero changes nothing
    // Leading zeros were not stored, so 0007 uses one place of chiffres_max, not four.
    if (chiffres_ == chiffres_max)
      trop_long_ = true;
    else
      texte_[a_un_signe_ + chiffres_++] = static_cast<char>(c);
    return true;
  }
  if (pris_ == 0 && signe_ == signe_entier::permis && (c == '+' || c == '-')) {
    texte_[0] = static_cast<char>(c);
    a_un_signe_ = 1;
    pris_ = 1;
    return true;
  }
  return false;
}

}  // namespace tolvek
