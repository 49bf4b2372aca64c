/*
 * Plays an input method against the field: text is marked while it is composed, then committed or
 * ended by a key, and the tests check the text, events, undo steps and ranges that result. During
 * a composition `before_composition` is set and no Changed is sent; the commit sends one and makes
 * one undo step. Field offsets count UTF-8 bytes but the input handler's ranges count UTF-16
 * units, so the two part ways outside ASCII.
 */
#include "field_harness.h"
#include "ui/input_method_driver.h"

#include "ui/field/ime.h"

#include "gui/window.h"

#include <gtest/gtest.h>

using namespace field_test;
namespace fe = zorv_ui::field::field_event;
using zorv_ui::field::Cx;

namespace {

using zorv_test::InputMethod;

// Passes over other kinds of event, so a test can count text changes whatever else was sent.
std::size_t changes(std::vector<FieldEvent> const& events) {
    return std::count_if(events.begin(), events.end(), [](auto const& e) { return std::holds_alternative<fe::Changed>(e); });
}

// Two characters: 6 bytes, 2 UTF-16 units.
std::string const kanji = "\xE6\xBC\xA2\xE5\xAD\x97";                      // 漢字
// Three characters: 9 bytes, 3 UTF-16 units.
std::string const kana = "\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98";           // かんじ

}

TEST(InputMethod, DeadKeyComposesOneCharacter) {
    Harness h;
    h.focus();
    h.type("a");
    h.take_events();
    InputMethod im{h};
    im.mark("\xC2\xB4");  // the dead acute shows as marked text
    EXPECT_EQ(h.f().text, "a\xC2\xB4");
    EXPECT_TRUE(h.take_events().empty());
    im.commit("\xC3\xA9");
    EXPECT_EQ(h.f().text, "a\xC3\xA9");
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::Changed{"a\xC3\xA9"}});
    EXPECT_FALSE(h.f().marked);
    EXPECT_FALSE(h.f().before_composition);
}

TEST(InputMethod, AJapaneseConversionIsOneUndoStep) {
    Harness h;
    h.focus();
    h.type("x");
    h.take_events();
    InputMethod im{h};
    im.mark("k");
    im.mark("\xE3\x81\x8B");  // か
    im.mark("\xE3\x81\x8B\xE3\x82\x93");
    im.mark(kana);
    // After the one-byte "x" the kana run from byte 1 to 1 + 9 = 10; in UTF-16 units, below, from
    // 1 to 1 + 3 = 4.
    EXPECT_EQ(h.f().marked, (std::pair<std::size_t, std::size_t>{1, 10}));
    EXPECT_EQ(h.f().end, 10u);  // the caret at the end of the marked text
    EXPECT_EQ(im.handler().marked_range(), (gui::Utf16Range{1, 4}));
    // The marked text is underlined: plain, 1 px, then the caret's empty part.
    auto runs = h.f().runs(h.f().display(), {}, zorv_ui::field::Theme::built_in_light());
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].underline);
    EXPECT_EQ(runs[1].underline->thickness, 1);
    // The range counts UTF-16 units from the start of the marked text. Its 2 units are 6 bytes, so
    // the field selects bytes 1 to 7.
    im.mark(kanji, gui::Utf16Range{0, 2});  // the conversion, whole clause selected
    EXPECT_EQ(h.f().start, 1u);
    EXPECT_EQ(h.f().end, 7u);
    EXPECT_EQ(changes(h.take_events()), 0u);
    im.commit(kanji);
    EXPECT_EQ(h.f().text, "x" + kanji);
    EXPECT_EQ(changes(h.take_events()), 1u);
    h.key("ctrl-z");
    EXPECT_EQ(h.f().text, "x");  // back to the text before the composition in one step
}

TEST(InputMethod, AnArrowKeyDuringACompositionCommitsItFirst) {
    Harness h;
    h.focus();
    InputMethod im{h};
    im.mark(kana);
    h.take_events();
    h.key("left");
    EXPECT_EQ(h.f().text, kana);
    EXPECT_FALSE(h.f().marked);
    // The kana end at byte 9 and the last one is 3 bytes long.
    EXPECT_EQ(h.f().end, 6u);  // committed, then one character left
    EXPECT_EQ(changes(h.take_events()), 1u);
    h.key("ctrl-z");
    EXPECT_EQ(h.f().text, "");
}

TEST(InputMethod, EnterDuringACompositionOnlyConfirmsIt) {
    // Multi-line, so a line break let through by Enter would show in the text.
    Harness h(300, std::pair{1, 3});
    h.focus();
    InputMethod im{h};
    im.mark(kana);
    h.key("enter");
    EXPECT_EQ(h.f().text, kana);
    EXPECT_FALSE(h.f().before_composition);
}

TEST(InputMethod, NumericFieldsFilterTheCommittedComposition) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.numeric = true; });
    h.focus();
    InputMethod im{h};
    im.mark("\xEF\xBC\x91\xEF\xBC\x92");  // full-width 1 2, not filtered while marked
    // The filter runs at the commit and turns the full-width digits into ASCII ones.
    im.commit("\xEF\xBC\x91\xEF\xBC\x92");
    EXPECT_EQ(h.f().text, "12");
    im.mark(kana);
    // Ending the composition without a commit text keeps what is marked, but through the same
    // filter, and kana hold no digit. The handler is called directly, so the test runs the window
    // itself.
    im.handler().unmark_text();
    h.window->run_until_idle();
    EXPECT_EQ(h.f().text, "12");  // the kana went
}

TEST(InputMethod, MarkedTextNeverHoldsALineBreak) {
    Harness h(300, std::pair{1, 3});
    h.focus();
    InputMethod im{h};
    im.mark("a\nb");
    EXPECT_EQ(h.f().text, "a b");
    im.mark("");
    EXPECT_FALSE(h.f().marked);
    EXPECT_TRUE(h.f().before_composition);  // still composing
}

TEST(InputMethod, RequestsCountUtf16Units) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.password = true; });
    h.focus();
    h.set_text("abcd");
    InputMethod im{h};
    // A password field answers with bullets, so the input method doesn't get the text itself.
    EXPECT_EQ(im.handler().text_for_range({0, 4})->first, "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    h.set_text("\xF0\x9F\x98\x80");
    auto emoji = im.handler().text_for_range({0, 2});
    // One emoji is two UTF-16 units and gives two bullets, so the answer is as long as the range
    // asked for. Display::bullets differs: it makes one per grapheme cluster.
    EXPECT_EQ(emoji->first, "\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(emoji->second, (gui::Utf16Range{0, 2}));
    h.update([](TextField& f, Cx&) { f.password = false; });
    h.set_text("abc");
    h.select(1, 3, true);
    auto sel = im.handler().selected_range(false);
    // The range stays in ascending order; the flag alone tells that the caret is at its start.
    EXPECT_EQ(sel->range, (gui::Utf16Range{1, 3}));
    EXPECT_TRUE(sel->reversed);
    // Made by hand from the field, so it can still be asked once the field is disabled. A disabled
    // field then gives its selection only when the argument is true.
    zorv_ui::field::FieldInput input(h.field->downgrade(), h.win(), h.f().last_layout->bounds);
    h.update([](TextField& f, Cx& cx) { f.set_disabled(true, cx); });
    EXPECT_FALSE(input.selected_range(false));
    EXPECT_TRUE(input.selected_range(true));
    EXPECT_FALSE(input.accepts_text_input());
}

TEST(InputMethod, InsertFiltersAndDeletes) {
    Harness h;
    h.focus();
    h.set_text("abc");
    h.take_events();
    InputMethod im{h};
    im.commit("\t");  // only a tab: nothing
    EXPECT_EQ(h.f().text, "abc");
    EXPECT_TRUE(h.take_events().empty());
    h.select(0, 2);
    im.commit("");  // an empty text over a selection deletes it as typing
    EXPECT_EQ(h.f().text, "c");
    EXPECT_EQ(h.f().history.steps().back().kind, zorv_ui::field::StepKind::Typing);
}

TEST(InputMethod, CaretRectangleFollowsAfterWrap) {
    // Room for ten characters, the 1.5 px caret and 1 px to spare. "aaaa bbbb " fills the first
    // row, so byte 10 is both the end of that row and the start of the next.
    Harness h(10 * char_width + 1.5f + 1, std::pair{1, 5});
    h.focus();
    h.set_text("aaaa bbbb cccc");
    auto element = h.f().last_layout->bounds;
    // The fourth argument picks the row for such an offset: false keeps the caret at the end of
    // the upper row, true puts it at the start of the lower one.
    h.update([](TextField& f, Cx& cx) { f.set_selection(10, 10, false, false, cx); });
    auto before = h.f().range_bounds(10, 10, element, h.win());
    h.update([](TextField& f, Cx& cx) { f.set_selection(10, 10, false, true, cx); });
    auto after = h.f().range_bounds(10, 10, element, h.win());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FLOAT_EQ(before[0].origin.x, element.origin.x + 10 * char_width);
    EXPECT_FLOAT_EQ(after[0].origin.x, element.origin.x);
    EXPECT_FLOAT_EQ(after[0].origin.y - before[0].origin.y, line_height);
    EXPECT_EQ(h.win().input_handler()->character_index_for_point(element.origin), 0u);
}
