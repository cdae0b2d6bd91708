/*
 * Takes pictures from a short queue, encodes them on worker threads and makes them visible in the
 * order they were queued. ajoute gives each picture a rank; ouvrier encodes and writes it without
 * holding the lock, then files it in faits_, from which publie renames the consecutive ranks that
 * are ready. A failure lowers rang_echec_, the bound on what may still be published, and ajoute or
 * termine raises it to the caller. Workers wait on travail_ and callers on place_, both under m_.
 * termine has to come before the destructor, which abandons whatever is left.
 */
#include "replay/chaine_images.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

namespace tolvek::rejeu {

using sync::verrou;

namespace {

namespace fs = std::filesystem;

// Creates the temporary file of `chemin` and returns its descriptor (-1 and errno on failure),
// never opening a name that exists already, so that nothing planted there is followed or
// emptied: inside `provisoire` (a private folder) under the picture's own name, or, without one,
// beside it under a name of its own (.NAME.xxxxxxxx).
int cree_temporaire(const fs::path& provisoire, const fs::path& chemin, fs::path& temporaire) {
  constexpr int drapeaux = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (!provisoire.empty()) {
    temporaire = provisoire / chemin.filename();
    return ::open(temporaire.c_str(), drapeaux, 0644);
  }
  static std::atomic<std::uint64_t> compteur{0};
  std::random_device hasard;
  for (;;) {
    const std::uint64_t n = (static_cast<std::uint64_t>(hasard()) << 32 ^ hasard()) +
                            compteur.fetch_add(1) + static_cast<std::uint64_t>(::getpid());
    // Sixteen hexadecimal digits and the final zero.
    char suffixe[17];
    std::snprintf(suffixe, sizeof suffixe, "%016llx", static_cast<unsigned long long>(n));
    temporaire = chemin.parent_path() / ("." + chemin.filename().string() + "." + suffixe);
    const int fd = ::open(temporaire.c_str(), drapeaux, 0644);
    // A name already taken only costs another try; any other error goes back to the caller with
    // errno still set.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

[[noreturn]] void echoue(const fs::path& chemin, int erreur) {
  throw erreur_ecriture(chemin.filename().string() + " : " + std::strerror(erreur));
}

// Writes the bytes under a temporary name (cree_temporaire) and returns it; removes it and raises
// erreur_ecriture on failure.
fs::path ecrit_temporaire(const fs::path& provisoire, const fs::path& chemin,
                          const std::vector<std::uint8_t>& octets) {
  fs::path temporaire;
  const int fd = cree_temporaire(provisoire, chemin, temporaire);
  if (fd < 0) echoue(chemin, errno);
  std::size_t ecrits = 0;
  int erreur = 0;
  while (ecrits < octets.size()) {
    const ssize_t n = ::write(fd, octets.data() + ecrits, octets.size() - ecrits);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes no byte without giving an error would loop forever, so it is reported
      // as a full disk.
      erreur = n < 0 ? errno : ENOSPC;
      break;
    }
    ecrits += static_cast<std::size_t>(n);
  }
  // A file system may tell of a full disk only when the file is closed.
  if (::close(fd) != 0 && erreur == 0) erreur = errno;
  if (erreur != 0) {
    ::unlink(temporaire.c_str());
    echoue(chemin, erreur);
  }
  return temporaire;
}

void renomme(const fs::path& temporaire, const fs::path& chemin) {
  if (std::rename(temporaire.c_str(), chemin.c_str()) != 0) {
    // Kept first, because unlink may overwrite errno.
    const int erreur = errno;
    ::unlink(temporaire.c_str());
    echoue(chemin, erreur);
  }
}

}  // namespace

unsigned nombre_cpu() {
  cpu_set_t masque;
  CPU_ZERO(&masque);
  // The call fails where the system has more CPUs than the fixed-size mask can hold;
  // hardware_concurrency answers then, and may itself return 0.
  if (::sched_getaffinity(0, sizeof masque, &masque) == 0 && CPU_COUNT(&masque) > 0)
    return static_cast<unsigned>(CPU_COUNT(&masque));
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

void ecrit_entier(const fs::path& chemin, const std::vector<std::uint8_t>& octets) {
  // The temporary file lies in the folder of `chemin`, so the rename stays within one file system
  // and replaces an earlier file in one step.
  renomme(ecrit_temporaire({}, chemin, octets), chemin);
}

chaine_images::chaine_images(unsigned ouvriers, encodeur encode, fs::path provisoire)
    : encode_(std::move(encode)),
      provisoire_(std::move(provisoire)),
      ouvriers_voulus_(std::max(1u, ouvriers)) {
  // The threads start in the body, once every member they use is initialised.
  for (std::size_t i = 0; i < ouvriers_voulus_; ++i) ouvriers_.emplace_back([this] { ouvrier(); });
}

std::vector<std::uint32_t> chaine_images::tampon() {
  verrou v(m_);
  if (tampons_.empty()) return {};
  std::vector<std::uint32_t> t = std::move(tampons_.back());
  tampons_.pop_back();
  return t;
}

chaine_images::~chaine_images() {
  {
    // Set under the mutex, so that a worker between its test and its wait cannot miss the wake-up.
    verrou v(m_);
    arret_ = true;
  }
  travail_.notify_all();
  for (std::thread& t : ouvriers_) t.join();
  // The workers are joined by now, so faits_ is read without the lock.
  for (const auto& [rang, f] : faits_) ::unlink(f.temporaire.c_str());
}

void chaine_images::leve_echec() {
  if (echec_) std::rethrow_exception(echec_);
}

void chaine_images::echec(std::uint64_t rang, std::exception_ptr e) {
  // Workers may fail out of order. If rank 7 fails and then rank 5, 5 becomes the failure raised
  // and 6 is dropped; a failure of rank 9 after that changes nothing.
  if (rang < rang_echec_) {
    rang_echec_ = rang;
    echec_ = std::move(e);
  }
  for (auto f = faits_.upper_bound(rang_echec_); f != faits_.end(); f = faits_.erase(f))
    ::unlink(f->second.temporaire.c_str());
  const std::uint64_t premier = rang_echec_;
  std::erase_if(file_, [premier](const travail& t) { return t.rang > premier; });
  place_.notify_all();
}

void chaine_images::ajoute(fs::path chemin, int largeur, int hauteur,
                           std::vector<std::uint32_t> pixels) {
  verrou v(m_);
  v.attendre_que(place_, [&]() REQUIRES(m_) { return file_.size() < capacite_ || echec_; });
  if (echec_) {
    // The pictures before the failure are published first.
    v.attendre_que(place_,
                   [&]() REQUIRES(m_) { return publie_ == std::min(suivant_, rang_echec_); });
    leve_echec();
  }
  // The rank and the place in the queue are given under the same lock, so workers take pictures in
  // rank order.
  file_.push_back({suivant_++, std::move(chemin), largeur, hauteur, std::move(pixels)});
  travail_.notify_one();
}

void chaine_images::termine() {
  verrou v(m_);
  // Without a failure rang_echec_ is UINT64_MAX and the target is suivant_. With 10 pictures
  // queued and rank 4 failed, the wait ends when publie_ is 4, ranks 0 to 3 being published.
  v.attendre_que(place_, [&]() REQUIRES(m_) { return publie_ == std::min(suivant_, rang_echec_); });
  leve_echec();
}

void chaine_images::publie() {
  // Stops at the first gap: with ranks 3 and 5 written and publie_ at 3, rank 3 is renamed and 5
  // waits for 4.
  for (auto f = faits_.find(publie_); f != faits_.end() && publie_ < rang_echec_;
       f = faits_.find(publie_)) {
    // Copied before the erase, which invalidates the iterator.
    const fait publiee = f->second;
    faits_.erase(f);
    try {
      renomme(publiee.temporaire, publiee.chemin);
    } catch (...) {
      // publie_ is not advanced: it now equals rang_echec_, which is what ajoute and termine wait
      // for.
      echec(publie_, std::current_exception());
      return;
    }
    ++publie_;
  }
  place_.notify_all();
}

void chaine_images::ouvrier() {
  std::vector<adagraph::rgb> couleurs;
  for (;;) {
    travail t;
    {
      verrou v(m_);
      v.attendre_que(travail_, [&]() REQUIRES(m_) { return !file_.empty() || arret_; });
      if (arret_) return;
      t = std::move(file_.front());
      file_.pop_front();
      place_.notify_all();
    }
    fs::path temporaire;
    try {
      adagraph::to_rgb(t.pixels, couleurs);
      {
        verrou v(m_);
        // The pixels are converted by now, so their memory can be filled again. At most capacite_
        // + 1 buffers are kept, 3 here; beyond that the memory is freed with `t`.
        if (tampons_.size() <= capacite_) tampons_.push_back(std::move(t.pixels));
      }
      const std::vector<std::uint8_t> octets = encode_(t.largeur, t.hauteur, couleurs);
      temporaire = ecrit_temporaire(provisoire_, t.chemin, octets);
    } catch (...) {
      verrou v(m_);
      echec(t.rang, std::current_exception());
      continue;
    }
    verrou v(m_);
    // An earlier picture failed during the encoding. echec has already swept faits_, so this file
    // has to be removed here.
    if (t.rang > rang_echec_) {
      ::unlink(temporaire.c_str());
      continue;
    }
    faits_.emplace(t.rang, fait{temporaire, t.chemin});
    publie();
  }
}

}  // namespace tolvek::rejeu
