/*
 * Checks how another member's caret is read from an app's JSON value, how a selection is reported
 * back to the app, and what is drawn for such a caret. Offsets in the JSON count UTF-16 units
 * while the field works in bytes, so the texts hold multi-byte characters. The drawing tests find
 * their quads in the window's display list by exact fill colour.
 */
#include "field_harness.h"

#include "ui/field/look.h"
#include "ui/field/other_cursors.h"

#include "core/json.h"

#include <gtest/gtest.h>

using namespace field_test;
namespace field = zorv_ui::field;
namespace json = zorv_core::json;
using zorv_ui::field::Cx;

TEST(OtherCursors, ReadFromAnAppsValue) {
    std::string const text = "a\xC3\xA9" "bcd";  // the second letter takes two bytes
    auto c = field::Cursor::read(json::Object{}.add("head", 3).add("name", "Ann"), text);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->head, 4u);
    EXPECT_EQ(c->anchor, 4u);
    EXPECT_EQ(c->color, "blue");
    auto with_anchor = field::Cursor::read(json::Object{}.add("head", 0).add("anchor", 99).add("name", "B").add("color", "green"), text);
    // An anchor past the end is clamped, here from 99 to the text's 6 bytes, while a negative head
    // makes the whole read fail.
    EXPECT_EQ(with_anchor->anchor, text.size());
    EXPECT_EQ(with_anchor->color, "green");
    EXPECT_FALSE(field::Cursor::read(json::Object{}.add("name", "Ann"), text));
    EXPECT_FALSE(field::Cursor::read(json::Object{}.add("head", -1).add("name", "Ann"), text));
    EXPECT_FALSE(field::Cursor::read(json::Object{}.add("head", 1).add("name", 5), text));
}

TEST(OtherCursors, SelectionForAppCountsUtf16) {
    std::string const text = "a\xF0\x9F\x98\x80" "b";
    EXPECT_EQ(field::selection_for_app(text, 5, 6), json::Value(json::Object{}.add("anchor", 3).add("head", 4)));
    // Byte 2 lies inside the four-byte emoji and counts as its start, 1. The emoji takes two
    // units, so byte 6 becomes 4.
    EXPECT_EQ(field::selection_for_app(text, 2, 6), json::Value(json::Object{}.add("anchor", 1).add("head", 4)));
}

namespace {

std::vector<gui::QuadPrimitive> tile_quads(Harness& h, float opacity) {
    std::vector<gui::QuadPrimitive> out;
    for (auto const* q : h.window->display_list().all<gui::QuadPrimitive>())
        if (q->fill.solid == zorv_ui::field::tile_color(zorv_ui::field::Theme::built_in_light(), "blue", opacity))
            out.push_back(*q);
    return out;
}

}

TEST(OtherCursors, ALabelAtTheWindowTopFlipsBelowTheCaret) {
    Harness h;
    h.set_text("hello");
    h.update([](TextField& f, Cx& cx) { f.set_cursors({{"Ann", "blue", 1, 3}}, cx); });
    auto marks = tile_quads(h, 1);
    ASSERT_EQ(marks.size(), 2u);  // the bar and the pill
    EXPECT_EQ(marks[0].bounds, (gui::Bounds{{10 + 3 * char_width, 10}, {2, line_height}}));
    EXPECT_FLOAT_EQ(marks[1].bounds.top(), 10 + line_height);  // below the caret line
    EXPECT_EQ(marks[1].radii, gui::Corners<float>::all(3));
    auto highlight = tile_quads(h, 0.2f);
    ASSERT_EQ(highlight.size(), 1u);
    EXPECT_FLOAT_EQ(highlight[0].bounds.size.width, 2 * char_width);
}

TEST(OtherCursors, ACaretScrolledOutOfViewDrawsNoBarButItsSelection) {
    Harness h(300, std::pair{1, 2});
    h.focus();
    // The caret of the empty field is at its end, so it follows the new text to row 4 and the
    // two-row view scrolls there.
    h.set_text("1\n2\n3\n4\n5");
    h.update([](TextField& f, Cx& cx) { f.set_cursors({{"Ann", "blue", 0, 1}}, cx); });  // row 0, scrolled away
    EXPECT_TRUE(tile_quads(h, 1).empty());
    EXPECT_EQ(tile_quads(h, 0.2f).size(), 1u);
}
