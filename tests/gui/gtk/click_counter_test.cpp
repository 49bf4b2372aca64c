#include "gui/gtk/click_counter.h"

#include <gtest/gtest.h>

namespace gui::gtk {
namespace {

TEST(ClickCounter, CountsQuickPressesOfOneButtonInOnePlace) {
    ClickCounter clicks(Duration::ms(400), 5);
    Instant t{1'000'000'000};
    EXPECT_EQ(clicks.press(MouseButton::Left, {10, 10}, t), 1);
    EXPECT_EQ(clicks.press(MouseButton::Left, {12, 9}, t + Duration::ms(200)), 2);
    EXPECT_EQ(clicks.press(MouseButton::Left, {12, 9}, t + Duration::ms(600)), 3);  // 400 ms after the last
    // Too slow, too far, or another button: a new first click.
    EXPECT_EQ(clicks.press(MouseButton::Left, {12, 9}, t + Duration::ms(1001)), 1);
    EXPECT_EQ(clicks.press(MouseButton::Left, {30, 9}, t + Duration::ms(1100)), 1);
    EXPECT_EQ(clicks.press(MouseButton::Right, {30, 9}, t + Duration::ms(1200)), 1);
    EXPECT_EQ(clicks.count(), 1);
}

}
}
