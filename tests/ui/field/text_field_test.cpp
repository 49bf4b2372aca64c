/*
 * Drives a text field through a headless harness and checks its state and the events it emits:
 * typing and undo, texts set or merged in by the owner, focus, caret blinking and selection
 * reports. Most tests set the field up, call take_events() to drop what the setup emitted, act,
 * and then compare the events that are left. Effects of focus and activation are read after the
 * window has run until idle, and blinking is timed by advancing the window's clock by exact
 * amounts.
 */
#include "field_harness.h"

#include <gtest/gtest.h>

using namespace field_test;
namespace fe = zorv_ui::field::field_event;
using zorv_ui::field::Cx;
using zorv_ui::field::StepKind;

TEST(TextField, StartsEmptyOneLineWithTheCaretShown) {
    Harness h;
    EXPECT_EQ(h.f().text, "");
    EXPECT_FALSE(h.f().is_multi_line());
    EXPECT_EQ(h.f().end, 0u);
    EXPECT_TRUE(h.f().after_wrap);
    EXPECT_TRUE(h.f().caret_visible);
    EXPECT_FALSE(h.f().blink_task.is_pending());
    auto rows = [&](std::size_t a, std::size_t b) {
        auto tf = TextField::make(h.win());
        return std::move(tf).multi_line(a, b).lines;
    };
    // The lower row count is raised to at least 1 and the upper one to at least the lower, so (3,
    // 2) becomes 3 and 3.
    EXPECT_EQ(rows(0, 0), (zorv_ui::field::Rows{1, 1}));
    EXPECT_EQ(rows(3, 2), (zorv_ui::field::Rows{3, 3}));
}

TEST(TextField, TypingEmitsChangedAndMergesIntoOneStep) {
    Harness h;
    h.focus();
    // Drops the event of gaining focus, so that the three events counted below come from the three
    // typed letters.
    h.take_events();
    h.type("abc");
    EXPECT_EQ(h.f().text, "abc");
    auto events = h.take_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), FieldEvent{fe::Changed{"abc"}});
    EXPECT_EQ(h.f().history.steps().size(), 1u);
    h.key("ctrl-z");
    EXPECT_EQ(h.f().text, "");
    h.key("ctrl-shift-z");
    EXPECT_EQ(h.f().text, "abc");
}

TEST(TextField, SetTextNormalisesAndKeepsAnEndCaretAtTheEnd) {
    Harness one;
    one.set_text("a\r\nb");
    EXPECT_EQ(one.f().text, "a b");
    EXPECT_EQ(one.f().end, 3u);  // the caret was at the old end
    // The caret now sits at 1 of 3, off the end, so the next text must leave it at 1 instead of
    // carrying it to the end.
    one.select(1, 1);
    one.set_text("xyzzy");
    EXPECT_EQ(one.f().end, 1u);
    Harness multi(300, std::pair{2, 4});
    multi.set_text("a\r\nb");
    EXPECT_EQ(multi.f().text, "a\nb");
    EXPECT_TRUE(multi.take_events().empty());
}

TEST(TextField, SetTextOfTheSameTextKeepsTheHistory) {
    Harness h;
    h.focus();
    h.type("ab");
    h.set_text("ab");
    EXPECT_EQ(h.f().history.steps().size(), 1u);
    // A text that differs clears the undo steps, unlike the equal one set just before.
    h.set_text("abc");
    EXPECT_TRUE(h.f().history.steps().empty());
}

TEST(TextField, EditsThatChangeNothingRecordNothing) {
    Harness h;
    h.set_text("ab");
    h.take_events();
    h.update([](TextField& f, Cx& cx) { f.edit(1, 1, "", StepKind::Typing, cx); });
    // This edit replaces a real range, but with the same letter. What counts is whether the text
    // differs afterwards, so it gives no event and no undo step either.
    h.update([](TextField& f, Cx& cx) { f.edit(0, 1, "a", StepKind::Typing, cx); });
    EXPECT_TRUE(h.take_events().empty());
    EXPECT_TRUE(h.f().history.steps().empty());
    EXPECT_EQ(h.f().end, 1u);  // the caret still moved after the inserted text
}

TEST(TextField, NumericFieldKeepsNumbers) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.numeric = true; });
    h.focus();
    h.type("x");
    EXPECT_EQ(h.f().text, "");
    // Only the second point is refused. The 3 after it is still taken, which leaves -1.23.
    h.type("-1.2.3");
    EXPECT_EQ(h.f().text, "-1.23");
}

TEST(TextField, MergeInCarriesTheSelectionOverTheChange) {
    struct Case {
        std::string old_text, new_text;
        std::size_t caret, expected;
    };
    Case const cases[] = {
        {"abc", "abcdef", 3, 3},   // appended after the caret
        {"abcdef", "abXYZef", 3, 5},  // inside the replaced stretch: its new end
        {"abcdef", "aXdef", 5, 4},    // after the change: moved by the difference
        {"abcdef", "abcdef!", 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.new_text);
        Harness h;
        h.set_text(c.old_text);
        h.select(c.caret, c.caret);
        // The change is what lies between the common start and the common end of the two texts.
        // From abcdef to abXYZef, bytes 2 to 4 become bytes 2 to 5, so a caret at 3 goes to 5.
        // From abcdef to aXdef the text loses one byte before the caret, so 5 becomes 4. A caret
        // exactly where the change starts stays put, as in the first case.
        h.update([&](TextField& f, Cx& cx) { f.merge_in(c.new_text, cx); });
        EXPECT_EQ(h.f().text, c.new_text);
        EXPECT_EQ(h.f().end, c.expected);
    }
}

TEST(TextField, FocusByTabSelectsAllButAPressDoesNot) {
    Harness h;
    h.set_text("hello");
    h.take_events();
    h.focus();
    EXPECT_EQ(h.f().start, 0u);
    EXPECT_EQ(h.f().end, 5u);
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::Focused{}});
    h.win().blur();
    h.window->run_until_idle();
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::Blurred{}});
    // Focus gained by a press leaves an empty selection at the pressed place, where the keyboard
    // focus above selected all five letters.
    h.window->click(h.point_at(2));
    EXPECT_TRUE(h.f().focused);
    EXPECT_EQ(h.f().start, h.f().end);
}

TEST(TextField, FocusOutResetsTheScrollOfAOneLineField) {
    Harness h(40);
    h.focus();
    h.type("a long line of text");
    EXPECT_GT(h.f().scroll_offset.x, 0);
    h.take_events();
    h.win().blur();
    h.window->run_until_idle();
    EXPECT_EQ(h.f().scroll_offset.x, 0);
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::Blurred{}});
}

TEST(TextField, DisablingAFocusedFieldBlursAndStopsTheBlink) {
    Harness h;
    h.focus();
    EXPECT_TRUE(h.f().blink_task.is_pending());
    h.take_events();
    h.update([](TextField& f, Cx& cx) { f.set_disabled(true, cx); });
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::Blurred{}});
    EXPECT_FALSE(h.f().blink_task.is_pending());
    // Enabling the field does not give it the focus back, so no Focused event follows.
    h.update([](TextField& f, Cx& cx) { f.set_disabled(false, cx); });
    EXPECT_TRUE(h.take_events().empty());
}

TEST(TextField, TheCaretBlinksEvery530Milliseconds) {
    Harness h;
    h.focus();
    h.window->advance(gui::Duration::ms(529));
    EXPECT_TRUE(h.f().caret_visible);
    h.window->advance(gui::Duration::ms(1));
    EXPECT_FALSE(h.f().caret_visible);
    h.window->advance(gui::Duration::ms(530));
    EXPECT_TRUE(h.f().caret_visible);
    // This third flip, at 1590 ms, hides the caret, so its being visible after the next line is
    // due to the edit.
    h.window->advance(gui::Duration::ms(530));
    h.type("a");  // an edit shows the caret and restarts the period
    EXPECT_TRUE(h.f().caret_visible);
    h.window->advance(gui::Duration::ms(529));
    EXPECT_TRUE(h.f().caret_visible);
}

// A window that loses activation keeps the field focused with its caret at rest, so it
// draws nothing while nothing in it changes; activation shows the caret and blinks again.
TEST(TextField, AnInactiveWindowKeepsFocusAndStopsTheBlinkUntilActivated) {
    Harness h;
    h.focus();
    h.window->advance(gui::Duration::ms(530));
    // The caret has to be hidden at this point, or its being visible after activation would prove
    // nothing.
    ASSERT_FALSE(h.f().caret_visible);
    h.take_events();
    h.win().set_active(false);
    h.window->run_until_idle();
    EXPECT_TRUE(h.f().focused);
    EXPECT_FALSE(h.f().blink_task.is_pending());
    // Ten blink periods follow. A blink still running would flip the caret and draw new frames.
    auto const frames = h.win().frame_count();
    for (int step = 0; step < 10; ++step)
        h.window->advance(gui::Duration::ms(530));
    EXPECT_EQ(h.win().frame_count(), frames) << "an inactive window at rest draws nothing";
    h.win().set_active(true);
    h.window->run_until_idle();
    EXPECT_TRUE(h.f().caret_visible);
    EXPECT_TRUE(h.f().blink_task.is_pending());
    h.window->advance(gui::Duration::ms(530));
    EXPECT_FALSE(h.f().caret_visible);
    EXPECT_TRUE(h.take_events().empty()) << "focus never left the field";
}

TEST(TextField, SelectionChangesInOneFrameGiveOneReport) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.reports_selection = true; });
    h.set_text("abcdef");
    h.focus();
    h.take_events();
    // All three calls fall in one update, so only the last selection is reported. Its third
    // argument is true, which puts the head at the start: the range 1 to 4 is reported as 4, then
    // 1.
    h.update([](TextField& f, Cx& cx) {
        f.set_selection(1, 1, false, true, cx);
        f.set_selection(2, 2, false, true, cx);
        f.set_selection(1, 4, true, true, cx);
    });
    h.window->run_until_idle();
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{(fe::Selected{4, 1})});
    h.update([](TextField& f, Cx& cx) { f.set_selection(1, 4, true, true, cx); });
    EXPECT_TRUE(h.take_events().empty());
}

TEST(TextField, UndoByOwnerAsksTheOwner) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.undo_by_owner = true; });
    h.focus();
    h.type("a");
    h.take_events();
    h.key("ctrl-z");
    // The key only emits a request here. The field keeps its text and leaves the undoing to the
    // owner.
    EXPECT_EQ(h.take_events(), std::vector<FieldEvent>{fe::UndoAsked{false}});
    EXPECT_EQ(h.f().text, "a");
}
