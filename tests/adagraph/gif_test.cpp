/*
 * Writes animated GIFs with gif_writer into a temporary folder and, where frames are written
 * successfully, reads them back through lit_gif to compare the composed pictures, delays,
 * rectangles and transparent pixels with what was given. The fixture supplies six drawn steps with
 * known changes between them; the tests without it use palettes of their own or provoke refusals
 * and failures. A file is read back only after its writer is closed, by close() or by its
 * destructor.
 */
#include "adagraph/gif.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"
#include "adagraph/kit_error.hpp"
#include "common/dossier_temporaire.hpp"
#include "common/limite_taille_fichier.hpp"
#include "common/lit_gif.hpp"

namespace tolvek::adagraph {
namespace {

struct rectangle {
  int gauche, haut, largeur, hauteur;
  friend bool operator==(const rectangle&, const rectangle&) = default;
};

rectangle rectangle_de(const essai::trame_gif& t) {
  return {t.gauche, t.haut, t.largeur, t.hauteur};
}

// Frames drawn by the kit off-screen, 120 x 90, one per step: a maze-like start with a box of
// every colour the kit has, then a disc that moves, a turn where nothing changes, two changes far
// apart, the whole area painted over, and a black box on it.
class gif_kit : public ::testing::Test {
 protected:
  void SetUp() override {
    int x_max = 0, y_max = 0, x_char = 0, y_char = 0;
    graphique.create_sized_graph_window(largeur, hauteur, x_max, y_max, x_char, y_char);
  }

  // The delay is in hundredths of a second, the unit of the GIF format.
  struct etape {
    std::vector<rgb> image;
    int delai;
  };

  // Each picture is a snapshot of one canvas that keeps its drawings from step to step, so the
  // order of the calls fixes the differences. It counts on the fresh canvas that gtest's new
  // fixture object gives each test.
  std::vector<etape> etapes() {
    std::vector<etape> e;
    graphique.draw_box(0, 0, 119, 89, color_type::blue, fill_type::fill);
    // Boxes 6 pixels wide start every 7 pixels, so one blue column separates neighbours.
    for (int c = 0; c < color_count; ++c)
      graphique.draw_box(c * 7, 0, c * 7 + 5, 5, static_cast<color_type>(c), fill_type::fill);
    graphique.draw_box(10, 60, 109, 69, color_type::light_gray, fill_type::fill);
    graphique.display_text(12, 75, "tour 1", color_type::yellow);
    graphique.draw_circle(30, 40, 4, color_type::light_red, fill_type::fill);
    e.push_back({graphique.picture(), 2});
    // The erasing box spans 30 - 4 .. 30 + 4 by 40 - 4 .. 40 + 4, just enough to cover the old
    // disc with the background blue.
    graphique.draw_box(26, 36, 34, 44, color_type::blue, fill_type::fill);
    graphique.draw_circle(50, 40, 4, color_type::light_red, fill_type::fill);
    e.push_back({graphique.picture(), 7});
    e.push_back({graphique.picture(), 100});
    graphique.draw_line(0, 89, 3, 89, color_type::white);
    graphique.draw_circle(112, 8, 3, color_type::green, fill_type::no_fill);
    // 65535 is the largest delay the format's 16-bit field can hold.
    e.push_back({graphique.picture(), 65535});
    graphique.draw_box(0, 0, 119, 89, color_type::white, fill_type::fill);
    e.push_back({graphique.picture(), 3});
    graphique.draw_box(40, 30, 79, 59, color_type::black, fill_type::fill);
    e.push_back({graphique.picture(), 50});
    return e;
  }

  static constexpr int largeur = 120;
  static constexpr int hauteur = 90;
  kit graphique{mode::off_screen};
  // The writers are locals of the test bodies, so they are destroyed before this member.
  essai::dossier_temporaire dossier;
};

TEST_F(gif_kit, every_frame_a_viewer_composes_is_the_picture_given_with_its_delay) {
  const std::vector<etape> e = etapes();
  gif_writer gif(dossier.fichier("a.gif"), largeur, hauteur);
  for (const etape& x : e) gif.add_frame(x.image, x.delai);
  // The step that changes nothing counts as a frame too; dropping it would lose its delay of 100.
  EXPECT_EQ(gif.frames(), 6);
  gif.close();
  EXPECT_FALSE(gif.is_open());

  const essai::gif_lu lu = essai::lit_gif(dossier.fichier("a.gif"));
  EXPECT_EQ(lu.largeur, largeur);
  EXPECT_EQ(lu.hauteur, hauteur);
  EXPECT_EQ(lu.repetitions, 0);  // for ever
  ASSERT_EQ(lu.trames.size(), e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(lu.trames[i].vue.pixels == e[i].image);
    EXPECT_EQ(lu.trames[i].delai, e[i].delai);
  }
}

TEST_F(gif_kit, a_frame_after_the_first_holds_only_the_rectangle_that_changed) {
  const std::vector<etape> e = etapes();
  {
    gif_writer gif(dossier.fichier("a.gif"), largeur, hauteur);
    for (const etape& x : e) gif.add_frame(x.image, x.delai);
  }  // closed by its destructor
  const essai::gif_lu lu = essai::lit_gif(dossier.fichier("a.gif"));
  ASSERT_EQ(lu.trames.size(), e.size());
  const rectangle attendus[] = {
      {0, 0, largeur, hauteur},  // the first frame is whole
      {26, 36, 29, 9},           // from the disc's old place to its new one, 9 pixels across
      {0, 0, 1, 1},              // nothing changed: one pixel carries the delay
      {0, 5, 116, 85},           // from (0, 89) to the ring (109 .. 115, 5 .. 11)
      {0, 0, largeur, hauteur},
      {40, 30, 40, 30},
  };
  for (std::size_t i = 0; i < e.size(); ++i) {
    SCOPED_TRACE(i);
    const essai::trame_gif& t = lu.trames[i];
    EXPECT_EQ(rectangle_de(t), attendus[i]);
    EXPECT_TRUE(t.vue.pixels == e[i].image);
    // Inside the rectangle, every pixel left as it was is transparent, so that two changes far
    // apart cost little more than themselves.
    int changes = t.largeur * t.hauteur;
    // The first frame has no predecessor, so all its pixels count as changed and none may be
    // transparent.
    if (i > 0) {
      changes = 0;
      for (std::size_t p = 0; p < e[i].image.size(); ++p)
        changes += e[i].image[p] != e[i - 1].image[p] ? 1 : 0;
    }
    // Step 2 has a 1 x 1 rectangle and no change, hence 1 transparent pixel; step 5 paints 40 x 30
    // black pixels over white, hence 1200 - 1200 = 0.
    EXPECT_EQ(t.transparents, t.largeur * t.hauteur - changes);
  }
}

TEST_F(gif_kit, a_colour_outside_the_palette_is_refused_and_leaves_the_file_as_it_was) {
  std::vector<etape> e = etapes();
  gif_writer gif(dossier.fichier("a.gif"), largeur, hauteur);
  gif.add_frame(e[0].image, 4);
  std::vector<rgb> faux = e[1].image;
  // Pictures are stored row by row, so index 2 * 120 + 5 is the pixel (5, 2) that the message must
  // name.
  faux[2 * largeur + 5] = {1, 2, 3};
  try {
    gif.add_frame(faux, 4);
    FAIL() << "added";
  } catch (const kit_error& erreur) {
    EXPECT_NE(std::string(erreur.what()).find("(1, 2, 3) en (5, 2)"), std::string::npos)
        << erreur.what();
  }
  // The refused picture must not become the one later frames are compared with: it differs from
  // this one only at (5, 2), so the disc's move would be missing from the file. Delay 5 instead of
  // 4 shows which call was kept.
  gif.add_frame(e[1].image, 5);
  gif.close();
  const essai::gif_lu lu = essai::lit_gif(dossier.fichier("a.gif"));
  ASSERT_EQ(lu.trames.size(), 2u);
  EXPECT_TRUE(lu.trames[0].vue.pixels == e[0].image);
  EXPECT_TRUE(lu.trames[1].vue.pixels == e[1].image);
  EXPECT_EQ(lu.trames[1].delai, 5);
}

// Palettes of every size class, the full one leaving no room for a transparent colour: frames of
// noise over them, each changing a few pixels, come back as given.
TEST(gif, frames_over_any_palette_come_back_as_given) {
  // GIF colour tables have power-of-two sizes: 16 colours fill a table of 16, 17 need one of 32,
  // and 255 leave exactly one entry free in the largest, 256.
  for (const int couleurs : {1, 2, 3, 16, 17, 255, 256}) {
    SCOPED_TRACE(couleurs);
    std::vector<rgb> palette;
    // The red byte is n itself, which keeps the colours distinct even where n * 3 wraps past 255;
    // a palette with a duplicate is refused.
    for (int n = 0; n < couleurs; ++n)
      palette.push_back({std::uint8_t(n), std::uint8_t(n * 3), std::uint8_t(255 - n)});
    // The fixed seed gives the same noise on each run.
    std::minstd_rand hasard(static_cast<unsigned>(couleurs));
    std::vector<std::vector<rgb>> images;
    std::vector<rgb> image(33 * 21);
    for (rgb& p : image) p = palette[hasard() % palette.size()];
    for (int i = 0; i < 4; ++i) {
      images.push_back(image);
      // A draw may hit the same pixel twice or pick the colour already there, so at most 5 pixels
      // change. With one colour nothing ever does, and the later frames repeat the first.
      for (int k = 0; k < 5; ++k) image[hasard() % image.size()] = palette[hasard() % couleurs];
    }
    essai::dossier_temporaire dossier;
    gif_writer gif(dossier.fichier("a.gif"), 33, 21, palette);
    for (const std::vector<rgb>& im : images) gif.add_frame(im, 2);
    gif.close();
    const essai::gif_lu lu = essai::lit_gif(dossier.fichier("a.gif"));
    ASSERT_EQ(lu.trames.size(), images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
      EXPECT_TRUE(lu.trames[i].vue.pixels == images[i]) << i;
      if (couleurs == 256) {
        // With no index to spare for transparency, unchanged pixels have to be sent in their own
        // colour.
        EXPECT_EQ(lu.trames[i].transparents, 0) << i;
      }
    }
  }
}

TEST(gif, refuses_what_a_gif_cannot_hold) {
  essai::dossier_temporaire dossier;
  const std::string chemin = dossier.fichier("a.gif");
  const std::vector<rgb> deux = {{0, 0, 0}, {255, 255, 255}};
  EXPECT_THROW(gif_writer(chemin, 0, 10), std::invalid_argument);
  EXPECT_THROW(gif_writer(chemin, 10, 65536), std::invalid_argument);
  EXPECT_THROW(gif_writer(chemin, 10, 10, std::vector<rgb>{}), std::invalid_argument);
  EXPECT_THROW(gif_writer(chemin, 10, 10, std::vector<rgb>(257, rgb{1, 1, 1})),
               std::invalid_argument);
  // The two equal colours are not neighbours, so comparing adjacent entries would not find them.
  EXPECT_THROW(gif_writer(chemin, 10, 10, std::vector<rgb>{{1, 1, 1}, {2, 2, 2}, {1, 1, 1}}),
               std::invalid_argument);
  // The arguments must be checked before the file is created, or a refused constructor would leave
  // one behind.
  EXPECT_FALSE(dossier.existe("a.gif"));

  gif_writer gif(chemin, 2, 2, deux);
  const std::vector<rgb> image(4, deux[1]);
  EXPECT_THROW(gif.add_frame(image, gif_writer::shortest_delay - 1), std::invalid_argument);
  EXPECT_THROW(gif.add_frame(image, 65536), std::invalid_argument);
  // A 2 x 2 picture has 4 pixels; this one has 5.
  EXPECT_THROW(gif.add_frame(std::vector<rgb>(5, deux[1]), 2), std::invalid_argument);
  EXPECT_EQ(gif.frames(), 0);
  gif.close();
  // The picture and the delay are valid here, so the closed writer is the only ground for refusal.
  EXPECT_THROW(gif.add_frame(image, 2), std::logic_error);
}

TEST(gif, a_file_that_cannot_be_opened_raises_the_systems_reason) {
  essai::dossier_temporaire dossier;
  try {
    // The folder "absent" does not exist, which makes the system answer ENOENT; it must not be
    // created on the way either.
    gif_writer gif(dossier.fichier("absent/a.gif"), 10, 10);
    FAIL() << "opened";
  } catch (const kit_error& e) {
    const std::string quoi = e.what();
    EXPECT_NE(quoi.find(dossier.fichier("absent/a.gif")), std::string::npos) << quoi;
    EXPECT_NE(quoi.find(std::strerror(ENOENT)), std::string::npos) << quoi;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dossier.chemin()));
}

TEST(gif, a_write_cut_short_raises_giflibs_reason_and_leaves_no_partial_file) {
  essai::dossier_temporaire dossier;
  // Noise over 256 colours: some 60 KB that LZW cannot shrink below the limit.
  std::vector<rgb> palette;
  for (int n = 0; n < 256; ++n) palette.push_back({std::uint8_t(n), 0, 0});
  std::vector<rgb> image(250 * 250);
  std::minstd_rand hasard(9);
  for (rgb& p : image) p = palette[hasard() % 256];
  // Declared outside the block below so that its state can still be asked after the failure.
  gif_writer gif(dossier.fichier("a.gif"), 250, 250, palette);
  {
    const essai::limite_taille_fichier limite(1024);
    try {
      // The failure may come out of either call, since buffered bytes can reach the file as late
      // as close().
      gif.add_frame(image, 2);
      gif.close();
      FAIL() << "written";
    } catch (const kit_error& e) {
      const std::string quoi = e.what();
      // giflib says a short write is "disk full?" or a failed write, as the case may be.
      EXPECT_TRUE(quoi.find(GifErrorString(E_GIF_ERR_DISK_IS_FULL)) != std::string::npos ||
                  quoi.find(GifErrorString(E_GIF_ERR_WRITE_FAILED)) != std::string::npos)
          << quoi;
      // EFBIG is the system's error for a write beyond the file size limit; the message must carry
      // it beside giflib's own text.
      EXPECT_NE(quoi.find(std::strerror(EFBIG)), std::string::npos) << quoi;
    }
  }
  // A failed write closes the writer without a call from the user, and the partial file goes with
  // it.
  EXPECT_FALSE(gif.is_open());
  EXPECT_FALSE(dossier.existe("a.gif"));
}

}  // namespace
}  // namespace tolvek::adagraph
