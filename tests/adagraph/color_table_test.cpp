#include "adagraph/color_table.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek::adagraph {
namespace {

// Colour n of 256 that differ in one byte only, so that their keys crowd the hash's slots.
rgb proche(int n) { return {7, std::uint8_t(n), 9}; }

TEST(color_table, gives_each_colour_the_place_it_was_added_at_until_full) {
  color_table table;
  for (int n = 0; n < color_table::most; ++n) {
    ASSERT_EQ(table.find(proche(n)), -1) << n;
    ASSERT_EQ(table.add(proche(n)), n);
    ASSERT_EQ(table.find(proche(n)), n);  // the one just added, then the last one looked up
    ASSERT_EQ(table.find(proche(0)), 0);
  }
  EXPECT_EQ(table.add({1, 1, 1}), -1);
  EXPECT_EQ(table.find({1, 1, 1}), -1);
  for (int n = color_table::most - 1; n >= 0; --n) EXPECT_EQ(table.find(proche(n)), n) << n;
  ASSERT_EQ(table.colors().size(), 256u);
  EXPECT_EQ(table.colors()[200], proche(200));
}

TEST(color_table, black_is_a_colour_like_any_other) {
  // Black packs to 0, which the table's keys must not take for a free slot.
  color_table table;
  EXPECT_EQ(table.find({0, 0, 0}), -1);
  EXPECT_EQ(table.add({255, 255, 255}), 0);
  EXPECT_EQ(table.find({0, 0, 0}), -1);
  EXPECT_EQ(table.add({0, 0, 0}), 1);
  EXPECT_EQ(table.find({0, 0, 0}), 1);
}

}  // namespace
}  // namespace tolvek::adagraph
