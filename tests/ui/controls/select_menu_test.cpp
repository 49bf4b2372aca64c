/*
 * Tests the rules of the select menu as plain functions, without a window. key changes a menu
 * state in place and returns what became of the key, reports decides whether a picked row is news,
 * and the remaining functions work out heights and scroll positions from numbers alone.
 */
#include "ui/controls/select_menu.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::controls::select;

TEST(SelectMenu, KeyTable) {
    using O = std::optional<std::size_t>;
    // In a state the first flag tells whether the menu is open and the third entry is the
    // highlighted row. With five rows and no highlight, Next goes to 0 and Previous to 4. A
    // highlight of 9 is out of range, so either key puts it on the last row, 4, and Confirm closes
    // the menu without choosing.
    struct Case {
        MenuState before;
        Key key;
        O chosen;
        std::size_t count;
        Outcome outcome;
        MenuState after;
    } const cases[] = {
        // closed: three keys open on the chosen row, else row 0
        {{}, Key::Next, 3, 5, Handled{}, {true, false, 3, 3}},
        {{}, Key::Previous, {}, 5, Handled{}, {true, false, 0, 0}},
        {{false, true, {}, {}}, Key::Confirm, {}, 0, Handled{}, {true, false, {}, {}}},
        {{}, Key::First, 2, 5, Ignored{}, {}},
        {{}, Key::Last, 2, 5, Ignored{}, {}},
        {{}, Key::Cancel, 2, 5, Ignored{}, {}},
        // open: moves never wrap
        {{true, true, 4, {}}, Key::Next, {}, 5, Handled{}, {true, true, 4, {}}},
        {{true, true, 0, {}}, Key::Previous, {}, 5, Handled{}, {true, true, 0, {}}},
        {{true, false, {}, {}}, Key::Next, {}, 5, Handled{}, {true, false, 0, {}}},
        {{true, false, {}, {}}, Key::Previous, {}, 5, Handled{}, {true, false, 4, {}}},
        {{true, false, 9, {}}, Key::Previous, {}, 5, Handled{}, {true, false, 4, {}}},  // options shrank
        {{true, false, 9, {}}, Key::Next, {}, 5, Handled{}, {true, false, 4, {}}},
        {{true, false, 2, {}}, Key::First, {}, 5, Handled{}, {true, false, 0, {}}},
        {{true, false, 2, {}}, Key::Last, {}, 5, Handled{}, {true, false, 4, {}}},
        {{true, false, 2, {}}, Key::Next, {}, 0, Handled{}, {true, false, {}, {}}},
        // open: confirm picks the highlighted row, cancel just closes
        {{true, true, 2, {}}, Key::Confirm, 1, 5, Chosen{2}, {}},
        {{true, true, 9, {}}, Key::Confirm, 1, 5, Handled{}, {}},
        {{true, true, {}, {}}, Key::Confirm, 1, 5, Handled{}, {}},
        {{true, true, 2, {}}, Key::Cancel, 1, 5, Handled{}, {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const& c = cases[i];
        // key changes the state it is given, so it works on a copy and the case stays intact.
        auto menu = c.before;
        auto const result = key(menu, c.key, c.chosen, c.count);
        EXPECT_EQ(result.outcome, c.outcome) << "case " << i;
        EXPECT_EQ(menu, c.after) << "case " << i;
    }
}

TEST(SelectMenu, ReportsOnlyANewRow) {
    EXPECT_FALSE(reports(2, 2, 5));
    EXPECT_TRUE(reports(1, 2, 5));
    EXPECT_TRUE(reports(std::nullopt, 0, 5));
    // Row 5 of 5 doesn't exist, so it is not reported even though nothing was chosen before.
    EXPECT_FALSE(reports(std::nullopt, 5, 5));
}

TEST(SelectMenu, HeightAndFirstScroll) {
    // The arguments are the trigger's top, its height and the window's height: 900 - 100 - 30
    // leaves 770 below. The cap of 280 is ten rows of 28.
    EXPECT_EQ(max_height(100, 30, 900), 280);   // plenty below
    EXPECT_EQ(max_height(700, 30, 800), 280);   // plenty above
    EXPECT_EQ(max_height(150, 30, 250), 128);   // 150 above beats 70 below
    EXPECT_EQ(max_height(10, 30, 60), 28);      // at least one row
    // The middle of row 10 is at 10 * 28 + 14 = 294, and taking off half the view, 140, leaves
    // 154. Row 19 would ask for 406, but the list ends at 20 * 28 - 280 = 280.
    EXPECT_EQ(first_scroll(10, 20, 280), 154);  // middle of row 10 at the middle
    EXPECT_EQ(first_scroll(19, 20, 280), 280);  // clamped to the end
    EXPECT_EQ(first_scroll(0, 20, 280), 0);
    EXPECT_EQ(first_scroll(4, 5, 280), 0);      // fits: no scrolling
    EXPECT_EQ(first_scroll(40, 30, 280), 560);  // beyond the list: the end
}

TEST(SelectMenu, TriggerHeightsByDensityAndScale) {
    using zorv_core::theme::Density;
    EXPECT_EQ(trigger_height(Density::Regular, false, 1), 30);
    EXPECT_EQ(trigger_height(Density::Regular, true, 1), 34);
    EXPECT_EQ(trigger_height(Density::Compact, false, 1), 26);  // 25.5 rounds away from zero
    EXPECT_EQ(trigger_height(Density::Roomy, false, 1), 35);    // 34.5
    EXPECT_EQ(trigger_height(Density::Roomy, true, 2), 78);     // 39.1 rounds to 39, then doubled
    // The density is applied and rounded before the scale: 34 * 0.85 = 28.9 becomes 29, and 29 *
    // 1.5 = 43.5. The scaled height is not rounded again.
    EXPECT_EQ(trigger_height(Density::Compact, true, 1.5), 43.5);
}

}
