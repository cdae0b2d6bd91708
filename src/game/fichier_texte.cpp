#include "game/fichier_texte.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace tolvek::p_afficher {
namespace {

// The file written in the current reservation and not pushed out since; null outside one. Set by
// the holder only, but a file destroyed outside the reservation looks at it (games played side by
// side, each with its trace, close and destroy theirs while another writes): hence the atomic.
std::atomic<fichier_texte*> fichier_de_la_zone GUARDED_BY(reservation_console){nullptr};

std::string sans_blancs_finaux(std::string_view nom) {
  const auto fin = nom.find_last_not_of(' ');
  return std::string(nom.substr(0, fin == std::string_view::npos ? 0 : fin + 1));
}

[[noreturn]] void echec(const std::string& operation, const std::string& nom, int erreur) {
  throw erreur_fichier(operation + " \"" + nom + "\" : " + std::strerror(erreur));
}

void exige_ouvert(const fichier_texte& fichier, const char* operation) {
  if (!fichier.est_ouvert()) throw erreur_fichier(std::string(operation) + " : fichier ferme");
  if (fichier.a_echoue())
    throw erreur_fichier(std::string(operation) + " \"" + fichier.nom() +
                         "\" : une ecriture precedente a echoue");
}

void exige_ferme(const fichier_texte& fichier, const char* operation) {
  if (fichier.est_ouvert())
    throw erreur_fichier(std::string(operation) + " : \"" + fichier.nom() + "\" deja ouvert");
}

// After a write that failed part way, cuts off what got in of a line left unfinished, so that the
// file ends at the end of a whole line; or, `entier`, all that got in. `entre` is what got in.
void coupe_ligne_entamee(int descripteur, std::string_view entre, bool entier) {
  const auto fin_ligne = entre.rfind('\n');
  const std::size_t entame =
      entier || fin_ligne == std::string_view::npos ? entre.size() : entre.size() - (fin_ligne + 1);
  if (entame == 0) return;
  // Only a regular file has a length to cut; a pipe or a device keeps what it took.
  struct stat etat {};
  if (::fstat(descripteur, &etat) != 0 || !S_ISREG(etat.st_mode)) return;
  // Appending or not, the offset stands right after what got in.
  const off_t position = ::lseek(descripteur, 0, SEEK_CUR);
  if (position < static_cast<off_t>(entame)) return;
  if (::ftruncate(descripteur, position - static_cast<off_t>(entame)) != 0) {
    // Nothing more can be done: the failure is told all the same.
  }
}

constexpr const char* raison_lien = "c'est un lien vers un autre fichier";

// A link may lead to what the program would write on anyway: a device or a pipe (/dev/stdout,
// /dev/null). Anything else it leads to is another file.
bool mene_a_un_flot(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); }

// Opens `nom` for writing with `drapeaux` (O_CREAT among them or not) without following a link to
// a file: returns the descriptor, or -1 with errno set, or -2 for a link refused. A symbolic link
// is followed only when, once opened without O_CREAT, it turns out to lead to a device or a pipe:
// so a dangling link creates nothing, and a link changed meanwhile is caught by what was opened.
// The system's own names (/dev/stdout, /dev/fd/3, /proc/self/fd/1) are links that lead to what
// the program was given: they are followed, wherever they lead.
bool nom_du_systeme(const std::string& nom) {
  return nom.starts_with("/dev/") || nom.starts_with("/proc/");
}

int ouvre_sans_lien(const std::string& nom, int drapeaux) {
  if (nom_du_systeme(nom)) return ::open(nom.c_str(), drapeaux | O_NOCTTY | O_CLOEXEC, 0666);
  const int fd = ::open(nom.c_str(), drapeaux | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP) return fd;
  const int suivi = ::open(nom.c_str(), (drapeaux & ~O_CREAT) | O_NOCTTY | O_CLOEXEC);
  if (suivi < 0) return errno == ENOENT || errno == EISDIR ? -2 : -1;
  struct stat etat {};
  if (::fstat(suivi, &etat) != 0 || !mene_a_un_flot(etat.st_mode)) {
    ::close(suivi);
    return -2;
  }
  return suivi;
}

// Whether what `fd` opened is a file that other names lead to (a hard link).
bool a_d_autres_noms(int fd) {
  struct stat etat {};
  return ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_nlink > 1;
}

}  // namespace

std::optional<std::string> lien_refuse(const std::string& nom) {
  const std::string vrai_nom = sans_blancs_finaux(nom);
  struct stat lien {};
  if (nom_du_systeme(vrai_nom) || ::lstat(vrai_nom.c_str(), &lien) != 0) return std::nullopt;
  if (S_ISLNK(lien.st_mode)) {
    struct stat cible {};
    if (::stat(vrai_nom.c_str(), &cible) != 0 || !mene_a_un_flot(cible.st_mode)) return raison_lien;
    return std::nullopt;
  }
  if (S_ISREG(lien.st_mode) && lien.st_nlink > 1) return raison_lien;
  return std::nullopt;
}

fichier_texte::~fichier_texte() NO_THREAD_SAFETY_ANALYSIS {
  // Destroyed inside a reservation, it must not be pushed out when that is freed.
  fichier_texte* moi = this;
  fichier_de_la_zone.compare_exchange_strong(moi, nullptr);
  if (descripteur_ >= 0) ::close(descripteur_);
}

void fichier_texte::ouvre(int descripteur, std::string nom) {
  descripteur_ = descripteur;
  nom_ = std::move(nom);
  echec_ = false;
}

void fichier_texte::ecrit_tampon(bool entier) {
  std::size_t fait = 0;
  while (fait < tampon_.size()) {
    const ssize_t n = ::write(descripteur_, tampon_.data() + fait, tampon_.size() - fait);
    if (n > 0) {
      fait += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A short write followed by this one's failure: errno tells why (ENOSPC, EFBIG, EIO, ...).
    const int erreur = n < 0 ? errno : EIO;
    coupe_ligne_entamee(descripteur_, std::string_view(tampon_).substr(0, fait), entier);
    tampon_.clear();
    echec_ = true;
    echec("ecrit", nom_, erreur);
  }
  tampon_.clear();
}

void create(fichier_texte& fichier, const std::string& nom) { create(fichier, nom, {}); }

std::optional<identite_fichier> identite(const std::string& nom) {
  struct stat etat {};
  if (::stat(sans_blancs_finaux(nom).c_str(), &etat) != 0) return std::nullopt;
  return identite_fichier{etat.st_dev, etat.st_ino};
}

void create(fichier_texte& fichier, const std::string& nom,
            const std::vector<identite_fichier>& a_proteger) {
  exige_ferme(fichier, "create");
  const std::string vrai_nom = sans_blancs_finaux(nom);
  // Not emptied on opening: the file is looked at first.
  const int fd = ouvre_sans_lien(vrai_nom, O_WRONLY | O_CREAT);
  if (fd < 0) {
    fichier.echec_ = true;
    if (fd == -2) throw erreur_fichier("create \"" + vrai_nom + "\" : " + raison_lien);
    echec("create", vrai_nom, errno);
  }
  const auto abandonne = [&](int erreur) {
    ::close(fd);
    fichier.echec_ = true;
    echec("create", vrai_nom, erreur);
  };
  struct stat etat {};
  if (::fstat(fd, &etat) != 0) abandonne(errno);
  const identite_fichier ouvert{etat.st_dev, etat.st_ino};
  for (const identite_fichier& protege : a_proteger)
    if (protege == ouvert) abandonne(EEXIST);
  if (a_d_autres_noms(fd) && !nom_du_systeme(vrai_nom)) {
    ::close(fd);
    fichier.echec_ = true;
    throw erreur_fichier("create \"" + vrai_nom + "\" : " + raison_lien);
  }
  // Only a regular file has a length to cut; a device keeps what it is.
  if (S_ISREG(etat.st_mode) && ::ftruncate(fd, 0) != 0) abandonne(errno);
  fichier.ouvre(fd, vrai_nom);
}

void open_append(fichier_texte& fichier, const t_nom_fichier& nom) {
  exige_ferme(fichier, "open_append");
  const std::string vrai_nom = nom.nom();
  // No O_CREAT: the file must already exist, it holds the header.
  const int fd = ouvre_sans_lien(vrai_nom, O_WRONLY | O_APPEND);
  if (fd < 0) {
    fichier.echec_ = true;
    if (fd == -2) throw erreur_fichier("open_append \"" + vrai_nom + "\" : " + raison_lien);
    echec("open_append", vrai_nom, errno);
  }
  if (a_d_autres_noms(fd) && !nom_du_systeme(vrai_nom)) {
    ::close(fd);
    fichier.echec_ = true;
    throw erreur_fichier("open_append \"" + vrai_nom + "\" : " + raison_lien);
  }
  fichier.ouvre(fd, vrai_nom);
}

void close(fichier_texte& fichier) {
  if (!fichier.est_ouvert()) throw erreur_fichier("close : fichier ferme");
  // Closed even after a failure, so the handle is never left behind; the failure is still told.
  const int fd = fichier.descripteur_;
  fichier.descripteur_ = -1;
  const bool deja_en_echec = fichier.a_echoue();
  if (::close(fd) != 0 && errno != EINTR) {
    fichier.echec_ = true;
    echec("close", fichier.nom_, errno);
  }
  if (deja_en_echec)
    throw erreur_fichier("close \"" + fichier.nom_ + "\" : une ecriture precedente a echoue");
}

void ecrit(fichier_texte& fichier, std::string_view texte) {
  exige_ouvert(fichier, "ecrit");
  if (texte.empty()) return;
  // One file at a time waits in a reservation: another one written before is pushed out first.
  const fichier_texte* precedent = fichier_de_la_zone.load();
  if (precedent != nullptr && precedent != &fichier) pousse_fichier_de_la_zone();
  fichier_de_la_zone.store(&fichier);
  fichier.tampon_.append(texte);
}

void flush(fichier_texte& fichier) {
  exige_ouvert(fichier, "flush");
  fichier_texte* ecrit = &fichier;
  fichier_de_la_zone.compare_exchange_strong(ecrit, nullptr);
  fichier.ecrit_tampon();
}

void flush_entier(fichier_texte& fichier) {
  exige_ouvert(fichier, "flush");
  fichier_texte* ecrit = &fichier;
  fichier_de_la_zone.compare_exchange_strong(ecrit, nullptr);
  fichier.ecrit_tampon(true);
}

void pousse_fichier_de_la_zone() noexcept {
  fichier_texte* fichier = fichier_de_la_zone.exchange(nullptr);
  if (fichier == nullptr) return;
  if (!fichier->est_ouvert() || fichier->a_echoue()) {
    fichier->tampon_.clear();
    return;
  }
  try {
    fichier->ecrit_tampon();
  } catch (const erreur_fichier&) {
    // Marked failed: the next write to the file reports it to its caller.
  } catch (const std::bad_alloc&) {
    // The message could not be made; the file is marked failed all the same.
  }
}

}  // namespace tolvek::p_afficher
