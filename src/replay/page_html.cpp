/*
 * Writes a replay as a single page, by filling three marks of the template modele_page: a JSON
 * description, the start picture with the cell drawings, and the turns. The last two are
 * compressed by flux_compresse, put in base64 by flux_base64 and written by fichier_temporaire,
 * which gives the page its final name once everything is written. ecrit_page plays the turns from
 * 0 to jusqu_a and stores for each one just the differences from what was already written. It uses
 * the caller's tours and graphics window, so both are left changed.
 */
#include "replay/page_html.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "adagraph/kit_error.hpp"
#include "game/fichier_texte.hpp"
#include "game/vitesses.hpp"
#include "replay/chaine_images.hpp"
#include "replay/dessin_rejeu.hpp"
#include "replay/donnees_page.hpp"
#include "replay/dossier_provisoire.hpp"
#include "tasks/affiche_case.hpp"
#include "tasks/couleurs_equipes.hpp"
#include "tasks/geometrie_affichage.hpp"

namespace tolvek::rejeu {

namespace {

namespace fs = std::filesystem;

// ---- The page is written in the replay's private folder (dossier_provisoire): nothing at a
// predictable name is opened, and the signals that end the program remove it with its folder.

class fichier_temporaire {
 public:
  explicit fichier_temporaire(const fs::path& fichier) : fichier_(fichier) {
    if (const auto lien = p_afficher::lien_refuse(fichier.string()))
      throw erreur_ecriture(fichier.string() + " : " + *lien);
    try {
      // The target's own parent is passed because the rename in publie works only within one file
      // system.
      provisoire_.emplace(fichier.parent_path());
    } catch (const std::system_error& e) {
      throw erreur_ecriture(fichier.string() + " : " + e.code().message());
    }
    temporaire_ = provisoire_->chemin() / fichier.filename();
    // O_EXCL makes the open fail if the name already exists, and O_NOFOLLOW if it is a symbolic
    // link; the umask still reduces 0666.
    const int fd =
        ::open(temporaire_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) echec(errno);
    flux_ = ::fdopen(fd, "wb");
    if (flux_ == nullptr) {
      // close may change errno, so the cause is saved first.
      const int e = errno;
      ::close(fd);
      echec(e);
    }
  }
  // This body runs before the members are destroyed, so the file is closed and unlinked before
  // provisoire_ goes. After a successful publie, neither is left to do.
  ~fichier_temporaire() {
    if (flux_ != nullptr) std::fclose(flux_);
    if (!publie_) ::unlink(temporaire_.c_str());
  }
  fichier_temporaire(const fichier_temporaire&) = delete;
  fichier_temporaire& operator=(const fichier_temporaire&) = delete;

  void ecrit(std::string_view octets) {
    if (!octets.empty() && std::fwrite(octets.data(), 1, octets.size(), flux_) != octets.size())
      echec(errno);
  }

  // Closes the file and gives it its name; an existing file is replaced only when `ecraser`.
  void publie(bool ecraser) {
    // Cleared at once, so that the destructor does not close the stream a second time if a step
    // below throws.
    FILE* f = flux_;
    flux_ = nullptr;
    // fwrite may only have filled a buffer, so a full disk can show up as late as here. The sync
    // comes before the rename, so the final name is not given to contents still waiting to reach
    // the disk.
    if (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0) {
      const int e = errno;
      std::fclose(f);
      echec(e);
    }
    if (std::fclose(f) != 0) echec(errno);
    // RENAME_NOREPLACE makes the test and the rename one step: a file created at the target since
    // page_permise was asked makes the call fail instead of being overwritten.
    const int r = ecraser ? std::rename(temporaire_.c_str(), fichier_.c_str())
                          : ::renameat2(AT_FDCWD, temporaire_.c_str(), AT_FDCWD, fichier_.c_str(),
                                        RENAME_NOREPLACE);
    if (r != 0) echec(errno);
    publie_ = true;
  }

 private:
  [[noreturn]] void echec(int erreur) {
    throw erreur_ecriture(fichier_.string() + " : " + std::strerror(erreur));
  }

  fs::path fichier_;
  std::optional<dossier_provisoire> provisoire_;
  fs::path temporaire_;
  FILE* flux_ = nullptr;
  bool publie_ = false;
};

// ---- Bytes compressed with zlib and written in base64, as they come.

class flux_base64 {
 public:
  explicit flux_base64(fichier_temporaire& f) : f_(f) {}
  // One or two bytes left over wait in reste_ for the next call, so the cuts between calls put no
  // padding inside the text.
  void ajoute(const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      reste_[nb_++] = p[i];
      if (nb_ == 3) groupe();
    }
    if (sortie_.size() > 1 << 16) vide();
  }
  // To be called once, after the last byte: an incomplete group is padded with '=', which ends the
  // base64 text.
  void termine() {
    if (nb_ > 0) groupe();
    vide();
  }

 private:
  // Three bytes make 24 bits, written as four characters of 6 bits. The single byte 0x4D gives v =
  // 0x4D0000, then the indices 19 and 16 and two pads: "TQ==".
  void groupe() {
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::uint32_t v = (std::uint32_t{reste_[0]} << 16) |
                            (nb_ > 1 ? std::uint32_t{reste_[1]} << 8 : 0) |
                            (nb_ > 2 ? std::uint32_t{reste_[2]} : 0);
    sortie_ += alphabet[(v >> 18) & 63];
    sortie_ += alphabet[(v >> 12) & 63];
    sortie_ += nb_ > 1 ? alphabet[(v >> 6) & 63] : '=';
    sortie_ += nb_ > 2 ? alphabet[v & 63] : '=';
    nb_ = 0;
    reste_ = {};
  }
  void vide() {
    f_.ecrit(sortie_);
    sortie_.clear();
  }
  fichier_temporaire& f_;
  std::array<std::uint8_t, 3> reste_{};
  int nb_ = 0;
  std::string sortie_;
};

// Makes one zlib stream from many pieces: ajoute as often as needed, then termine once. The
// destructor just frees zlib's state, so without termine the end of the data would be missing from
// the page.
class flux_compresse {
 public:
  explicit flux_compresse(fichier_temporaire& f) : b64_(f) {
    if (deflateInit(&z_, Z_BEST_COMPRESSION) != Z_OK) throw std::bad_alloc();
  }
  ~flux_compresse() { deflateEnd(&z_); }
  flux_compresse(const flux_compresse&) = delete;
  flux_compresse& operator=(const flux_compresse&) = delete;

  void ajoute(const std::vector<std::uint8_t>& octets) {
    // zlib does not write to its input; the cast is there for the type of next_in. pousse consumes
    // the whole vector before returning, so the caller may reuse it at once.
    z_.next_in = const_cast<Bytef*>(octets.data());
    z_.avail_in = static_cast<uInt>(octets.size());
    pousse(Z_NO_FLUSH);
  }
  void termine() {
    z_.next_in = nullptr;
    z_.avail_in = 0;
    pousse(Z_FINISH);
    b64_.termine();
  }

 private:
  // A full output buffer may mean that more is waiting, so deflate is called again; with Z_FINISH
  // the loop goes on until Z_STREAM_END. Z_BUF_ERROR, which zlib returns when a call has nothing
  // to do, is harmless and is let through.
  void pousse(int mode) {
    std::array<std::uint8_t, 1 << 15> tampon{};
    int r = Z_OK;
    do {
      z_.next_out = tampon.data();
      z_.avail_out = tampon.size();
      r = deflate(&z_, mode);
      if (r == Z_STREAM_ERROR) throw std::runtime_error("zlib : deflate");
      b64_.ajoute(tampon.data(), tampon.size() - z_.avail_out);
    } while (z_.avail_out == 0 || (mode == Z_FINISH && r != Z_STREAM_END));
  }
  z_stream z_{};
  flux_base64 b64_;
};

// ---- The pictures: the start, and one drawing of each kind of cell.

std::vector<adagraph::rgb> image_depart(tours_rejeu& tours, adagraph::kit& graphique,
                                        const dimensions& dims,
                                        const t_tab_donnees_robots& robots) {
  // The list of changed cells is required by the call but not used, as the whole maze is drawn.
  std::vector<t_coordonnees> changees;
  tours.va_au_tour(0, changees);
  dessin_rejeu dessin(graphique, dims, robots);
  dessin.dessine_depart(tours.etat());
  return graphique.picture();
}

// The cells' drawings side by side: floor, generator, wreck, wall, then a robot of each colour.
std::vector<adagraph::rgb> image_sprites(adagraph::kit& graphique,
                                         const std::vector<adagraph::color_type>& couleurs) {
  // The fixed drawings take the numbers below sprite_robot, and the robot of colour k, counted
  // from 0, takes sprite_robot + k; sprite_equipe in ecrit_page relies on this.
  const int n = sprite_robot + static_cast<int>(couleurs.size());
  int x_max = 0, y_max = 0, x_char = 0, y_char = 0;
  // The window showing the start is lost here, so its picture and its size must have been read
  // before.
  graphique.destroy_graph_window();
  graphique.create_sized_graph_window(n * taille_case, taille_case, x_max, y_max, x_char, y_char);
  t_couleurs_robots couleur_robot(static_cast<std::int32_t>(couleurs.size()));
  // Each colour is lent to a made-up team, numbered from 1, so that affiche_case draws a robot in
  // it.
  for (std::size_t k = 0; k < couleurs.size(); ++k)
    couleur_robot[static_cast<std::int64_t>(k) + 1] = couleurs[k];
  using enum t_objet_statique;
  const std::array<t_case, sprite_robot> fixes{{{t_aspect_physique::espace_libre, rien, 0},
                                                {t_aspect_physique::espace_libre, generateur, 0},
                                                {t_aspect_physique::espace_libre, robot_detruis, 0},
                                                {t_aspect_physique::mur, rien, 0}}};
  for (int i = 0; i < sprite_robot; ++i)
    affiche_case(graphique, couleur_robot, i * taille_case, 0, fixes[i]);
  for (std::size_t k = 0; k < couleurs.size(); ++k)
    affiche_case(graphique, couleur_robot, (sprite_robot + static_cast<int>(k)) * taille_case, 0,
                 {t_aspect_physique::espace_libre, rien, static_cast<naturel>(k + 1)});
  std::vector<adagraph::rgb> pixels = graphique.picture();
  // One sprite after the other, each 10 x 10 line after line.
  std::vector<adagraph::rgb> sprites;
  sprites.reserve(pixels.size());
  // The picture runs line by line across all the drawings, so each one has to be gathered. With n
  // = 6 and cells of 10, the pixel x = 3, y = 1 of drawing 2 is at 1 * 60 + 2 * 10 + 3 = 83 in the
  // picture and goes to 213 in the result.
  for (int s = 0; s < n; ++s)
    for (int y = 0; y < taille_case; ++y)
      for (int x = 0; x < taille_case; ++x)
        sprites.push_back(
            pixels[static_cast<std::size_t>(y) * n * taille_case + s * taille_case + x]);
  return sprites;
}

std::string nombre(std::int64_t n) { return std::to_string(n); }

std::string nom_robot(const t_nom_robot& nom) {
  std::string_view t = texte(nom);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

// An early answer; publie decides for good. symlink_status does not follow links, so a link to
// nothing counts as an existing file. If the state cannot be read the answer is yes, and the
// writing itself meets the error.
bool page_permise(const fs::path& fichier, bool ecraser) {
  std::error_code code;
  return ecraser || !fs::exists(fs::symlink_status(fichier, code));
}

// Leaves tours at the last turn written and the window showing the cell drawings. Returns the
// page's size in bytes, or 0 when the size cannot be read, although the page is then in place.
std::uintmax_t ecrit_page(tours_rejeu& tours, adagraph::kit& graphique, const dimensions& dims,
                          const t_labyrinthe& labyrinthe, const t_tab_donnees_robots& robots,
                          const fs::path& fichier, const reglage_page& reglage) {
  const std::int32_t largeur = dims.largeur_labyrinthe();
  const std::int32_t hauteur = dims.hauteur_labyrinthe();
  const std::int32_t nombre_robots = dims.nombre_robots();

  // Each team's drawing: its colour's, the first team of a colour giving it its place.
  const t_couleurs_equipes couleur_equipe = construit_couleurs_equipes(dims.nombre_equipes());
  // Teams of the same colour share a drawing: for red, blue, red, couleurs holds two colours and
  // the teams get sprite_robot, sprite_robot + 1 and sprite_robot.
  std::vector<adagraph::color_type> couleurs;
  std::vector<int> sprite_equipe;
  for (std::int32_t e = 1; e <= dims.nombre_equipes(); ++e) {
    auto i = std::find(couleurs.begin(), couleurs.end(), couleur_equipe[e]);
    if (i == couleurs.end()) i = couleurs.insert(couleurs.end(), couleur_equipe[e]);
    sprite_equipe.push_back(sprite_robot + static_cast<int>(i - couleurs.begin()));
  }

  // The order matters: this call puts tours at turn 0, where the writing of the turns starts, and
  // the window's size must be read before image_sprites replaces the window.
  const std::vector<adagraph::rgb> depart = image_depart(tours, graphique, dims, robots);
  const int largeur_image = graphique.width();
  const int hauteur_image = graphique.height();
  const std::vector<adagraph::rgb> sprites = image_sprites(graphique, couleurs);

  // The JSON is put together by hand: numbers go in as they are, while names and titles go through
  // chaine_json.
  std::string meta =
      "{\"largeur\":" + nombre(largeur) + ",\"hauteur\":" + nombre(hauteur) + ",\"image\":[" +
      nombre(largeur_image) + "," + nombre(hauteur_image) + "],\"case\":" + nombre(taille_case) +
      ",\"origine\":[" + nombre(coord_pixel_xmin) + "," + nombre(coord_pixel_ymin) +
      "],\"tours\":" + nombre(reglage.jusqu_a) + ",\"depuis\":" + nombre(reglage.depuis) +
      ",\"vitesse\":" + nombre(reglage.vitesse) + ",\"durees\":[";
  // The durations are in whole milliseconds, and level v is at index v - vitesse_min.
  for (std::int32_t v = vitesse_min; v <= vitesse_max; ++v)
    meta += (v > vitesse_min ? "," : "") +
            nombre(std::chrono::duration_cast<std::chrono::milliseconds>(tab_vitesses(v)).count());
  meta += "],\"palette\":[";
  const auto& palette = adagraph::all_colors();
  for (std::size_t i = 0; i < palette.size(); ++i)
    meta += (i > 0 ? ",[" : "[") + nombre(palette[i].r) + "," + nombre(palette[i].g) + "," +
            nombre(palette[i].b) + "]";
  // 100 is the number of pixels of one drawing, which holds only while taille_case is 10.
  meta +=
      "],\"sprites\":" + nombre(static_cast<std::int64_t>(sprites.size() / 100)) + ",\"equipes\":[";
  // Teams and robots count from 1 in the game but from 0 in these arrays: team 1 is at index 0.
  for (std::size_t e = 0; e < sprite_equipe.size(); ++e)
    meta += (e > 0 ? "," : "") + nombre(sprite_equipe[e]);
  meta += "],\"robots\":[";
  for (std::int32_t n = 1; n <= nombre_robots; ++n) {
    const t_donnees_robot& r = robots[n];
    meta += (n > 1 ? ",[" : "[") + chaine_json(nom_robot(r.nom)) + "," + nombre(r.equipe) + "," +
            nombre(r.coordonnees.x) + "," + nombre(r.coordonnees.y) + "," + nombre(r.energie) +
            "," + nombre(r.force) + "," + nombre(r.vision) + "," + nombre(r.vitesse) + "]";
  }
  meta += "],\"titre\":" + chaine_json(reglage.titre) +
          ",\"conclusion\":" + chaine_json(reglage.conclusion) + "}";

  // The marks are looked for before the output file is opened, so an incomplete template fails
  // without creating anything.
  const std::string_view modele(modele_page);
  const std::array<std::string_view, 3> marques{"@@META@@", "@@FOND@@", "@@TOURS@@"};
  std::array<std::size_t, 3> places{};
  for (std::size_t i = 0; i < marques.size(); ++i) {
    places[i] = modele.find(marques[i]);
    if (places[i] == std::string_view::npos) throw std::logic_error("modele de page incomplet");
  }

  fichier_temporaire f(fichier);
  f.ecrit(modele.substr(0, places[0]));
  f.ecrit(meta);
  // The template's text after mark i, up to the next mark or the end. The marks must stand in the
  // template in the order of marques, or the length computed here would wrap around.
  const auto entre = [&](std::size_t i) {
    const std::size_t debut = places[i] + marques[i].size();
    return modele.substr(debut, (i + 1 < places.size() ? places[i + 1] : modele.size()) - debut);
  };
  f.ecrit(entre(0));
  {
    // Both pictures share one stream, the start first. termine must come before the next piece of
    // template, or the rest of the base64 would land after it or be lost.
    flux_compresse fond(f);
    fond.ajoute(indices_palette(depart));
    fond.ajoute(indices_palette(sprites));
    fond.termine();
  }
  f.ecrit(entre(1));
  {
    flux_compresse flux(f);
    std::vector<std::uint8_t> octets;
    // The code last written for each cell, line by line from 0; later turns are compared with it.
    // The first record gives every cell in this order, so it needs no positions.
    std::vector<std::uint32_t> codes(static_cast<std::size_t>(largeur) * hauteur);
    for (std::int32_t y = 1; y <= hauteur; ++y)
      for (std::int32_t x = 1; x <= largeur; ++x) {
        const std::uint32_t c = code_case(tours.etat().case_en({x, y}));
        codes[static_cast<std::size_t>(y - 1) * largeur + (x - 1)] = c;
        ajoute_nombre(octets, c);
      }
    flux.ajoute(octets);
    suivi_robots suivi(labyrinthe, robots);
    // The facts about each robot as last written, against which each turn is compared.
    t_tableau<faits_robot> avant(nombre_robots);
    for (std::int32_t n = 1; n <= nombre_robots; ++n) avant[n] = suivi.faits(n);
    std::vector<std::size_t> changees;
    std::vector<std::pair<std::size_t, std::uint32_t>> nouvelles;
    while (tours.tour_courant() < reglage.jusqu_a) {
      const pas_rejeu pas = tours.suivant();
      octets.clear();
      changees.clear();
      nouvelles.clear();
      // With a width of 20, the cell x = 3, y = 2 becomes 1 * 20 + 2 = 22, and the loop below
      // turns 22 back into 3 and 2.
      for (const t_coordonnees& c : pas.cases_changees)
        changees.push_back(static_cast<std::size_t>(c.y - 1) * largeur + (c.x - 1));
      // The gaps written below are unsigned, so the cells must be in increasing order and without
      // repeats.
      std::sort(changees.begin(), changees.end());
      changees.erase(std::unique(changees.begin(), changees.end()), changees.end());
      for (const std::size_t i : changees) {
        const std::int32_t x = static_cast<std::int32_t>(i % largeur) + 1;
        const std::int32_t y = static_cast<std::int32_t>(i / largeur) + 1;
        const std::uint32_t c = code_case(tours.etat().case_en({x, y}));
        // A cell that changed and came back to its old look within the turn is not written.
        if (c == codes[i]) continue;
        codes[i] = c;
        nouvelles.emplace_back(i, c);
      }
      ajoute_nombre(octets, nouvelles.size());
      // Each position is written as the number of cells skipped since the one before: cells 5, 6
      // and 22 give 5, 0 and 15.
      std::size_t precedente = 0;
      for (const auto& [i, c] : nouvelles) {
        ajoute_nombre(octets, i - precedente);
        ajoute_nombre(octets, c);
        precedente = i + 1;
      }

      std::size_t k = 0;
      for (std::size_t i = 0; i <= pas.lignes_console.size(); ++i) {
        for (; k < pas.modifications.size() && pas.modifications[k].first <= i; ++k)
          suivi.modification(pas.modifications[k].second);
        if (i < pas.lignes_console.size()) suivi.ligne(pas.lignes_console[i]);
      }
      suivi.fin_de_tour(tours.etat(), reglage.destruction.empty() ? nullptr : &reglage.destruction);
      // Kept apart because the number of changed robots is written before them and is known only
      // after the loop.
      std::vector<std::uint8_t> robots_changes;
      std::size_t nombre_changes = 0;
      std::int32_t precedent = 0;
      for (std::int32_t n = 1; n <= nombre_robots; ++n) {
        const faits_robot& f2 = suivi.faits(n);
        faits_robot& a = avant[n];
        if (f2 == a) continue;
        // Each bit announces a value, and the values follow in the order of the bits: a change of
        // energy and of touches gives 2 + 8 = 10, then the energy, then the touches. A new bit
        // needs its value written at the matching place below.
        unsigned masque = 0;
        if (f2.direction != a.direction) masque |= 1;
        if (f2.energie != a.energie) masque |= 2;
        if (f2.detruits != a.detruits) masque |= 4;
        if (f2.touches != a.touches) masque |= 8;
        if (f2.generateurs != a.generateurs) masque |= 16;
        if (f2.detruit != a.detruit) masque |= 32;
        if (f2.cellule != a.cellule) masque |= 64;
        // The number of unchanged robots skipped: if robots 3 and 7 changed, 2 is written for the
        // first and 3 for the second.
        ajoute_nombre(robots_changes, static_cast<std::uint64_t>(n - precedent - 1));
        ajoute_nombre(robots_changes, masque);
        if (masque & 1) ajoute_nombre(robots_changes, static_cast<std::uint64_t>(f2.direction));
        if (masque & 2) ajoute_nombre(robots_changes, static_cast<std::uint64_t>(f2.energie));
        if (masque & 4) ajoute_nombre(robots_changes, static_cast<std::uint64_t>(f2.detruits));
        if (masque & 8) ajoute_nombre(robots_changes, static_cast<std::uint64_t>(f2.touches));
        if (masque & 16) ajoute_nombre(robots_changes, static_cast<std::uint64_t>(f2.generateurs));
        // A move, as a step from the cell before, zigzag coded: small, and alike among robots.
        if (masque & 64) {
          // Steps forward become even and steps back odd: +1 gives 2, -1 gives 1 and -20 gives 39.
          // A step of 0 does not occur, as the bit is set only when the cell changed.
          const std::int64_t pas = f2.cellule - a.cellule;
          ajoute_nombre(robots_changes, pas >= 0 ? static_cast<std::uint64_t>(pas) * 2
                                                 : static_cast<std::uint64_t>(-pas) * 2 - 1);
        }
        // The next turn must be compared with what was just written, or the steps between cells
        // would add up wrongly.
        a = f2;
        precedent = n;
        ++nombre_changes;
      }
      ajoute_nombre(octets, nombre_changes);
      octets.insert(octets.end(), robots_changes.begin(), robots_changes.end());
      // A turn in which nothing changed still writes its two counts, both 0, so the records stay
      // in step with the turn numbers.
      flux.ajoute(octets);
    }
    flux.termine();
  }
  f.ecrit(entre(2));
  // An exception before this point leaves the target as it was, and the destructor removes the
  // unfinished page.
  f.publie(reglage.ecraser);
  std::error_code code;
  const std::uintmax_t taille = fs::file_size(fichier, code);
  return code ? 0 : taille;
}

}  // namespace tolvek::rejeu
