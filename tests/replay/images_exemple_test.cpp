// The README's frames of the example game stay true: replaying examples/partie_exemple.txt gives
// docs/labyrinthe.png (the display's own start picture) as its start, and the frames of docs/,
// pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "common/dossier_temporaire.hpp"
#include "fixtures/lit_png.hpp"
#include "replay/images_rejeu.hpp"
#include "replay/rejeu.hpp"

namespace tolvek {
namespace {

const std::filesystem::path sources = TOLVEK_SOURCES;

TEST(images_exemple, les_images_du_readme_sont_celles_du_rejeu_de_l_exemple) {
  essai::dossier_temporaire dossier;
  rejeu::options_rejeu options;
  options.fichier_trace = (sources / "examples" / "partie_exemple.txt").string();
  options.dossier_images = dossier.chemin();
  ASSERT_EQ(rejeu::rejoue(options), rejeu::rejeu_termine);
  const std::filesystem::path images = dossier.chemin();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(images), {}), 255);
  EXPECT_TRUE(essai::lit_png(images / rejeu::nom_image(0)) ==
              essai::lit_png(sources / "docs" / "labyrinthe.png"));
  for (const int tour : {40, 120, 254}) {
    const std::string nom = "rejeu_" + rejeu::nom_image(tour).string();
    EXPECT_TRUE(essai::lit_png(images / rejeu::nom_image(tour)) ==
                essai::lit_png(sources / "docs" / nom))
        << nom << " differs from the replay's picture; copy " << (images / rejeu::nom_image(tour))
        << " there if the change is meant";
  }
}

}  // namespace
}  // namespace tolvek
