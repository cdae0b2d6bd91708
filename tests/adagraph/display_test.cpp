/*
 * Runs display_named against a table of settings of three environment variables and checks whether
 * it reports a display.
 */
#include "adagraph/display.hpp"

#include <gtest/gtest.h>

#include "common/variable_env.hpp"

namespace tolvek::adagraph {
namespace {

struct environment {
  const char* name;
  const char* driver;
  const char* x11;
  const char* wayland;
  bool named;
};

class display : public testing::TestWithParam<environment> {};

TEST_P(display, named_by_any_of_the_three_variables_not_by_an_empty_one) {
  const environment e = GetParam();
  // All three variables are given in every case, so the answer does not depend on the environment
  // the tests are started in.
  essai::variable_env driver("SDL_VIDEODRIVER", e.driver);
  essai::variable_env x11("DISPLAY", e.x11);
  essai::variable_env wayland("WAYLAND_DISPLAY", e.wayland);
  EXPECT_EQ(display_named(), e.named);
}

// The last case shows that an empty DISPLAY does not settle the answer: wayland-0 still gives
// true. The names must stay unique and hold only letters, digits and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(
    environments, display,
    testing::Values(environment{"none", nullptr, nullptr, nullptr, false},
                    environment{"all_empty", "", "", "", false},
                    environment{"x11", nullptr, ":0", nullptr, true},
                    environment{"wayland", nullptr, nullptr, "wayland-0", true},
                    environment{"driver_chosen", "dummy", nullptr, nullptr, true},
                    environment{"empty_x11_with_wayland", nullptr, "", "wayland-0", true}),
    [](const testing::TestParamInfo<environment>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvek::adagraph
