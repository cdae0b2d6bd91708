// The two directions a shape of the trace's format is run in: a shape calls, in order, one
// operation per piece of a line, or per line of a block, and the writer makes the text while the
// reader checks it and takes its values. They know no text of the format, only how pieces are
// written: numbers in decimal right-aligned in a field, 8-character robot names, 80-character
// file name fields, one of a few texts.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/format_trace.hpp"
#include "game/analyse_entier.hpp"
#include "game/jeu.hpp"

namespace tolvek::format_trace::visiteurs {

// ---- The two directions of a line. A shape calls, in order, one operation per piece of the
// line; the writer appends each piece, the reader checks it and takes its value.

class ecriture_ligne {
 public:
  void fixe(std::string_view texte) { texte_ += texte; }
  // Right-aligned in `largeur` characters; a longer image is written whole.
  void nombre(naturel valeur, int largeur = 0) {
    char chiffres[16];
    char* const fin = std::to_chars(chiffres, chiffres + sizeof chiffres, valeur).ptr;
    const auto n = static_cast<int>(fin - chiffres);
    if (largeur > n) texte_.append(static_cast<std::size_t>(largeur - n), ' ');
    texte_.append(chiffres, fin);
  }
  void nom(const t_nom_robot& nom) { texte_.append(nom.data(), nom.size()); }
  void champ(const std::string& champ) { texte_ += champ; }
  // One of the texts, the one of the value's rank: false then true, or an enumeration's order.
  template <class E, std::size_t N>
  void choix(E valeur, const std::array<std::string_view, N>& textes) {
    texte_ += textes.at(static_cast<std::size_t>(valeur));
  }
  // `si_zero` for 0, the number otherwise.
  void nombre_ou(naturel valeur, std::string_view si_zero) {
    if (valeur == 0)
      texte_ += si_zero;
    else
      nombre(valeur);
  }
  void verifie(bool, std::string_view = {}) {}
  std::string prend() { return std::move(texte_); }

 private:
  std::string texte_;
};

class lecture_ligne {
 public:
  explicit lecture_ligne(std::string_view texte) : reste_(texte) {}

  void fixe(std::string_view texte) {
    if (ok_ && reste_.starts_with(texte))
      reste_.remove_prefix(texte.size());
    else
      ok_ = false;
  }
  // Exactly what ecriture_ligne::nombre writes: the blanks of the field, then decimal digits
  // without a leading zero, at most naturel_max.
  void nombre(naturel& valeur, int largeur = 0) {
    if (!ok_) return;
    std::size_t blancs = 0;
    while (blancs < reste_.size() && reste_[blancs] == ' ') ++blancs;
    const entier_analyse<naturel> lu =
        analyse_entier<naturel>(reste_.substr(blancs), signe_entier::interdit);
    if (lu.issue != issue_entier::lu) return echoue();
    const std::size_t n = lu.longueur;
    const std::size_t attendus =
        largeur > static_cast<int>(n) ? static_cast<std::size_t>(largeur) - n : 0;
    if ((n > 1 && reste_[blancs] == '0') || blancs != attendus) return echoue();
    valeur = lu.valeur;
    reste_.remove_prefix(blancs + n);
  }
  void nom(t_nom_robot& nom) {
    if (!ok_ || reste_.size() < nom.size()) return echoue();
    for (std::size_t i = 0; i < nom.size(); ++i) nom[i] = reste_[i];
    reste_.remove_prefix(nom.size());
  }
  void champ(std::string& champ) {
    if (!ok_ || reste_.size() < t_nom_fichier::longueur) return echoue();
    champ.assign(reste_.substr(0, t_nom_fichier::longueur));
    reste_.remove_prefix(t_nom_fichier::longueur);
  }
  template <class E, std::size_t N>
  void choix(E& valeur, const std::array<std::string_view, N>& textes) {
    if (!ok_) return;
    au_choix_ = true;
    for (std::size_t i = 0; i < N; ++i)
      if (reste_.starts_with(textes[i])) {
        valeur = static_cast<E>(i);
        reste_.remove_prefix(textes[i].size());
        return;
      }
    ok_ = false;
  }
  void nombre_ou(naturel& valeur, std::string_view si_zero) {
    if (ok_ && reste_.starts_with(si_zero)) {
      valeur = 0;
      reste_.remove_prefix(si_zero.size());
      return;
    }
    nombre(valeur);
    verifie(valeur > 0);
  }
  // A condition on the values read so far; `raison`, when given, says what is wrong better than
  // the line's own reason.
  void verifie(bool condition, std::string_view raison = {}) {
    if (ok_ && !condition) {
      ok_ = false;
      raison_ = raison;
    }
  }

  bool reussie() const { return ok_ && reste_.empty(); }
  // The line failed at or after a choice of texts, every piece before it being right.
  bool au_choix() const { return au_choix_; }
  std::string_view raison() const { return raison_; }

 private:
  void echoue() { ok_ = false; }

  std::string_view reste_;
  bool ok_ = true;
  bool au_choix_ = false;
  std::string_view raison_;
};

// ---- The two directions of a block. A block calls one operation per line, or per list of
// lines; `raison` is what the reader says when the line is not there.

class ecriture_bloc {
 public:
  template <class F>
  void ligne(std::string_view, F forme) {
    ecriture_ligne l;
    forme(l);
    lignes_.push_back(l.prend());
  }
  // Empty lines that part this block from what comes before it.
  void separation(int n) { lignes_.insert(lignes_.end(), static_cast<std::size_t>(n), {}); }
  // Lines of a list, then the fixed line `fin` that closes it.
  template <class T, class F>
  void suite_jusqu_a(const std::vector<T>& elements, std::string_view raison, std::string_view fin,
                     F forme) {
    for (const T& e : elements) ligne(raison, [&](auto& l) { forme(l, e); });
    lignes_.emplace_back(fin);
  }
  // Lines of a list, at least one, closed by whatever follows it.
  template <class T, class F>
  void suite_ouverte(const std::vector<T>& elements, std::string_view raison, F forme) {
    for (const T& e : elements) ligne(raison, [&](auto& l) { forme(l, e); });
  }
  void marque(bool) {}
  void numero(std::size_t) {}
  std::vector<std::string> prend() { return std::move(lignes_); }

 private:
  std::vector<std::string> lignes_;
};

// The end of the file inside a block of the body.
struct fin_de_fichier {};

class lecture_bloc {
 public:
  // `premiere_lue`: the block's first line has been read and recognised already.
  lecture_bloc(source_lignes& source, bool premiere_lue, bool entete = false)
      : source_(source), a_sauter_(premiere_lue), entete_(entete) {}

  template <class F>
  void ligne(std::string_view raison, F forme) {
    if (a_sauter_) {
      a_sauter_ = false;
      return;
    }
    lecture_ligne l(suivante());
    forme(l);
    if (!l.reussie()) refuse(l.raison().empty() ? raison : l.raison());
  }
  // Already skipped with every empty line before the block.
  void separation(int) {}
  template <class T, class F>
  void suite_jusqu_a(std::vector<T>& elements, std::string_view raison, std::string_view fin,
                     F forme) {
    while (suivante() != fin) {
      T e{};
      lecture_ligne l(texte_);
      forme(l, e);
      if (!l.reussie()) refuse(raison);
      if constexpr (requires { e.ligne; }) e.ligne = source_.numero();
      elements.push_back(std::move(e));
    }
    if (elements.empty()) refuse(raison);
  }
  template <class T, class F>
  void suite_ouverte(std::vector<T>& elements, std::string_view raison, F forme) {
    while (source_.lit(texte_)) {
      T e{};
      lecture_ligne l(texte_);
      forme(l, e);
      if (!l.reussie()) {
        if (elements.empty()) refuse(raison);
        source_.remet();
        return;
      }
      elements.push_back(std::move(e));
    }
    if (elements.empty()) throw fin_de_fichier{};
  }
  void marque(bool& drapeau) { drapeau = true; }
  void numero(std::size_t& ligne) { ligne = source_.numero(); }

 private:
  const std::string& suivante() {
    if (!source_.lit(texte_)) {
      if (!entete_) throw fin_de_fichier{};
      if (source_.numero() == 0)
        throw erreur_trace(1, "le fichier est vide, ce n'est pas un fichier de tracage");
      throw erreur_trace(source_.numero() + 1, "l'entete du fichier de tracage est incomplet");
    }
    return texte_;
  }
  [[noreturn]] void refuse(std::string_view raison) {
    throw erreur_trace(source_.numero(), std::string(raison));
  }

  source_lignes& source_;
  bool a_sauter_;
  bool entete_;
  std::string texte_;
};

}  // namespace tolvek::format_trace::visiteurs
