/*
 * Checks next_color at both ends of its cycle, black and white, and at two steps between,
 * light_gray to dark_gray and yellow to white.
 */
#include "adagraph/color_type.hpp"

#include <gtest/gtest.h>

namespace tolvek::adagraph {
namespace {

TEST(color_type, next_color_walks_the_declared_order_and_wraps_after_white) {
  EXPECT_EQ(next_color(color_type::black), color_type::blue);
  EXPECT_EQ(next_color(color_type::light_gray), color_type::dark_gray);
  EXPECT_EQ(next_color(color_type::yellow), color_type::white);
  EXPECT_EQ(next_color(color_type::white), color_type::black);
}

}  // namespace
}  // namespace tolvek::adagraph
