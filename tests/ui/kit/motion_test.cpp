/*
 * Checks how an animated value moves towards its target. Time is passed in with every call, so the
 * tests pick exact instants and never wait. Each show sets the target and returns a moment, from
 * which value works out what to draw.
 */
#include "ui/kit/motion.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using gui::Duration;
using gui::Instant;

namespace {
Instant at_ms(std::int64_t ms) { return Instant{} + Duration::ms(ms); }
}

TEST(KitMotion, RetargetingMidwayRestartsFromWhereTheValueIs) {
    Motion<float> m(0, Duration::ms(500));
    auto start = m.show(100, at_ms(0), true);
    ASSERT_TRUE(start.tween);
    EXPECT_FLOAT_EQ(start.tween->second, 0);
    auto moment = m.show(50, at_ms(250), true);
    ASSERT_TRUE(moment.tween);
    EXPECT_FLOAT_EQ(moment.tween->first, 87.5f);  // 0.875 of the way to 100
    EXPECT_FLOAT_EQ(moment.tween->second, 0);
    auto later = m.show(50, at_ms(500), true);
    ASSERT_TRUE(later.tween);
    EXPECT_FLOAT_EQ(later.tween->second, 0.875f);
    // The new leg starts at 87.5 and covers 0.875 of the −37.5 to go: 87.5 − 32.8125 = 54.6875.
    EXPECT_FLOAT_EQ(m.value(later), 87.5f + (50 - 87.5f) * 0.875f);
}

TEST(KitMotion, TheSameTargetChangesNothingAndTheEndIsExact) {
    Motion<float> m(0, Duration::ms(500));
    m.show(100, at_ms(0), true);
    auto mid = m.show(100, at_ms(100), true);
    ASSERT_TRUE(mid.tween);
    // Showing the same target again must not restart the tween, or a redraw on every frame would
    // keep it from ending.
    EXPECT_FLOAT_EQ(mid.tween->first, 0);
    EXPECT_TRUE(m.show(100, at_ms(499), true).tween);
    EXPECT_FALSE(m.show(100, at_ms(500), true).tween);  // exactly at the end: over
    // A moment without a tween stands for rest, so the value is the target itself, with no
    // rounding from blending.
    EXPECT_FLOAT_EQ(m.value({}), 100);
}

TEST(KitMotion, WithoutAnimationTheValueJumpsAndZeroDurationEndsAtOnce) {
    Motion<Filled> m({0, 0}, Duration::ms(160));
    m.show({0, 1}, at_ms(0), true);
    auto jumped = m.show({0.2f, 0.5f}, at_ms(50), false);
    EXPECT_FALSE(jumped.tween);
    EXPECT_EQ(m.value(jumped), (Filled{0.2f, 0.5f}));
    // A zero duration counts as finished, which avoids dividing zero by zero.
    EXPECT_EQ(eased(Duration{}, Duration{}), 1);
    Motion<float> instant(0, Duration{});
    EXPECT_FALSE(instant.show(1, at_ms(0), true).tween);
    EXPECT_EQ(eased(Duration::ms(-5), Duration::ms(10)), 0);  // elapsed never below zero
}
