/*
 * Checks the text images of integers and enumeration values: integers are padded on the left,
 * names on the right, and too small a width leaves the text whole.
 */
#include "game/images_texte.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace tolvek::p_afficher {
namespace {

TEST(images_texte, entier_aligne_a_droite) {
  struct cas {
    std::int64_t valeur;
    int largeur;
    const char* image;
  };
  // INT64_MIN has no positive counterpart in 64 bits, so simply negating it to get its digits
  // would overflow.
  for (const cas& c :
       {cas{3, 0, "3"}, cas{3, 11, "          3"}, cas{-42, 5, "  -42"}, cas{123456, 3, "123456"},
        cas{0, 1, "0"}, cas{INT64_MIN, 0, "-9223372036854775808"}}) {
    EXPECT_EQ(es_entier::image(c.valeur, c.largeur), c.image) << c.valeur << " " << c.largeur;
  }
  // The default width is 11, room for any signed 32-bit value.
  EXPECT_EQ(es_entier::image(5), "          5");
}

TEST(images_texte, enumeration_en_majuscules_completee_a_droite) {
  EXPECT_EQ(es_t_message_robot::image(t_message_robot::prend_generateur), "PREND_GENERATEUR");
  EXPECT_EQ(es_t_message_robot::image(t_message_robot::avance, 9), "AVANCE   ");
  EXPECT_EQ(es_t_message_robot::image(t_message_robot::tire_devant, 3), "TIRE_DEVANT");
  EXPECT_EQ(es_t_direction::image(t_direction::ouest), "OUEST");
  EXPECT_EQ(es_t_direction::image(t_direction::nord, 6), "NORD  ");
}

}  // namespace
}  // namespace tolvek::p_afficher
