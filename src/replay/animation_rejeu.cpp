/*
 * Draws the turns asked for one after the other while a second thread encodes them into a GIF. The
 * threads meet in a short queue under one mutex: the drawing side fills a spare buffer and queues
 * it, and the encoding side gives the buffer back once its frame is added. A failure of the
 * encoding is stored and raised again on the drawing side. The file is built in a temporary folder
 * and takes its final name only after the writer is closed.
 */
#include "replay/animation_rejeu.hpp"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "adagraph/gif.hpp"
#include "adagraph/kit_error.hpp"
#include "game/fichier_texte.hpp"
#include "game/vitesses.hpp"
#include "replay/chaine_images.hpp"
#include "replay/dossier_provisoire.hpp"
#include "sync/mutex.hpp"

namespace tolvek::rejeu {

using sync::verrou;

namespace {

namespace fs = std::filesystem;

// The frames in order, handed to one thread that adds them to the GIF.
class file_trames {
 public:
  file_trames(adagraph::gif_writer& gif, int delai)
      : gif_(gif), delai_(delai), fil_([this] { ajoute_les_trames(); }) {}
  // Frames still queued are encoded before the join, since the thread stops only when fini_ is set
  // and the queue is empty. A failure met here is not raised, so termine must be called first to
  // learn of it.
  ~file_trames() {
    {
      verrou v(m_);
      fini_ = true;
    }
    trame_.notify_all();
    fil_.join();
  }

  std::vector<std::uint32_t> tampon() EXCLUDES(m_) {
    verrou v(m_);
    if (tampons_.empty()) return {};
    std::vector<std::uint32_t> t = std::move(tampons_.back());
    tampons_.pop_back();
    return t;
  }

  // Waits while two frames are waiting; raises the writer's failure.
  // The pixels are words 0xAARRGGBB (kit::picture_words).
  void ajoute(std::vector<std::uint32_t> pixels) EXCLUDES(m_) {
    verrou v(m_);
    v.attendre_que(place_, [&]() REQUIRES(m_) { return file_.size() < 2 || echec_; });
    if (echec_) std::rethrow_exception(echec_);
    file_.push_back(std::move(pixels));
    trame_.notify_one();
  }

  // Waits until every frame is in the GIF; raises the writer's failure.
  void termine() EXCLUDES(m_) {
    verrou v(m_);
    v.attendre_que(place_, [&]() REQUIRES(m_) { return (file_.empty() && !occupe_) || echec_; });
    if (echec_) std::rethrow_exception(echec_);
  }

 private:
  void ajoute_les_trames() EXCLUDES(m_) {
    std::vector<adagraph::rgb> couleurs;
    for (;;) {
      std::vector<std::uint32_t> pixels;
      {
        verrou v(m_);
        v.attendre_que(trame_, [&]() REQUIRES(m_) { return !file_.empty() || fini_; });
        if (file_.empty()) return;
        pixels = std::move(file_.front());
        file_.pop_front();
        // Set under the same lock as the pop: otherwise termine could see an empty queue while the
        // last frame is still being encoded.
        occupe_ = true;
      }
      std::exception_ptr echec;
      // Encoding runs without the lock, so another picture can be queued meanwhile. An exception
      // leaving the thread's function would end the program, so it is stored instead.
      try {
        adagraph::to_rgb(pixels, couleurs);
        gif_.add_frame(couleurs, delai_);
      } catch (...) {
        echec = std::current_exception();
      }
      verrou v(m_);
      occupe_ = false;
      if (echec && !echec_) echec_ = echec;
      if (echec_) file_.clear();
      if (tampons_.size() < 3) tampons_.push_back(std::move(pixels));
      place_.notify_all();
    }
  }

  adagraph::gif_writer& gif_;
  const int delai_;
  sync::mutex m_;
  std::condition_variable trame_;  // the GIF's thread waits here
  std::condition_variable place_;  // ajoute and termine wait here
  std::deque<std::vector<std::uint32_t>> file_ GUARDED_BY(m_);
  std::vector<std::vector<std::uint32_t>> tampons_ GUARDED_BY(m_);
  bool occupe_ GUARDED_BY(m_) = false;
  bool fini_ GUARDED_BY(m_) = false;
  std::exception_ptr echec_ GUARDED_BY(m_);
  // Declared last because the thread starts as soon as this member is built and uses the members
  // above.
  std::thread fil_;
};

// The kit's message names the temporary file, which the user never asked for.
[[noreturn]] void echec_ecriture(const adagraph::kit_error& e, const fs::path& temporaire,
                                 const fs::path& fichier) {
  std::string message = e.what();
  // The search resumes after the name just inserted, so a final name that contains the temporary
  // one cannot make it loop forever.
  for (std::size_t i = message.find(temporaire.string()); i != std::string::npos;
       i = message.find(temporaire.string(), i + fichier.string().size()))
    message.replace(i, temporaire.string().size(), fichier.string());
  throw erreur_ecriture(message);
}

}  // namespace

int delai_gif(std::int32_t vitesse) {
  // Adding half a unit before the division rounds to the nearest hundredth: 24 ms gives 29 / 10 =
  // 2, and 25 ms gives 30 / 10 = 3.
  const auto centiemes =
      (tab_vitesses(vitesse) + std::chrono::milliseconds(5)) / std::chrono::milliseconds(10);
  return std::max<int>(adagraph::gif_writer::shortest_delay, static_cast<int>(centiemes));
}

std::size_t ecrit_animation(tours_rejeu& tours, dessin_rejeu& dessin, adagraph::kit& graphique,
                            const fs::path& fichier, const reglage_images& reglage,
                            std::int32_t vitesse) {
  std::vector<t_coordonnees> changees;
  tours.va_au_tour(reglage.depuis, changees);
  dessin.dessine_depart(tours.etat());
  // The name is replaced, never written through: a link there would only be undone, which is
  // not what its maker meant either.
  if (const auto lien = p_afficher::lien_refuse(fichier.string()))
    throw erreur_ecriture(fichier.string() + " : " + *lien);
  // Built inside the try so that its error can be translated, but declared outside: the folder
  // must still be there when the file is renamed out of it.
  std::optional<dossier_provisoire> provisoire;
  try {
    provisoire.emplace(fichier.parent_path());
  } catch (const std::system_error& e) {
    throw erreur_ecriture("ecriture de l'image impossible : " + fichier.string() + " (" +
                          e.code().message() + ")");
  }
  const fs::path temporaire = provisoire->chemin() / fichier.filename();
  std::size_t trames = 0;
  try {
    adagraph::gif_writer gif(temporaire.string(), graphique.width(), graphique.height());
    {
      // This scope joins the encoding thread before the frames are counted and the writer is
      // closed.
      file_trames file(gif, delai_gif(vitesse));
      for (const std::int64_t n : tours_ecrits(reglage)) {
        changees.clear();
        tours.va_au_tour(n, changees);
        dessin.dessine_cases(tours.etat(), changees);
        std::vector<std::uint32_t> pixels = file.tampon();
        graphique.picture_words(pixels);
        file.ajoute(std::move(pixels));
      }
      file.termine();
    }
    trames = static_cast<std::size_t>(gif.frames());
    gif.close();
  } catch (const adagraph::kit_error& e) {
    // Failures of the encoding thread arrive here too, rethrown with their own type. Unwinding has
    // already joined the thread and destroyed the writer, so neither still uses the file.
    std::remove(temporaire.c_str());
    echec_ecriture(e, temporaire, fichier);
  } catch (...) {
    std::remove(temporaire.c_str());
    throw;
  }
  if (std::rename(temporaire.c_str(), fichier.c_str()) != 0) {
    // Saved at once, because the remove below can overwrite errno.
    const int erreur = errno;
    std::remove(temporaire.c_str());
    throw erreur_ecriture(fichier.string() + " : " + std::strerror(erreur));
  }
  return trames;
}

}  // namespace tolvek::rejeu
