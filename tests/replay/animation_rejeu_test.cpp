// The animation holds the replay's pictures exactly: decoded with giflib and composed as a viewer
// does, every frame is the PNG picture of its turn, pixel for pixel, shown for the speed level's
// delay. The README's animation of the example game stays the replay's.
#include "replay/animation_rejeu.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/dossier_temporaire.hpp"
#include "common/lit_gif.hpp"
#include "fixtures/lit_png.hpp"
#include "fixtures/trace_synthetique.hpp"
#include "replay/rejeu.hpp"

namespace tolvek::rejeu {
namespace {

const std::filesystem::path sources = TOLVEK_SOURCES;

std::string contenu(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(delai_gif, la_duree_du_niveau_en_centiemes_et_20_ms_au_moins) {
  const std::vector<std::pair<std::int32_t, int>> table = {{1, 300}, {5, 100}, {10, 50}, {14, 10},
                                                           {15, 9},  {19, 5},  {20, 2}};
  for (const auto& [vitesse, centiemes] : table)
    EXPECT_EQ(delai_gif(vitesse), centiemes) << vitesse;
}

TEST(ecrit_animation, chaque_trame_est_l_image_de_son_tour) {
  essai::dossier_temporaire dossier;
  const essai::partie_synthetique partie = essai::partie_synthetique_de(12, 3, 30);
  dossier.ecrit("lab.txt", partie.labyrinthe);
  dossier.ecrit("robots.txt", partie.robots);
  dossier.ecrit("trace.txt", partie.trace);
  options_rejeu options;
  options.fichier_trace = dossier.fichier("trace.txt");
  options.depuis = 3;
  options.jusqu_a = 25;
  options.pas = 4;
  options.vitesse = 12;
  options.dossier_images = dossier.fichier("images");
  ASSERT_EQ(rejoue(options), rejeu_termine);
  options.dossier_images.reset();
  options.animation = dossier.fichier("rejeu.gif");
  ASSERT_EQ(rejoue(options), rejeu_termine);

  const essai::gif_lu gif = essai::lit_gif(dossier.fichier("rejeu.gif"));
  const std::vector<std::int64_t> tours = {3, 7, 11, 15, 19, 23, 25};
  ASSERT_EQ(gif.trames.size(), tours.size());
  EXPECT_EQ(gif.repetitions, 0);
  for (std::size_t i = 0; i < tours.size(); ++i) {
    SCOPED_TRACE("tour " + std::to_string(tours[i]));
    const essai::image png =
        essai::lit_png(dossier.fichier("images/" + nom_image(tours[i], 25).string()));
    EXPECT_TRUE(gif.trames[i].vue == png);
    EXPECT_EQ(gif.trames[i].delai, 30);  // level 12: 0.3 s
  }
  // Nothing but the animation: its temporary file is gone.
  EXPECT_FALSE(dossier.existe(".rejeu.gif.partiel"));
}

TEST(ecrit_animation, celle_du_readme_est_le_rejeu_de_l_exemple) {
  essai::dossier_temporaire dossier;
  options_rejeu options;
  options.fichier_trace = (sources / "examples" / "partie_exemple.txt").string();
  options.animation = dossier.fichier("rejeu_exemple.gif");
  options.vitesse = 14;
  ASSERT_EQ(rejoue(options), rejeu_termine);
  EXPECT_TRUE(contenu(dossier.fichier("rejeu_exemple.gif")) ==
              contenu(sources / "docs" / "rejeu_exemple.gif"))
      << "docs/rejeu_exemple.gif differs from the replay's animation; copy "
      << dossier.fichier("rejeu_exemple.gif") << " there if the change is meant";
}

}  // namespace
}  // namespace tolvek::rejeu
