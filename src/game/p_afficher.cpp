#include "game/p_afficher.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "game/console.hpp"
#include "sync/reservation_fifo.hpp"

namespace tolvek::p_afficher {
namespace {

constexpr std::string_view fin_ligne_fichier = "\r\n";

sync::reservation_fifo& gardien_moniteur() {
  static sync::reservation_fifo gardien;
  return gardien;
}

// The file last written by the holder of the reservation (or by the main program, alone) and not
// flushed since. It is pushed to disk when the reservation is freed, so a block that has left the
// console is in the trace too, even if the program is killed right after. Only the holder of the
// reservation sets it; a file closed or destroyed outside the reservation (several games at once,
// each with its trace) only clears it if it is that file's, hence the atomic.
std::atomic<fichier_texte*> fichier_ecrit_dans_la_zone{nullptr};

void oublie_si_ecrit(fichier_texte* fichier) {
  fichier_ecrit_dans_la_zone.compare_exchange_strong(fichier, nullptr);
}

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

int verifie_espacement(int spacing) {
  if (spacing < 1) throw erreur_intervalle("espacement " + std::to_string(spacing) + " < 1");
  return spacing;
}

std::string complete_a_droite(std::string_view image, int width) {
  std::string texte(image);
  if (width > 0 && texte.size() < static_cast<std::size_t>(width))
    texte.append(static_cast<std::size_t>(width) - texte.size(), ' ');
  return texte;
}

}  // namespace

fichier_texte::~fichier_texte() {
  oublie_si_ecrit(this);
  if (fichier_ != nullptr) std::fclose(fichier_);
}

void reserver_affichage() { gardien_moniteur().reserver(); }

void liberer_affichage() {
  // The block is pushed out while it is still ours, so it reaches the screen whole; the trace
  // copy first, so that whatever the screen shows is on disk already.
  if (fichier_texte* ecrit = fichier_ecrit_dans_la_zone.exchange(nullptr)) {
    // The data is lost when this fails: the next write to the file reports it to its caller.
    if (std::fflush(ecrit->fichier_) != 0) ecrit->echec_ = true;
  }
  std::cout.flush();
  gardien_moniteur().liberer();
}

void attendre_en_attente(std::uint64_t n) { gardien_moniteur().attendre_en_attente(n); }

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
  const int fd = ::open(vrai_nom.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    fichier.echec_ = true;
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
  // Only a regular file has a length to cut; a device keeps what it is.
  if (S_ISREG(etat.st_mode) && ::ftruncate(fd, 0) != 0) abandonne(errno);
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) abandonne(errno);
  fichier.fichier_ = f;
  fichier.nom_ = vrai_nom;
  fichier.echec_ = false;
}

void open_append(fichier_texte& fichier, const t_nom_fichier& nom) {
  exige_ferme(fichier, "open_append");
  const std::string vrai_nom = nom.nom();
  // No O_CREAT: the file must already exist, it holds the header.
  const int fd = ::open(vrai_nom.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    fichier.echec_ = true;
    echec("open_append", vrai_nom, errno);
  }
  std::FILE* f = ::fdopen(fd, "ab");
  if (f == nullptr) {
    const int erreur = errno;
    ::close(fd);
    fichier.echec_ = true;
    echec("open_append", vrai_nom, erreur);
  }
  fichier.fichier_ = f;
  fichier.nom_ = vrai_nom;
  fichier.echec_ = false;
}

void close(fichier_texte& fichier) {
  if (!fichier.est_ouvert()) throw erreur_fichier("close : fichier ferme");
  // Closed even after a failure, so the handle is never left behind; the failure is still told.
  std::FILE* f = fichier.fichier_;
  fichier.fichier_ = nullptr;
  oublie_si_ecrit(&fichier);
  const bool deja_en_echec = fichier.a_echoue();
  if (std::fclose(f) != 0) {
    fichier.echec_ = true;
    echec("close", fichier.nom_, errno);
  }
  if (deja_en_echec)
    throw erreur_fichier("close \"" + fichier.nom_ + "\" : une ecriture precedente a echoue");
}

void ecrit(fichier_texte& fichier, std::string_view texte) {
  exige_ouvert(fichier, "ecrit");
  if (texte.empty()) return;
  fichier_ecrit_dans_la_zone.store(&fichier);
  if (std::fwrite(texte.data(), 1, texte.size(), fichier.fichier_) != texte.size()) {
    fichier.echec_ = true;
    echec("ecrit", fichier.nom_, errno);
  }
}

void flush(fichier_texte& fichier) {
  exige_ouvert(fichier, "flush");
  oublie_si_ecrit(&fichier);
  if (std::fflush(fichier.fichier_) != 0) {
    fichier.echec_ = true;
    echec("flush", fichier.nom_, errno);
  }
}

void put_dans_zone_reserv(fichier_texte& fichier, std::string_view item) { ecrit(fichier, item); }

void put_dans_zone_reserv(fichier_texte& fichier, char item) {
  ecrit(fichier, std::string_view(&item, 1));
}

void put_line_dans_zone_reserv(fichier_texte& fichier, std::string_view item) {
  ecrit(fichier, item);
  ecrit(fichier, fin_ligne_fichier);
}

void new_line_dans_zone_reserv(fichier_texte& fichier, int spacing) {
  for (int i = verifie_espacement(spacing); i > 0; --i) ecrit(fichier, fin_ligne_fichier);
}

void put_dans_zone_reserv(std::string_view item) { std::cout << item; }
void put_dans_zone_reserv(char item) { std::cout << item; }
void put_line_dans_zone_reserv(std::string_view item) { std::cout << item << '\n'; }

void new_line_dans_zone_reserv(int spacing) {
  std::cout << std::string(static_cast<std::size_t>(verifie_espacement(spacing)), '\n');
}

void put(std::string_view item) {
  zone_reservee zone;
  put_dans_zone_reserv(item);
}

void put(char item) {
  zone_reservee zone;
  put_dans_zone_reserv(item);
}

void put_line(std::string_view item) {
  zone_reservee zone;
  put_line_dans_zone_reserv(item);
}

void new_line(int spacing) {
  verifie_espacement(spacing);
  zone_reservee zone;
  new_line_dans_zone_reserv(spacing);
}

bool get_immediate(char& item) { return console::lit_immediat(item); }
char get() { return console::lit_caractere(); }
void skip_line(int spacing) { console::saute_ligne(verifie_espacement(spacing)); }

namespace es_entier {

std::string image(std::int64_t item, int width) {
  std::string texte = std::to_string(item);
  if (width > 0 && texte.size() < static_cast<std::size_t>(width))
    texte.insert(0, static_cast<std::size_t>(width) - texte.size(), ' ');
  return texte;
}

void put_dans_zone_reserv(fichier_texte& fichier, std::int64_t item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, image(item, width));
}
void put_dans_zone_reserv(std::int64_t item, int width) {
  p_afficher::put_dans_zone_reserv(image(item, width));
}
void put(std::int64_t item, int width) { p_afficher::put(image(item, width)); }
std::int64_t get() { return console::lit_entier(); }

}  // namespace es_entier

namespace es_t_message_robot {

void put_dans_zone_reserv(fichier_texte& fichier, t_message_robot item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, complete_a_droite(tolvek::image(item), width));
}
void put_dans_zone_reserv(t_message_robot item, int width) {
  p_afficher::put_dans_zone_reserv(complete_a_droite(tolvek::image(item), width));
}
void put(t_message_robot item, int width) {
  p_afficher::put(complete_a_droite(tolvek::image(item), width));
}

}  // namespace es_t_message_robot

namespace es_t_direction {

void put_dans_zone_reserv(fichier_texte& fichier, t_direction item, int width) {
  p_afficher::put_dans_zone_reserv(fichier, complete_a_droite(tolvek::image(item), width));
}
void put_dans_zone_reserv(t_direction item, int width) {
  p_afficher::put_dans_zone_reserv(complete_a_droite(tolvek::image(item), width));
}
void put(t_direction item, int width) {
  p_afficher::put(complete_a_droite(tolvek::image(item), width));
}

}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
