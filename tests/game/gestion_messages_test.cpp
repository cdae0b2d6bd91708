/*
 * Checks that the filters of the message kinds are independent of one another and that a change
 * shows at the next read.
 */
#include "game/gestion_messages.hpp"

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(filtres_messages, desactiver_un_genre_laisse_les_autres) {
  for (t_message_robot eteint : genres_message) {
    SCOPED_TRACE(image(eteint));
    // A fresh object each round, with every kind switched on first, keeps the result independent
    // of the initial state.
    filtres_messages f;
    for (t_message_robot g : genres_message) f.active_message(g, true);
    f.active_message(eteint, false);
    for (t_message_robot g : genres_message) EXPECT_EQ(f.est_actif(g), g != eteint) << image(g);
  }
}

TEST(filtres_messages, un_changement_vaut_pour_la_lecture_suivante) {
  filtres_messages f;
  f.active_message(t_message_robot::avance, true);
  EXPECT_TRUE(f.est_actif(t_message_robot::avance));
  f.active_message(t_message_robot::avance, false);
  EXPECT_FALSE(f.est_actif(t_message_robot::avance));
}

}  // namespace
}  // namespace tolvek
