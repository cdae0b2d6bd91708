// Pictures encoded on several threads and published in their order. Each picture is encoded by
// one of the workers and written under a temporary name, never one that exists already: in a
// private folder (dossier_provisoire), or beside its own under a hidden name made for it. Once
// whole, and once every picture queued before it is published, it is renamed to its name. A
// reader of the folder thus sees the pictures appear in turn order and never sees one half
// written. The first failure (a full disk, a folder gone) stops the chain: no picture after it is
// published, and every temporary file is removed; the pictures before it are still published.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

#include "adagraph/color_type.hpp"
#include "sync/mutex.hpp"

namespace tolvek::rejeu {

// A picture that could not be written: its name and the system's reason.
class erreur_ecriture : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The CPUs this process may run on (its affinity mask), at least 1.
unsigned nombre_cpu();

// Writes `octets` as the file `chemin`, through a temporary file beside it, of a name made for
// it, that is renamed once whole; nothing is left at either name when it fails. Raises
// erreur_ecriture.
void ecrit_entier(const std::filesystem::path& chemin, const std::vector<std::uint8_t>& octets);

class chaine_images {
 public:
  using encodeur = std::function<std::vector<std::uint8_t>(
      int largeur, int hauteur, const std::vector<adagraph::rgb>& pixels)>;

  // `encode` is called on the workers, several at a time, with the pixels queued. The pictures
  // are written in `provisoire` before they are renamed to their names; without it, beside them.
  chaine_images(unsigned ouvriers, encodeur encode, std::filesystem::path provisoire = {});
  // Stops the workers; what is not published by then is not, and leaves no file.
  ~chaine_images();
  chaine_images(const chaine_images&) = delete;
  chaine_images& operator=(const chaine_images&) = delete;

  // A picture's memory that a worker is done with, to fill and queue again; empty when there is
  // none yet.
  std::vector<std::uint32_t> tampon() EXCLUDES(m_);
  // Queues the picture of `chemin`; waits while a few are waiting already. Raises the first
  // failure met so far, once the pictures before it are published.
  // The pixels are words 0xAARRGGBB (kit::picture_words): the workers turn them into rgb.
  void ajoute(std::filesystem::path chemin, int largeur, int hauteur,
              std::vector<std::uint32_t> pixels) EXCLUDES(m_);
  // Waits until every queued picture is published; raises the first failure, once the pictures
  // before it are.
  void termine() EXCLUDES(m_);

 private:
  struct travail {
    std::uint64_t rang;
    std::filesystem::path chemin;
    int largeur;
    int hauteur;
    std::vector<std::uint32_t> pixels;
  };
  struct fait {
    std::filesystem::path temporaire;
    std::filesystem::path chemin;
  };

  void ouvrier() EXCLUDES(m_);
  // Renames every picture whose turn has come.
  void publie() REQUIRES(m_);
  // The picture of rank `rang` failed: the pictures after it are dropped.
  void echec(std::uint64_t rang, std::exception_ptr e) REQUIRES(m_);
  void leve_echec() REQUIRES(m_);

  const encodeur encode_;
  const std::filesystem::path provisoire_;
  const std::size_t ouvriers_voulus_;
  // Pictures waiting for a worker: enough that none waits for the next, few enough that the
  // pictures in memory stay about one per worker.
  static constexpr std::size_t capacite_ = 2;
  sync::mutex m_;
  std::condition_variable travail_;  // workers wait here for pictures
  std::condition_variable place_;    // ajoute and termine wait here
  std::deque<travail> file_ GUARDED_BY(m_);
  std::map<std::uint64_t, fait> faits_ GUARDED_BY(m_);  // written, waiting for their turn
  std::vector<std::vector<std::uint32_t>> tampons_ GUARDED_BY(m_);
  std::uint64_t suivant_ GUARDED_BY(m_) = 0;  // the rank of the next picture queued
  std::uint64_t publie_ GUARDED_BY(m_) = 0;   // pictures published
  std::exception_ptr echec_ GUARDED_BY(m_);
  std::uint64_t rang_echec_ GUARDED_BY(m_) = UINT64_MAX;  // the first picture that failed
  bool arret_ GUARDED_BY(m_) = false;
  std::vector<std::thread> ouvriers_;
};

}  // namespace tolvek::rejeu
