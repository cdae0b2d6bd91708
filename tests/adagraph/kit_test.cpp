/*
 * Draws small shapes and texts with the kit and reads the pixels back, so the tests judge the
 * resulting picture and not the calls made. Most of them share a fixture that opens a fresh 40 x
 * 30 off-screen area before the test body, which gives a black start and known coordinates. The
 * others build their own kits, being about opening, refusing and closing windows. One window may
 * be open at a time across kits, so a kit must be closed or destroyed before another opens. A
 * refused call has to raise kit_error and leave the picture alone.
 */
#include "adagraph/kit.hpp"
#include "common/variable_env.hpp"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL2_gfxPrimitives_font.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tolvek::adagraph {
namespace {

// An off-screen kit with a black 40 x 30 drawing area (coordinates 0..39 x 0..29).
class kit_hors_ecran : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four int members are passed by reference and filled here, so they hold useful values
    // only once SetUp has run. gtest builds a new fixture object for each test, which is why no
    // drawing carries over from one test to the next.
    graphique.create_sized_graph_window(40, 30, x_max, y_max, x_char, y_char);
  }

  // The picture as one character per pixel: '.' black, 'w' white, anything else '?'.
  std::vector<std::string> plan(int x1, int y1, int x2, int y2) {
    // Both ends are included: plan(0, 0, 8, 6) gives 7 strings of 9 characters. A result is read
    // as [y - y1][x - x1], row first. The rectangle must lie inside the area, since pixel() raises
    // kit_error outside it.
    std::vector<std::string> lignes;
    for (int y = y1; y <= y2; ++y) {
      std::string ligne;
      for (int x = x1; x <= x2; ++x) {
        const rgb p = graphique.pixel(x, y);
        // An unexpected colour becomes '?' so that it makes the comparison fail instead of passing
        // for black or white.
        ligne += p == rgb{0, 0, 0} ? '.' : p == rgb{255, 255, 255} ? 'w' : '?';
      }
      lignes.push_back(ligne);
    }
    return lignes;
  }

  // Built with the fixture but without a window until SetUp opens one. No tear-down closes it: the
  // kit's destruction at the end of a test has to free the single window, or the next test could
  // not open its own.
  kit graphique{mode::off_screen};
  int x_max = 0, y_max = 0, x_char = 0, y_char = 0;
};

TEST_F(kit_hors_ecran, opens_a_black_area_and_reports_its_largest_coordinates_and_font) {
  // The coordinates start at 0, so a width of 40 gives 39 as the largest x. Mixing up size and
  // largest coordinate is the easy mistake here, hence the separate checks of width() and height()
  // below.
  EXPECT_EQ(x_max, 39);
  EXPECT_EQ(y_max, 29);
  EXPECT_EQ(x_char, 8);
  EXPECT_EQ(y_char, 8);
  EXPECT_EQ(graphique.width(), 40);
  EXPECT_EQ(graphique.height(), 30);
  // ASSERT stops at the first wrong pixel rather than reporting up to 1200 of them. An empty
  // picture would pass this loop, which is why the size is checked too.
  for (const rgb& p : graphique.picture()) ASSERT_EQ(p, (rgb{0, 0, 0}));
  EXPECT_EQ(graphique.picture().size(), 40u * 30u);
}

TEST_F(kit_hors_ecran, shows_each_colour_as_its_rgb) {
  struct cas {
    color_type couleur;
    rgb attendu;
  };
  // The two grays are the only entries that leave the steps 0, 128 and 255, so a colour computed
  // from bits alone would fail on them.
  const cas table[] = {
      {color_type::black, {0, 0, 0}},         {color_type::blue, {0, 0, 128}},
      {color_type::green, {0, 128, 0}},       {color_type::cyan, {0, 128, 128}},
      {color_type::red, {128, 0, 0}},         {color_type::magenta, {128, 0, 128}},
      {color_type::brown, {128, 128, 0}},     {color_type::light_gray, {172, 172, 172}},
      {color_type::dark_gray, {79, 79, 79}},  {color_type::light_blue, {0, 0, 255}},
      {color_type::light_green, {0, 255, 0}}, {color_type::light_cyan, {0, 255, 255}},
      {color_type::light_red, {255, 0, 0}},   {color_type::light_magenta, {255, 0, 255}},
      {color_type::yellow, {255, 255, 0}},    {color_type::white, {255, 255, 255}},
  };
  // Every colour once, as a line, a box and a filled circle, then as text.
  for (const cas& c : table) {
    SCOPED_TRACE(static_cast<int>(c.couleur));
    // Both ends are the same point, so this line is a single pixel. The shapes fall on the same
    // places at each turn, and the new colour must replace the one left by the turn before.
    graphique.draw_line(0, 0, 0, 0, c.couleur);
    graphique.draw_box(2, 2, 3, 3, c.couleur, fill_type::fill);
    graphique.draw_circle(10, 10, 1, c.couleur, fill_type::fill);
    // Text leaves its background as it is, so the lit pixels of the previous colour would stay
    // under the new glyph. Clearing 20..39 x 0..9 to black covers the whole 8 x 8 box of the
    // character.
    graphique.draw_box(20, 0, 39, 9, color_type::black, fill_type::fill);
    graphique.display_text(20, 0, "#", c.couleur);
    EXPECT_EQ(graphique.pixel(0, 0), c.attendu);
    EXPECT_EQ(graphique.pixel(3, 3), c.attendu);
    EXPECT_EQ(graphique.pixel(10, 10), c.attendu);
    EXPECT_EQ(graphique.pixel(21, 0), c.attendu);  // '#' of the 8 x 8 font: row 0 is .##.##..
  }
}

// The surface's words, taken as they are and turned into rgb elsewhere, are the picture: every
// colour, each on a line of its own.
TEST_F(kit_hors_ecran, the_picture_as_words_is_the_picture) {
  // Colour i goes on row i, so the colours must not outnumber the 30 rows of the area: a line
  // further down would raise kit_error.
  for (int i = 0; i < color_count; ++i)
    graphique.draw_line(0, i, 39, i, static_cast<color_type>(i));
  // The vector starts with 3 elements where 1200 are needed, so picture_words has to set the size
  // itself and overwrite the old values.
  std::vector<std::uint32_t> mots = {1, 2, 3};  // memory used again, whatever it held
  graphique.picture_words(mots);
  ASSERT_EQ(mots.size(), 40u * 30u);
  for (int i = 0; i < color_count; ++i) {
    const rgb c = rgb_of(static_cast<color_type>(i));
    // Words are stored row by row: column 7 of row 2 is at 2 * 40 + 7 = 87. The mask drops the top
    // byte, which is not part of the colour, and the rest must read as red, green, blue from high
    // to low: {0, 128, 0} is 0x008000.
    EXPECT_EQ(mots[static_cast<std::size_t>(i) * 40 + 7] & 0xffffffu,
              (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b)
        << i;
  }
  // Again a wrong size on purpose: to_rgb must bring the 5 elements to one per word, or the
  // comparison with picture() fails on the length.
  std::vector<rgb> pixels(5);
  to_rgb(mots, pixels);
  EXPECT_EQ(pixels, graphique.picture());
  // The form that fills a vector given by the caller must agree with the one that returns a new
  // vector.
  std::vector<rgb> aussi;
  graphique.picture(aussi);
  EXPECT_EQ(aussi, pixels);
}

TEST_F(kit_hors_ecran, a_line_includes_both_ends) {
  // From x = 2 to x = 6 makes 5 pixels, not 4. An end left out by the underlying line routine
  // would show as a missing 'w' in the plan.
  graphique.draw_line(2, 1, 6, 1, color_type::white);
  graphique.draw_line(1, 3, 1, 5, color_type::white);
  graphique.draw_line(7, 5, 3, 5, color_type::white);  // drawn from right to left
  EXPECT_EQ(plan(0, 0, 8, 6), (std::vector<std::string>{
                                  ".........",
                                  "..wwwww..",
                                  ".........",
                                  ".w.......",
                                  ".w.......",
                                  ".w.wwwww.",
                                  ".........",
                              }));
}

TEST_F(kit_hors_ecran, a_box_includes_both_corners_given_in_any_order) {
  // The bottom right corner comes first here. Once put in order, the corners give columns 1..5 and
  // rows 1..4, with the inside, columns 2..4 of rows 2 and 3, left black.
  graphique.draw_box(5, 4, 1, 1, color_type::white, fill_type::no_fill);
  graphique.draw_box(7, 1, 9, 3, color_type::white, fill_type::fill);
  graphique.draw_box(11, 1, 11, 4, color_type::white, fill_type::no_fill);  // width 1: a line
  EXPECT_EQ(plan(0, 0, 12, 5), (std::vector<std::string>{
                                   ".............",
                                   ".wwwww.www.w.",
                                   ".w...w.www.w.",
                                   ".w...w.www.w.",
                                   ".wwwww.....w.",
                                   ".............",
                               }));
}

TEST_F(kit_hors_ecran, a_circle_of_radius_r_spans_2r_plus_1_pixels) {
  // With radius 4 the discs cover columns 1..9 and 12..20, so the plan of columns 0..21 keeps at
  // least one black column on both sides of each circle.
  graphique.draw_circle(5, 5, 4, color_type::white, fill_type::fill);
  graphique.draw_circle(16, 5, 4, color_type::white, fill_type::no_fill);
  // The plan starts at (0, 0), so p[y][x] uses the coordinates of the area itself, with the row
  // first.
  const std::vector<std::string> p = plan(0, 0, 21, 10);
  for (const int cx : {5, 16}) {
    SCOPED_TRACE(cx);
    // Extreme points on both axes are drawn, the pixels just beyond them are not.
    EXPECT_EQ(p[5][cx - 4], 'w');
    EXPECT_EQ(p[5][cx + 4], 'w');
    EXPECT_EQ(p[1][cx], 'w');
    EXPECT_EQ(p[9][cx], 'w');
    EXPECT_EQ(p[5][cx - 5], '.');
    EXPECT_EQ(p[5][cx + 5], '.');
    EXPECT_EQ(p[0][cx], '.');
    EXPECT_EQ(p[10][cx], '.');
    EXPECT_EQ(p[1][cx - 4], '.');  // a corner of the square is outside the circle
  }
  // The centre is what tells the two fill types apart: the checks in the loop hold for a disc and
  // for an outline alike.
  EXPECT_EQ(p[5][5], 'w');   // a disc
  EXPECT_EQ(p[5][16], '.');  // an outline
}

TEST_F(kit_hors_ecran, text_draws_the_font_glyphs_without_painting_the_background) {
  // A red ground shows the difference between leaving the background alone and painting it black,
  // which a black area would hide.
  graphique.draw_box(0, 0, 39, 29, color_type::red, fill_type::fill);
  graphique.display_text(3, 2, "1,1", color_type::white);
  const std::string texte = "1,1";
  // One copy of the whole picture serves for the 1200 comparisons below, indexed by y * 40 + x.
  const std::vector<rgb> image = graphique.picture();
  for (int y = 0; y <= y_max; ++y)
    for (int x = 0; x <= x_max; ++x) {
      // Stays false outside the text box, so a pixel drawn beyond the glyphs is caught as well as
      // a wrong one inside them.
      bool allume = false;
      // Three characters of 8 pixels starting at (3, 2) fill columns 3..26 and rows 2..9.
      if (x >= 3 && x < 3 + 24 && y >= 2 && y < 2 + 8) {
        // x = 11 gives (11 - 3) / 8 = 1, the comma. The cast matters because char may be signed,
        // and a negative value would index before the start of the font table.
        const unsigned char c = static_cast<unsigned char>(texte[(x - 3) / 8]);
        // The font holds 8 bytes for each character, one for each row from top to bottom.
        const unsigned char ligne = gfxPrimitivesFontdata[c * 8 + (y - 2)];
        // The high bit is the leftmost pixel: x = 3 tests 0x80 and x = 10 tests 0x01.
        allume = (ligne & (0x80 >> ((x - 3) % 8))) != 0;
      }
      ASSERT_EQ(image[static_cast<std::size_t>(y * 40 + x)],
                allume ? (rgb{255, 255, 255}) : (rgb{128, 0, 0}))
          << "(" << x << ", " << y << ")";
    }
}

TEST_F(kit_hors_ecran, every_point_outside_the_area_fails_and_draws_nothing) {
  struct cas {
    const char* nom;
    // std::function lets the table hold lambdas of different types, which take the kit as a
    // parameter and so run only when the loop calls them.
    std::function<void(kit&)> dessin;
  };
  const auto w = color_type::white;
  const auto f = fill_type::fill;
  // The cases go just one pixel too far. A circle at x = 3 with radius 4 reaches -1, and one at y
  // = 26 reaches 30. "abc" at x = 17 ends at 17 + 24 - 1 = 40, and a text at y = 23 ends at row
  // 30. The empty text has no pixel to draw, yet its position is still checked.
  const cas table[] = {
      {"ligne x1 < 0", [&](kit& k) { k.draw_line(-1, 0, 5, 5, w); }},
      {"ligne x2 > x_max", [&](kit& k) { k.draw_line(0, 0, 40, 5, w); }},
      {"ligne y2 > y_max", [&](kit& k) { k.draw_line(0, 0, 5, 30, w); }},
      {"boite y1 < 0", [&](kit& k) { k.draw_box(0, -1, 5, 5, w, f); }},
      {"boite x2 > x_max", [&](kit& k) { k.draw_box(0, 0, 40, 5, w, fill_type::no_fill); }},
      {"cercle a gauche", [&](kit& k) { k.draw_circle(3, 10, 4, w, f); }},
      {"cercle en bas", [&](kit& k) { k.draw_circle(10, 26, 4, w, f); }},
      {"cercle a droite", [&](kit& k) { k.draw_circle(36, 10, 4, w, fill_type::no_fill); }},
      {"cercle rayon negatif", [&](kit& k) { k.draw_circle(10, 10, -1, w, f); }},
      {"texte x < 0", [&](kit& k) { k.display_text(-1, 0, "a", w); }},
      {"texte trop long", [&](kit& k) { k.display_text(17, 0, "abc", w); }},
      {"texte trop bas", [&](kit& k) { k.display_text(0, 23, "a", w); }},
      {"texte vide hors", [&](kit& k) { k.display_text(40, 0, "", w); }},
      {"lecture hors", [&](kit& k) { k.pixel(40, 0); }},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    EXPECT_THROW(c.dessin(graphique), kit_error);
  }
  // Looked at after all the refusals: a shape clipped to the area before the error was raised
  // would have left white pixels.
  for (const rgb& p : graphique.picture()) ASSERT_EQ(p, (rgb{0, 0, 0}));
}

TEST_F(kit_hors_ecran, drawings_touching_the_edges_are_inside) {
  // Columns 0..8 and rows 21..29: the disc touches the left and bottom edges without crossing
  // them. These calls must not throw, which is half of what this test checks.
  graphique.draw_circle(4, 25, 4, color_type::white, fill_type::fill);
  graphique.display_text(16, 22, "abc", color_type::white);  // box 16..39 x 22..29
  graphique.draw_line(0, 0, 39, 29, color_type::white);
  EXPECT_EQ(graphique.pixel(39, 29), (rgb{255, 255, 255}));
  EXPECT_EQ(graphique.pixel(0, 25), (rgb{255, 255, 255}));
  graphique.display_text(3, 3, "", color_type::white);  // nothing
}

TEST_F(kit_hors_ecran, keeps_the_title_and_saves_a_bmp) {
  graphique.set_window_title("tolveK");
  EXPECT_EQ(graphique.window_title(), "tolveK");
  graphique.draw_box(0, 0, 39, 29, color_type::yellow, fill_type::fill);
  // The process number in the name keeps test processes running at the same time from writing to
  // the same file.
  const std::filesystem::path chemin =
      std::filesystem::temp_directory_path() / ("kit_test_" + std::to_string(::getpid()) + ".bmp");
  graphique.save_bmp(chemin.string());
  // SDL_LoadBMP returns a new surface that the caller must free, or null on failure, hence the
  // ASSERT before its fields are read.
  SDL_Surface* lue = SDL_LoadBMP(chemin.string().c_str());
  ASSERT_NE(lue, nullptr) << SDL_GetError();
  EXPECT_EQ(lue->w, 40);
  EXPECT_EQ(lue->h, 30);
  SDL_FreeSurface(lue);
  std::filesystem::remove(chemin);
  // Drawing, titling and saving must not make an off-screen kit show a window. Both ways of asking
  // have to agree.
  EXPECT_FALSE(graphique.window().shown);
  EXPECT_FALSE(graphique.window_shown());
}

TEST_F(kit_hors_ecran, draws_from_several_threads_in_each_threads_order) {
  // Each thread paints its own line white then red; the last drawing of each line wins.
  std::vector<std::thread> fils;
  for (int t = 0; t < 4; ++t)
    fils.emplace_back([this, t] {
      // The threads work on separate rows, so their order among themselves does not matter. Within
      // a row, a single white line overtaking the red one after it at the end would leave the row
      // white.
      for (int i = 0; i < 500; ++i) {
        graphique.draw_line(0, t, 39, t, color_type::white);
        graphique.draw_line(0, t, 39, t, color_type::red);
      }
    });
  // Joining comes before the reading, so that the drawings have all been called, and before the
  // vector goes away: destroying a joinable std::thread ends the program.
  for (std::thread& f : fils) f.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(graphique.pixel(20, t), (rgb{128, 0, 0}));
}

TEST_F(kit_hors_ecran, a_batch_checks_each_drawing_at_once_and_keeps_the_call_order) {
  // The same calls with and without a batch give the same picture.
  const auto dessine = [this](bool en_lot) {
    // The optional lets one body run in both modes: when it stays empty, the same calls are made
    // without a batch.
    std::optional<kit::batch> lot;
    if (en_lot) lot.emplace(graphique);
    graphique.draw_box(0, 0, 9, 9, color_type::white, fill_type::fill);
    // Out of the area: raised at the call, as without a batch, and nothing of it is drawn.
    EXPECT_THROW(graphique.draw_line(0, 12, 40, 12, color_type::red), kit_error);
    // The centre is inside the area but the circle reaches x = 2 - 3 = -1, so the call is refused
    // as a whole.
    EXPECT_THROW(graphique.draw_circle(2, 2, 3, color_type::red, fill_type::fill), kit_error);
    // A read in the batch sees the batch's drawings made before it.
    EXPECT_EQ(graphique.pixel(9, 9), (rgb{255, 255, 255}));
    // Row 5 crosses the box of the text drawn next, and the green row 3 crosses it too. Swapping
    // the text with either of them would change pixels, so the comparison of the two pictures
    // detects a lost order.
    graphique.draw_line(0, 5, 9, 5, color_type::blue);
    // Text goes its own way, after the drawings before it and before the ones after it.
    graphique.display_text(1, 1, "18", color_type::red);
    graphique.draw_box(0, 3, 9, 3, color_type::green, fill_type::fill);
    graphique.draw_circle(20, 10, 4, color_type::yellow, fill_type::fill);
    // Left to the destructor of lot, the batch would end only after the returned picture had been
    // made.
    if (lot) lot->close();
    return graphique.picture();
  };
  const std::vector<rgb> en_lot = dessine(true);
  // This point is on row 12, clear of the disc, which covers columns 16..24, so only the refused
  // line could have coloured it.
  EXPECT_EQ(graphique.pixel(30, 12), (rgb{0, 0, 0}));  // the refused line left no trace
  // The second pass needs the same black start, and an open kit refuses to open again, so the
  // window is closed first.
  graphique.destroy_graph_window();
  graphique.create_sized_graph_window(40, 30, x_max, y_max, x_char, y_char);
  const std::vector<rgb> sans_lot = dessine(false);
  // EXPECT_TRUE on the comparison keeps a failure from printing two pictures of 1200 pixels.
  EXPECT_TRUE(en_lot == sans_lot);
  EXPECT_EQ(graphique.pixel(5, 3), (rgb{0, 128, 0}));  // the box drawn after the text
}

TEST_F(kit_hors_ecran, a_long_batch_hands_its_drawings_over_as_it_goes) {
  // More drawings than a batch keeps; the last colour of each pixel wins, in call order.
  {
    // The inner block sets the life of the batch: its destructor has to hand over what is still
    // waiting before the pixels are read below.
    kit::batch lot(graphique);
    // 3000 turns of 3 lines make 9000 drawings. The last turn has i = 2999, which is odd, so the
    // final colour is red.
    for (int i = 0; i < 3000; ++i)
      for (int y = 0; y < 3; ++y)
        graphique.draw_line(0, y, 39, y, i % 2 == 0 ? color_type::white : color_type::red);
  }  // closed by its end
  for (int y = 0; y < 3; ++y) EXPECT_EQ(graphique.pixel(20, y), (rgb{128, 0, 0})) << y;
  EXPECT_EQ(graphique.pixel(20, 3), (rgb{0, 0, 0}));
}

TEST(kit, one_window_at_a_time_and_nothing_before_it_opens) {
  kit premier(mode::off_screen);
  kit second(mode::off_screen);
  int x_max, y_max, x_char, y_char;
  EXPECT_THROW(premier.draw_line(0, 0, 1, 1, color_type::white), kit_error);
  EXPECT_THROW(premier.pixel(0, 0), kit_error);
  EXPECT_FALSE(premier.is_open());
  premier.create_sized_graph_window(10, 10, x_max, y_max, x_char, y_char);
  EXPECT_THROW(premier.create_sized_graph_window(10, 10, x_max, y_max, x_char, y_char), kit_error);
  // The limit is shared by the kits, not kept by each one. This refusal must also leave second
  // usable, since it opens a window further down.
  EXPECT_THROW(second.create_sized_graph_window(10, 10, x_max, y_max, x_char, y_char), kit_error);
  premier.destroy_graph_window();
  EXPECT_FALSE(premier.is_open());
  EXPECT_THROW(premier.draw_line(0, 0, 1, 1, color_type::white), kit_error);
  premier.destroy_graph_window();  // nothing to close
  second.create_sized_graph_window(12, 10, x_max, y_max, x_char, y_char);
  EXPECT_EQ(x_max, 11);
  // A new window starts black again, and its text still shows (the glyph cache was renewed).
  EXPECT_EQ(second.pixel(2, 0), (rgb{0, 0, 0}));
  second.display_text(0, 0, "A", color_type::white);
  // Byte 1 of the glyph is its second row, compared below with y = 1 bit by bit, unlit pixels
  // included.
  const unsigned char ligne_1 = gfxPrimitivesFontdata['A' * 8 + 1];
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(second.pixel(x, 1) == (rgb{255, 255, 255}), (ligne_1 & (0x80 >> x)) != 0) << x;
}

struct cas_taille {
  mode sortie;
  int x_size;
  int y_size;
};

class tailles_refusees : public ::testing::TestWithParam<cas_taille> {};

// The tests run with the dummy video driver, whose screen is 1024 x 768.
TEST_P(tailles_refusees, fail_and_leave_no_window) {
  const cas_taille c = GetParam();
  kit graphique(c.sortie);
  // Starting from -7, x_max can equal 64 at the end only if the successful opening wrote it.
  int x_max = -7, y_max = -7, x_char = -7, y_char = -7;
  EXPECT_THROW(
      graphique.create_sized_graph_window(c.x_size, c.y_size, x_max, y_max, x_char, y_char),
      kit_error);
  EXPECT_FALSE(graphique.is_open());
  // The kit can still open a window of a fitting size afterwards.
  graphique.create_sized_graph_window(65, 65, x_max, y_max, x_char, y_char);
  EXPECT_EQ(x_max, 64);
}

// One side is wrong at a time, so a refusal can be put down to that side. Off-screen sizes fail
// when negative, 0, 1 or 4097. In window mode, 1235 is wider than the 1024 of the screen and 1035
// is taller than its 768.
INSTANTIATE_TEST_SUITE_P(
    kit, tailles_refusees,
    ::testing::Values(cas_taille{mode::off_screen, -10, 50}, cas_taille{mode::off_screen, 50, -1},
                      cas_taille{mode::off_screen, 0, 50}, cas_taille{mode::off_screen, 1, 50},
                      cas_taille{mode::off_screen, 50, 1}, cas_taille{mode::off_screen, 4097, 50},
                      cas_taille{mode::window, 1235, 235}, cas_taille{mode::window, 335, 1035},
                      cas_taille{mode::window, -1, 235}));

TEST(kit, a_window_fails_to_open_without_a_display) {
  struct cas {
    const char* nom;
    const char* pilote;
    const char* ecran_x;
  };
  const cas table[] = {
      {"serveur X absent", "x11", ":987"},
      {"aucun ecran nomme", nullptr, nullptr},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(c.nom);
    // The variables are set before the kit is made and outlive it, since locals are destroyed in
    // reverse order. They last for one turn of the loop.
    essai::variable_env pilote("SDL_VIDEODRIVER", c.pilote);
    essai::variable_env ecran_x("DISPLAY", c.ecran_x);
    essai::variable_env ecran_wayland("WAYLAND_DISPLAY", nullptr);
    kit graphique(mode::window);
    int x_max, y_max, x_char, y_char;
    EXPECT_THROW(graphique.create_sized_graph_window(65, 65, x_max, y_max, x_char, y_char),
                 kit_error);
    EXPECT_FALSE(graphique.is_open());
  }
}

TEST(kit, a_window_on_a_screen_without_events_shows_the_picture_enlarged) {
  // The dummy driver's screen (1024 x 768) leaves room for 65 x 65 four times, 400 x 300 twice.
  struct cas {
    int x_size, y_size, facteur;
  };
  // 400 x 300 doubled is 800 x 600, which fits, while three times would be 1200 wide. 600 x 400
  // doubled is already too wide, so it stays at 1. 65 x 65 stops at 4 although 325 x 325 would
  // fit, so the screen is not the only limit on the factor.
  for (const cas c : {cas{65, 65, 4}, cas{400, 300, 2}, cas{600, 400, 1}}) {
    kit graphique(mode::window);
    int x_max, y_max, x_char, y_char;
    graphique.create_sized_graph_window(c.x_size, c.y_size, x_max, y_max, x_char, y_char);
    const window_state s = graphique.window();
    EXPECT_TRUE(s.shown);
    EXPECT_TRUE(graphique.window_shown());
    EXPECT_EQ(s.factor, c.facteur);
    EXPECT_EQ(s.width, c.x_size * c.facteur);
    EXPECT_EQ(s.height, c.y_size * c.facteur);
    // Drawing and reading use the coordinates of the area, not those of the enlarged window: 65 x
    // 65 is still addressed up to 64 in a window 260 pixels wide.
    graphique.draw_box(0, 0, x_max, y_max, color_type::cyan, fill_type::fill);
    EXPECT_EQ(graphique.pixel(x_max, y_max), (rgb{0, 128, 128}));
  }
}

}  // namespace
}  // namespace tolvek::adagraph
