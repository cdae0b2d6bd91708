// The picture chain on a real folder: pictures finished out of order still appear in their
// order (told by the kernel's inotify events for the folder, one per rename), each one whole;
// a failure names the file and the system's reason and leaves no temporary file behind.
#include "replay/chaine_images.hpp"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "common/dossier_temporaire.hpp"

namespace tolvek::rejeu {
namespace {

namespace fs = std::filesystem;
using adagraph::rgb;

std::set<std::string> contenu(const std::string& dossier) {
  std::set<std::string> noms;
  for (const auto& f : fs::directory_iterator(dossier)) noms.insert(f.path().filename().string());
  return noms;
}

// The picture's bytes: its first pixel's red value, written out, so each file tells which it is.
std::vector<std::uint8_t> octets_de(const std::vector<rgb>& pixels) {
  const std::string texte = "image " + std::to_string(pixels.at(0).r);
  return {texte.begin(), texte.end()};
}

TEST(chaine_images, publie_dans_l_ordre_ce_qui_finit_dans_le_desordre) {
  essai::dossier_temporaire dossier;
  const int notes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(notes, 0);
  ASSERT_GE(::inotify_add_watch(notes, dossier.chemin().c_str(), IN_MOVED_TO), 0);

  // Picture i is encoded only once picture i + 1 is: the last finishes first.
  constexpr int nombre = 4;
  std::mutex m;
  std::condition_variable cv;
  std::set<int> encodees;
  {
    chaine_images chaine(nombre, [&](int, int, const std::vector<rgb>& pixels) {
      const int i = pixels.at(0).r;
      std::unique_lock l(m);
      if (i + 1 < nombre) {
        EXPECT_TRUE(
            cv.wait_for(l, std::chrono::seconds(30), [&] { return encodees.count(i + 1) > 0; }));
      }
      encodees.insert(i);
      cv.notify_all();
      return octets_de(pixels);
    });
    for (int i = 0; i < nombre; ++i)
      chaine.ajoute(dossier.fichier("tour_" + std::to_string(i) + ".png"), 1, 1,
                    {static_cast<std::uint32_t>(i) << 16});
    chaine.termine();
  }
  std::vector<std::string> renommees;
  alignas(inotify_event) char tampon[4096];
  for (ssize_t n; (n = ::read(notes, tampon, sizeof tampon)) > 0;)
    for (char* p = tampon; p < tampon + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      renommees.emplace_back(e->name);
      p += sizeof(inotify_event) + e->len;
    }
  ::close(notes);
  EXPECT_EQ(renommees,
            (std::vector<std::string>{"tour_0.png", "tour_1.png", "tour_2.png", "tour_3.png"}));
  EXPECT_EQ(contenu(dossier.chemin()), std::set<std::string>(renommees.begin(), renommees.end()));
  for (int i = 0; i < nombre; ++i)
    EXPECT_EQ(dossier.lit("tour_" + std::to_string(i) + ".png"), "image " + std::to_string(i));
}

TEST(chaine_images, un_echec_arrete_la_chaine_sans_rien_laisser) {
  essai::dossier_temporaire dossier;
  std::string message;
  try {
    chaine_images chaine(3, [](int, int, const std::vector<rgb>& p) { return octets_de(p); });
    chaine.ajoute(dossier.fichier("a.png"), 1, 1, {0});
    chaine.ajoute(dossier.fichier("b.png"), 1, 1, {1u << 16});
    // Its folder does not exist.
    chaine.ajoute(dossier.fichier("absent/c.png"), 1, 1, {2u << 16});
    chaine.ajoute(dossier.fichier("d.png"), 1, 1, {3u << 16});
    chaine.termine();
  } catch (const erreur_ecriture& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "c.png : No such file or directory");
  EXPECT_EQ(contenu(dossier.chemin()), (std::set<std::string>{"a.png", "b.png"}));
}

TEST(ecrit_entier, un_fichier_entier_ou_rien) {
  essai::dossier_temporaire dossier;
  ecrit_entier(dossier.fichier("f.gif"), {'G', 'I', 'F'});
  EXPECT_EQ(dossier.lit("f.gif"), "GIF");
  try {
    ecrit_entier(dossier.fichier("f.gif/dedans"), {'x'});
    ADD_FAILURE() << "un fichier pris pour un dossier";
  } catch (const erreur_ecriture& e) {
    EXPECT_EQ(std::string(e.what()), "dedans : Not a directory");
  }
  EXPECT_EQ(contenu(dossier.chemin()), (std::set<std::string>{"f.gif"}));
}

// The workers are as many as the CPUs the process may use, not as the machine has.
TEST(nombre_cpu, suit_le_masque_d_affinite) {
  cpu_set_t avant;
  ASSERT_EQ(::sched_getaffinity(0, sizeof avant, &avant), 0);
  int premiere = 0;
  while (!CPU_ISSET(premiere, &avant)) ++premiere;
  cpu_set_t une;
  CPU_ZERO(&une);
  CPU_SET(premiere, &une);
  ASSERT_EQ(::sched_setaffinity(0, sizeof une, &une), 0);
  EXPECT_EQ(nombre_cpu(), 1u);
  ASSERT_EQ(::sched_setaffinity(0, sizeof avant, &avant), 0);
  EXPECT_EQ(nombre_cpu(), static_cast<unsigned>(CPU_COUNT(&avant)));
}

}  // namespace
}  // namespace tolvek::rejeu
