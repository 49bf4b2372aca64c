#include "ui/controls/scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zorv_ui::controls::slider::Scale;

TEST(SliderScale, Snaps) {
    struct Case {
        Scale scale;
        double value;
        double snapped;
    } const cases[] = {
        {{0, 10, 3}, 9.6, 10},   {{0, 10, 3}, 9.4, 9},     {{0, 10, 3}, 9.5, 9},  // the tie goes to the step
        {{0, 10, 3}, 4.5, 6},    {{0, 10, 3}, -4, 0},      {{0, 10, 3}, 40, 10},
        {{0, 1, 0.1}, 0.30000000000000004, 0.3},           {{0, 1, 0.1}, 0.7 + 0.1, 0.8},
        {{0.25, 1, 0.5}, 0.5, 0.75}, {{0.25, 1, 0.5}, 0.3, 0.25}, {{0.25, 1, 0.5}, 0.95, 1},
        {{0, 10, 3}, std::numeric_limits<double>::quiet_NaN(), 0},
        {{-5, 5, 1}, std::numeric_limits<double>::infinity(), -5},
        // A maximum off the steps is reached as it stands, not rounded to the step's decimals.
        {{0, 10.4, 1}, 10.3, 10.4}, {{0, 10.4, 1}, 11, 10.4}, {{0, 10.4, 1}, 10 + 1, 10.4},
        {{0, 10.4, 1}, 10.1, 10},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Scale::snap(c.scale, c.value), c.snapped)
            << c.scale.min << ".." << c.scale.max << " step " << c.scale.step << " at " << c.value;
}

TEST(SliderScale, PageAndPointer) {
    EXPECT_EQ(Scale::page({0, 100, 1}), 10);
    EXPECT_EQ(Scale::page({0, 5, 1}), 1);
    EXPECT_EQ(Scale::at({0, 10.4, 1}, 1), 10.4);
    EXPECT_EQ(Scale::at({0, 10.4, 1}, 2), 10.4);
    EXPECT_EQ(Scale::at({0, 10.4, 1}, -1), 0);
    EXPECT_EQ(Scale::at({0, 10, 1}, 0.46), 5);
}

}
