#include "game/console.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <limits>

#include "game/analyse_entier.hpp"
#include "game/sortie_console.hpp"
#include "game/terminal.hpp"
#include "sync/mutex.hpp"

namespace tolvek::console {
namespace {

// What was written goes out before a wait for input, so that a prompt is seen. Once the console's
// output has failed nobody sees a prompt any more: the read is not made.
void vide_sortie() {
  std::cout.flush();
  sortie_console::verifie();
}

constexpr int aucun = -1;  // no character: end of input, or nothing waiting yet

// The one buffer between file descriptor 0 and the callers.
class tampon_entree {
 public:
  sync::mutex m;

  // The next character without taking it; a CR before a LF is dropped here. With bloquant false
  // it never waits, and returns aucun when nothing has arrived yet.
  int regarde(bool bloquant) REQUIRES(m) {
    if (pos_ >= octets_.size() && !remplit(bloquant)) return aucun;
    if (octets_[pos_] == '\r') {
      if (pos_ + 1 >= octets_.size()) remplit(bloquant);
      if (pos_ + 1 < octets_.size() && octets_[pos_ + 1] == '\n') ++pos_;
    }
    return static_cast<unsigned char>(octets_[pos_]);
  }
  void avance() REQUIRES(m) { ++pos_; }
  // True when a byte is waiting or the input has ended, after waiting at most `delai` ms.
  bool attend(int delai) REQUIRES(m) {
    if (pos_ < octets_.size() || fini_) return true;
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::milliseconds(delai);
    for (;;) {
      // The signal's descriptor too, as remplit waits: its read then ends the input.
      pollfd attente[] = {{STDIN_FILENO, POLLIN, 0}, {terminal::reveil(), POLLIN, 0}};
      const auto reste =
          std::chrono::ceil<std::chrono::milliseconds>(echeance - std::chrono::steady_clock::now());
      const int pret = ::poll(attente, 2, static_cast<int>(std::max<long long>(0, reste.count())));
      if (pret < 0 && errno == EINTR) continue;
      if (pret == 0) return false;
      // Ready, hung up or failed: the read tells which.
      return remplit(false) || fini_;
    }
  }
  bool fini() const REQUIRES(m) { return fini_; }

 private:
  // Appends what read(2) gives; false when nothing came (end of input, or not ready when
  // bloquant is false). Waits in poll(), never in a loop of empty reads.
  bool remplit(bool bloquant) REQUIRES(m) {
    if (fini_) return false;
    vide_sortie();
    if (pos_ > 0 && pos_ >= octets_.size() / 2) {
      octets_.erase(0, pos_);
      pos_ = 0;
    }
    // Read straight into the buffer's free end, not through a block on the caller's stack.
    constexpr std::size_t taille_bloc = 4096;
    // The second descriptor wakes the wait when a signal asks the program to end in order.
    pollfd attente[] = {{STDIN_FILENO, POLLIN, 0}, {terminal::reveil(), POLLIN, 0}};
    for (;;) {
      const int pret = ::poll(attente, 2, bloquant ? -1 : 0);
      if (pret < 0 && errno == EINTR) continue;
      if (pret == 0) return false;
      if (pret > 0 && (attente[1].revents & POLLIN) != 0) {
        fini_ = true;
        return false;
      }
      const std::size_t avant = octets_.size();
      octets_.resize(avant + taille_bloc);
      const ssize_t n = pret < 0 ? -1 : ::read(STDIN_FILENO, octets_.data() + avant, taille_bloc);
      octets_.resize(avant + (n > 0 ? static_cast<std::size_t>(n) : 0));
      if (n > 0) {
        if (bloquant && terminal::echo_en_mode_ligne()) sortie_console::ligne_finie_a_l_ecran();
        return true;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (!bloquant) return false;
        continue;
      }
      // End of file, hang-up or a read error: in each case nothing more will come.
      fini_ = true;
      return false;
    }
  }

  std::string octets_ GUARDED_BY(m);
  std::size_t pos_ GUARDED_BY(m) = 0;
  bool fini_ GUARDED_BY(m) = false;
};

tampon_entree& entree() {
  static tampon_entree t;
  return t;
}

bool est_blanc(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void installe() { terminal::installe(); }

void restaure() { terminal::restaure(); }

void termine_en_ordre_sur_signal() { terminal::termine_en_ordre_sur_signal(); }

std::string lit_ligne(std::size_t longueur_max) {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_ligne();
  vide_sortie();
  int c = e.regarde(true);
  if (c == aucun) throw fin_entree();
  std::string ligne;
  for (; c != aucun && c != '\n'; c = e.regarde(true)) {
    if (ligne.size() < longueur_max) ligne.push_back(static_cast<char>(c));
    e.avance();
  }
  if (c == '\n') e.avance();
  return ligne;
}

char lit_caractere() {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_ligne();
  vide_sortie();
  for (;;) {
    const int c = e.regarde(true);
    if (c == aucun) throw fin_entree();
    e.avance();
    if (c != '\n') return static_cast<char>(c);
  }
}

void saute_ligne(int nombre) {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_ligne();
  vide_sortie();
  for (int i = 0; i < nombre; ++i) {
    int c = e.regarde(true);
    if (c == aucun) throw fin_entree();
    // A last line without its line end still counts as a line.
    for (; c != aucun && c != '\n'; c = e.regarde(true)) e.avance();
    if (c == '\n') e.avance();
  }
}

std::int64_t lit_entier() {
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_ligne();
  vide_sortie();
  int c = e.regarde(true);
  for (; est_blanc(c); c = e.regarde(true)) e.avance();
  if (c == aucun) throw fin_entree();
  entier_en_cours entier;
  for (; entier.prend(c); c = e.regarde(true)) e.avance();
  const entier_analyse<std::int64_t> lu = entier.valeur<std::int64_t>();
  if (lu.issue == issue_entier::pas_d_entier) throw erreur_donnees("entier attendu");
  if (lu.issue == issue_entier::hors_limites) throw erreur_donnees("entier hors de 64 bits");
  return lu.valeur;
}

bool lit_immediat(char& touche) {
  installe();
  vide_sortie();
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_touche();
  const int c = e.regarde(false);
  if (c == aucun) {
    if (e.fini()) throw fin_entree();
    return false;
  }
  e.avance();
  touche = static_cast<char>(c);
  return true;
}

bool attend_touche(std::chrono::milliseconds delai) {
  installe();
  vide_sortie();
  tampon_entree& e = entree();
  sync::verrou v(e.m);
  terminal::passe_en_mode_touche();
  return e.attend(static_cast<int>(delai.count()));
}

void passe_en_mode_touche() {
  installe();
  tampon_entree& e = entree();
  // Under the buffer's lock, so that it never falls inside another thread's line read.
  sync::verrou v(e.m);
  terminal::passe_en_mode_touche();
}

}  // namespace tolvek::console
