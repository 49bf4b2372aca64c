/*
 * Checks that a float times an exact decimal factor is rounded to a whole number, with halves
 * going away from zero: 25 x 1.18 = 29.5 gives 30, and -29.5 gives -30.
 */
#include "gui/decimal.h"

#include <gtest/gtest.h>

struct TimesCase {
    float value;
    gui::Decimal factor;
    float rounded;
};

TEST(Decimal, ProductsRoundHalvesOfTheDecimalValueAwayFromZero) {
    TimesCase const cases[] = {
        {25, gui::Decimal("1.18"), 30},    // 29.5, where 25 x 1.18f is 29.499998
        {-25, gui::Decimal("1.18"), -30},
        {10, gui::Decimal("1.15"), 12},    // 11.5
        {15, gui::Decimal("1.3"), 20},     // 19.5
        {12.5f, gui::Decimal("1.18"), 15},  // 14.75
        {29.4999981f, gui::Decimal("1"), 29},  // the float under a half stays under it
        {13, gui::Decimal("0.46"), 6},     // 5.98
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(gui::rounded_times(c.value, c.factor), c.rounded);
    }
}
