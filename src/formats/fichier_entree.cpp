#include "formats/fichier_entree.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>
#include <utility>

namespace tolvek {

namespace {

constexpr std::string_view suite = "           ";

std::string raison_systeme(int erreur) { return std::generic_category().message(erreur); }

std::vector<std::string> lignes_absent(std::string_view designation) {
  return {" Erreur :  Le fichier " + std::string(designation) + " n'existe pas ou le",
          std::string(suite) + "disque est corrompu!"};
}

std::vector<std::string> lignes_dossier(std::string_view designation, const std::string& chemin) {
  return {" Erreur :  Le fichier " + std::string(designation) + " est un dossier :",
          std::string(suite) + chemin};
}

std::vector<std::string> lignes_systeme(std::string_view designation, std::string_view echec,
                                        const std::string& chemin, int erreur) {
  return {" Erreur :  Le fichier " + std::string(designation) + " " + std::string(echec) + " :",
          std::string(suite) + chemin, std::string(suite) + raison_systeme(erreur)};
}

std::vector<std::string> lignes_terminal(std::string_view designation, const std::string& chemin) {
  return {" Erreur :  Le fichier " + std::string(designation) + " est un terminal :",
          std::string(suite) + chemin};
}

const std::string raison_sans_fin =
    std::to_string(lecture_sans_donnee_max) + " caracteres lus sans la donnee attendue";

const std::string raison_sans_donnee =
    "rien a lire pendant " + std::to_string(attente_donnee_max.count()) + " secondes";

}  // namespace

// Reads the file descriptor in blocks of the heap. A few characters before the current one are
// kept across a refill, so that a reader can put back the character it has just taken.
class tampon_fichier_entree : public std::streambuf {
 public:
  ~tampon_fichier_entree() override { ferme(); }

  void ouvre(const std::string& chemin, std::string_view designation) {
    ferme();
    chemin_ = chemin;
    designation_ = designation;
    // Without O_NONBLOCK a FIFO would hold the open until some writer came.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      const int erreur = errno;
      if (erreur == ENOENT || erreur == ENOTDIR)
        throw erreur_fichier_entree(lignes_absent(designation_));
      throw erreur_fichier_entree(
          lignes_systeme(designation_, "ne peut pas etre ouvert", chemin_, erreur));
    }
    struct stat etat {};
    if (::fstat(fd, &etat) != 0) {
      const int erreur = errno;
      ::close(fd);
      throw erreur_fichier_entree(
          lignes_systeme(designation_, "ne peut pas etre ouvert", chemin_, erreur));
    }
    if (S_ISDIR(etat.st_mode)) {
      ::close(fd);
      throw erreur_fichier_entree(lignes_dossier(designation_, chemin_));
    }
    // Reading a terminal would wait for someone to type, and in the game would take the keys
    // meant for the console.
    if (::isatty(fd)) {
      ::close(fd);
      throw erreur_fichier_entree(lignes_terminal(designation_, chemin_));
    }
    // A file on a disk is read as usual. A FIFO or a device stays non-blocking and is waited
    // for with a deadline: a FIFO without a writer reads as an empty file, one whose writer
    // never writes is given up.
    avec_echeance_ = !S_ISREG(etat.st_mode) && !S_ISBLK(etat.st_mode);
    if (!avec_echeance_) {
      const int drapeaux = ::fcntl(fd, F_GETFL);
      if (drapeaux >= 0) ::fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK);
    }
    try {
      if (!bloc_) bloc_ = std::make_unique_for_overwrite<char[]>(retour_max + taille_bloc);
    } catch (...) {
      ::close(fd);
      throw;
    }
    fd_ = fd;
  }

  bool ouvert() const { return fd_ >= 0; }

  void ferme() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    setg(nullptr, nullptr, nullptr);
  }

  const std::string& chemin() const { return chemin_; }
  const std::string& designation() const { return designation_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    char* const debut = bloc_.get() + retour_max;
    const std::size_t garde =
        gptr() == nullptr
            ? 0
            : std::min<std::size_t>(static_cast<std::size_t>(gptr() - eback()), retour_max);
    if (garde > 0) std::memmove(debut - garde, gptr() - garde, garde);
    for (;;) {
      const ssize_t n = ::read(fd_, debut, taille_bloc);
      if (n >= 0) {
        setg(debut - garde, debut, debut + n);
        return n > 0 ? traits_type::to_int_type(*debut) : traits_type::eof();
      }
      if (errno == EINTR) continue;
      if (avec_echeance_ && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        attend_donnee();
        continue;
      }
      // A file that opened but cannot be read is a failure of the storage device, as for any
      // file the program uses.
      throw std::ios_base::failure("lecture du fichier " + designation_ + " " + chemin_,
                                   std::error_code(errno, std::generic_category()));
    }
  }

  // A reader that goes over a file again (the replay reads its trace more than once) goes back
  // to a byte of it; a pipe or a device that cannot seek answers with the failed position.
  pos_type seekpos(pos_type position, std::ios_base::openmode quoi) override {
    const pos_type echec{off_type(-1)};
    if (fd_ < 0 || (quoi & std::ios_base::in) == 0) return echec;
    const off_t arrivee = ::lseek(fd_, static_cast<off_t>(off_type(position)), SEEK_SET);
    if (arrivee < 0) return echec;
    setg(nullptr, nullptr, nullptr);
    return {static_cast<off_type>(arrivee)};
  }

 private:
  // Waits until the FIFO or device has something to read, for attente_donnee_max at most.
  void attend_donnee() {
    using horloge = std::chrono::steady_clock;
    const horloge::time_point echeance = horloge::now() + attente_donnee_max;
    for (;;) {
      const auto reste =
          std::chrono::ceil<std::chrono::milliseconds>(echeance - horloge::now()).count();
      if (reste <= 0) break;
      pollfd attendu{.fd = fd_, .events = POLLIN, .revents = 0};
      const int n = ::poll(&attendu, 1, static_cast<int>(reste));
      if (n > 0) return;
      if (n < 0 && errno != EINTR)
        throw std::ios_base::failure("lecture du fichier " + designation_ + " " + chemin_,
                                     std::error_code(errno, std::generic_category()));
    }
    throw erreur_fichier_entree({" Erreur :  Lecture du fichier " + designation_ + " abandonnee :",
                                 std::string(suite) + chemin_,
                                 std::string(suite) + raison_sans_donnee});
  }

  static constexpr std::size_t retour_max = 4;
  static constexpr std::size_t taille_bloc = std::size_t{1} << 16;

  int fd_ = -1;
  bool avec_echeance_ = false;  // a FIFO or a device: read without blocking, waited for
  std::unique_ptr<char[]> bloc_;
  std::string chemin_;
  std::string designation_;
};

erreur_fichier_entree::erreur_fichier_entree(std::vector<std::string> lignes)
    : std::runtime_error(lignes.empty() ? std::string() : lignes.front()),
      lignes_(std::move(lignes)) {}

void erreur_fichier_entree::affiche(std::ostream& sortie) const {
  for (const std::string& ligne : lignes_) sortie << ligne << '\n';
}

fichier_entree::fichier_entree()
    : std::istream(nullptr), tampon_(std::make_unique<tampon_fichier_entree>()) {
  rdbuf(tampon_.get());
}

fichier_entree::~fichier_entree() = default;

void fichier_entree::ouvre(const std::string& chemin, std::string_view designation) {
  tampon_->ouvre(chemin, designation);
  clear();
}

bool fichier_entree::is_open() const { return tampon_->ouvert(); }

void fichier_entree::close() { tampon_->ferme(); }

void lecture_sans_fin(const std::streambuf& tampon) {
  if (const auto* f = dynamic_cast<const tampon_fichier_entree*>(&tampon))
    throw erreur_fichier_entree(
        {" Erreur :  Lecture du fichier " + f->designation() + " abandonnee :",
         std::string(suite) + f->chemin(), std::string(suite) + raison_sans_fin});
  throw erreur_fichier_entree(
      {" Erreur :  Lecture abandonnee :", std::string(suite) + raison_sans_fin});
}

}  // namespace tolvek
