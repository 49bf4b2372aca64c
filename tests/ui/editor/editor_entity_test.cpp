/*
 * Drives a whole editor in a headless window and checks its source, blocks, caret, undo steps and
 * the events it sends to its owner. The tests act through the harness, whose helpers let the
 * window settle, or reach past it to the input handler or the entity when several actions must
 * fall before the next report. Tests about events first focus the editor and throw away what that
 * reported, so that the list holds just what follows. Offsets count bytes of the UTF-8 source, not
 * characters on screen.
 */
#include "editor_harness.h"

#include "ui/editor/picker/picker.h"

#include "gui/window.h"

#include <gtest/gtest.h>

using namespace editor_test;
namespace ee = zorv_ui::editor::editor_event;
using zorv_ui::editor::Cx;

namespace {

std::vector<EditorEvent> only(std::vector<EditorEvent> events) {
    // Drop Focused: the tests look at what follows focus.
    std::erase_if(events, [](auto const& e) { return std::holds_alternative<ee::Focused>(e); });
    return events;
}

}

// Even an empty text has a block, and painted runs parallel to blocks with one entry for each.
TEST(EditorEntity, ANewEditorHasTheEmptyTextsBlocksAndSaysNothing) {
    Harness h;
    EXPECT_EQ(h.e().source, "");
    EXPECT_FALSE(h.e().blocks.empty());
    EXPECT_EQ(h.e().start, 0u);
    EXPECT_EQ(h.e().end, 0u);
    EXPECT_EQ(h.e().painted.size(), h.e().blocks.size());
    EXPECT_TRUE(h.take_events().empty());
}

TEST(EditorEntity, SetTextNormalisesLineEndsAndIsNeverReportedBack) {
    Harness h;
    h.focus();
    h.take_events();
    // "\r\n" and a lone "\r" each become one "\n", so 6 bytes turn into 5, which is the caret's
    // offset below.
    h.set_text("a\r\nb\rc");
    EXPECT_EQ(h.e().source, "a\nb\nc");
    EXPECT_EQ(h.changes(), 0u);
    EXPECT_EQ(h.e().end, 5u);  // a caret at the end of the old text stays at the end
    h.type("x");
    EXPECT_FALSE(h.e().history.steps().empty());
    h.set_text(h.e().source);  // the same text: history kept
    EXPECT_FALSE(h.e().history.steps().empty());
    h.set_text("other");
    EXPECT_TRUE(h.e().history.steps().empty());
}

// A caret that is not at the end keeps its offset through a new text. A selection keeps the part
// that still fits: 2 to 15 in "hello there world" becomes 2 to 3 in "hey", as the end is cut to
// the length.
TEST(EditorEntity, SetTextKeepsACaretInTheMiddleAndCutsASelectionPastTheEnd) {
    Harness h;
    h.set_text("hello world");
    h.select(3, 3);
    h.set_text("hello there world");
    EXPECT_EQ(h.e().start, 3u);
    h.select(2, 15);
    h.set_text("hey");
    EXPECT_EQ(h.e().start, 2u);
    EXPECT_EQ(h.e().end, 3u);
}

// One call of snap: the text, the byte offset asked for and the offset it must give. The last
// field is shown when the case fails.
struct SnapCase {
    char const* source;
    std::size_t offset;
    std::size_t expected;
    char const* why;
};

// In "a **b** c" the opening marks take bytes 2 and 3 and the closing ones 5 and 6. Offset 3 is
// one away from both 2 and 4 and goes to 4. In the divider text the paragraph above ends at 1 and
// the one below starts at 8, so 4 is three from the first and four from the second and goes to 1,
// while 6 goes to 8.
TEST(EditorEntity, SnapKeepsTheCaretOutOfHiddenSyntax) {
    SnapCase const cases[] = {
        {"a **b** c", 3, 4, "between the marks: a tie goes to the later edge"},
        {"a **b** c", 2, 2, "before the marks stays"},
        {"a **b** c", 6, 7, "between the closing marks: a tie goes to the later edge"},
        {"a **b** c", 99, 9, "past the end: the end of the text"},
        {"# Title", 0, 2, "a heading's marker leads to its text"},
        {"# Title", 1, 2, "inside the marker"},
        {"a\n\n---\n\nb", 4, 1, "on a divider: the nearer caret place (the end of the paragraph above)"},
        {"a\n\n---\n\nb", 6, 8, "on a divider: the nearer caret place (the start of the one below)"},
        {"---", 1, 0, "no caret block at all: 0"},
    };
    Harness h;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.why);
        h.set_text(c.source);
        EXPECT_EQ(h.e().snap(c.offset), c.expected) << c.source << " @" << c.offset;
    }
}

// A chip shows as one piece, so its Markdown has no caret place inside. It starts at 2, after "x
// ", and e is the offset just past its last byte.
TEST(EditorEntity, SnapMovesOutOfAChipToItsNearerEndATieToItsEnd) {
    Harness h;
    auto chip = zorv_ui::editor::picker::link_markdown("Home", {"home", {}});
    std::string const text = "x " + chip + " y";
    h.set_text(text);
    std::size_t const s = 2, e = 2 + chip.size();
    EXPECT_EQ(h.e().snap(s + 1), s);
    EXPECT_EQ(h.e().snap(e - 1), e);
    // A chip has an exact middle just when its length is even: with 10 bytes, offset 5 is equally
    // far from both ends and goes to the later one. With an odd length there is no tie to check.
    if ((e - s) % 2 == 0) {
        EXPECT_EQ(h.e().snap(s + (e - s) / 2), e);
    }
}

TEST(EditorEntity, TwoKeystrokesInOneFrameGiveOneChange) {
    Harness h;
    h.focus();
    h.take_events();
    // The handler is called directly because the harness's type() lets the window settle after
    // each text, which would put the two letters in separate frames.
    auto* handler = h.win().input_handler();
    ASSERT_NE(handler, nullptr);
    handler->replace_text_in_range(std::nullopt, "a");
    handler->replace_text_in_range(std::nullopt, "b");
    h.window->run_until_idle();
    auto events = h.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], EditorEvent{ee::Changed{"ab"}});
    // The outer parentheses are needed: the preprocessor does not group by braces and would take
    // the comma in {2, 2} for one between macro arguments.
    EXPECT_EQ(events[1], (EditorEvent{ee::Selected{2, 2}}));
}

TEST(EditorEntity, BlurReportsTextThenSelectionThenBlurred) {
    Harness h;
    h.focus();
    h.take_events();
    // Goes to the entity and not through h.update, which would run the window until idle and send
    // the report before the blur. This way the text is still unreported when focus goes, and the
    // blur has to send it first.
    h.editor->update(h.app(), [](Editor& e, Cx& cx) { e.apply({"abc", 3, 3}, zorv_ui::editor::StepKind::Typing, cx); });
    h.win().blur();
    h.window->run_until_idle();
    auto events = only(h.take_events());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], EditorEvent{ee::Changed{"abc"}});
    EXPECT_EQ(events[1], (EditorEvent{ee::Selected{3, 3}}));
    EXPECT_EQ(events[2], EditorEvent{ee::Blurred{}});
}

TEST(EditorEntity, NoSelectionReportsWithoutFocus) {
    Harness h;
    h.set_text("hello");
    h.select(1, 1);
    h.select(2, 2);
    EXPECT_TRUE(h.take_events().empty());
}

TEST(EditorEntity, DisablingAFocusedEditorSaysBlurredOnlyAndItNeverFocuses) {
    Harness h;
    h.focus();
    h.take_events();
    // Disabling takes the focus away, which is reported as a single Blurred with no text or
    // selection before it. The later blur and focus must add nothing to that.
    h.update([](Editor& e, Cx& cx) { e.set_disabled(true, cx); });
    EXPECT_EQ(h.take_events(), std::vector<EditorEvent>{ee::Blurred{}});
    h.win().blur();
    h.focus();
    EXPECT_TRUE(h.take_events().empty());
    EXPECT_FALSE(h.e().focused);
    h.key("left");
    // The harness's type() does nothing when the window has no input handler, so the unchanged
    // source is the check that counts here.
    h.type("x");
    EXPECT_EQ(h.e().source, "");
}

// A window that loses activation keeps the editor focused with its caret in the phase it
// had and draws nothing more; activation shows the caret and blinks again.
TEST(EditorEntity, AnInactiveWindowStopsTheBlinkUntilActivated) {
    Harness h;
    h.focus();
    // 530 ms is one blink interval: the caret is shown on focus and hidden after the first one.
    h.window->advance(gui::Duration::ms(530));
    ASSERT_FALSE(h.e().caret_visible);
    h.take_events();
    h.win().set_active(false);
    h.window->run_until_idle();
    EXPECT_TRUE(h.e().focused);
    EXPECT_FALSE(h.e().blink.is_pending());
    // Ten intervals, 5.3 seconds in all, must not draw a frame. A blink timer left running would
    // show up in this count.
    auto const frames = h.win().frame_count();
    for (int step = 0; step < 10; ++step)
        h.window->advance(gui::Duration::ms(530));
    EXPECT_EQ(h.win().frame_count(), frames) << "an inactive window at rest draws nothing";
    h.win().set_active(true);
    h.window->run_until_idle();
    EXPECT_TRUE(h.e().caret_visible);
    EXPECT_TRUE(h.e().blink.is_pending());
    h.window->advance(gui::Duration::ms(530));
    EXPECT_FALSE(h.e().caret_visible);
    EXPECT_TRUE(h.take_events().empty()) << "focus never left the editor";
}

TEST(EditorEntity, UndoStepsMergeByKind) {
    struct Case {
        std::vector<std::string> keys;
        std::size_t steps;
        char const* why;
    };
    Case const cases[] = {
        {{"backspace", "backspace", "backspace"}, 1, "three Backspace presses are one step"},
        {{"backspace", "left", "backspace"}, 2, "a caret move between them closes the step"},
        {{"x", "backspace"}, 2, "typing then Backspace are two steps"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.why);
        // A new harness for each case, because the count covers the whole history. set_text adds
        // no step and leaves the caret at the end of the new text, so Backspace has something to
        // remove.
        Harness h;
        h.set_text("hello world");
        h.focus();
        for (auto const& k : c.keys) {
            // "x" goes in as typed text through the input handler; the other names are key
            // presses. The two routes give different kinds of undo step.
            if (k == "x")
                h.type("x");
            else
                h.key(k);
        }
        EXPECT_EQ(h.e().history.steps().size(), c.steps);
    }
}

// The first Enter just ends the composition: the accent stays and no line is added. The second
// one, with nothing marked, splits the paragraph by a blank line.
TEST(EditorEntity, EnterCommitsACompositionBeforeItSplits) {
    Harness h;
    h.focus();
    h.type("a");
    auto* handler = h.win().input_handler();
    handler->replace_and_mark_text_in_range(std::nullopt, "\xC2\xB4", std::nullopt);
    h.window->run_until_idle();
    h.key("enter");
    EXPECT_EQ(h.e().source, "a\xC2\xB4");
    EXPECT_FALSE(h.e().marked);
    h.key("enter");
    EXPECT_EQ(h.e().source, "a\xC2\xB4\n\n");
}

TEST(EditorEntity, EnterAfterAHeaderLineMakesATable) {
    Harness h;
    h.set_text("| a | b |");
    h.focus();
    h.key("enter");
    EXPECT_NE(h.e().source.find("| --- | --- |"), std::string::npos) << h.e().source;
    // The caret must land in the first body row: row 0 is the header, so row 1, column 0. cell_at
    // gives an index into blocks, and std::get would throw if that block were no cell.
    auto cell = h.e().cell_at(h.e().head());
    ASSERT_TRUE(cell);
    auto const& place = std::get<zorv_ui::editor::view::Cell>(h.e().blocks[*cell].kind).place;
    EXPECT_EQ(place.row, 1u);
    EXPECT_EQ(place.column, 0u);
    // The same line inside a list item must not grow a delimiter row.
    Harness list;
    list.set_text("- | a | b |");
    list.focus();
    list.key("enter");
    EXPECT_EQ(list.e().source.find("---"), std::string::npos) << list.e().source;
}

TEST(EditorEntity, UndoInASharedEditorAsksTheOwnerAfterThePendingReport) {
    Harness h;
    h.update([](Editor& e, Cx&) { e.shared = true; });
    h.focus();
    h.take_events();
    // Both calls are in one update, so the typed text has not been reported when the undo is asked
    // for. The report has to come first, or the owner would be asked to undo a change it has not
    // heard of. The text itself stays "ab", since in a shared editor the owner does the undoing.
    h.update([](Editor& e, Cx& cx) {
        e.apply({"ab", 2, 2}, zorv_ui::editor::StepKind::Typing, cx);
        e.undo_redo(false, cx);
    });
    auto events = h.take_events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], EditorEvent{ee::Changed{"ab"}});
    EXPECT_EQ(events[1], (EditorEvent{ee::Selected{2, 2}}));
    EXPECT_EQ(events[2], EditorEvent{ee::UndoAsked{false}});
    EXPECT_EQ(h.e().source, "ab");
}

TEST(EditorEntity, PicturesLandWhereTheFilesWereDroppedEvenAfterEditsBefore) {
    Harness h;
    h.set_text("first\n\nsecond");
    // Offset 5 is the end of "first". Typing the four bytes of "new " at the start must carry it
    // along to 9.
    h.update([](Editor& e, Cx&) { e.drop_at = 5; });  // the end of "first"
    h.select(0, 0);
    h.focus();
    h.type("new ");
    EXPECT_EQ(h.e().drop_at, 9u);
    auto hash = zorv_core::files::Hash::of_content("x");
    zorv_core::files::FileRef file{hash, "p.png", "image/png", 1, 1, 1, {}, {}};
    h.update([&](Editor& e, Cx& cx) { e.insert_pictures({file}, cx); });
    auto at = h.e().source.find("zorv-file:");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, h.e().source.find("first"));
    EXPECT_LT(at, h.e().source.find("second"));
    // The place is used up by the insertion, so the next pictures are not sent there again.
    EXPECT_FALSE(h.e().drop_at);
    // The owner's new value leaves nowhere to aim at.
    h.update([](Editor& e, Cx&) { e.drop_at = 3; });
    h.set_text("another text");
    EXPECT_FALSE(h.e().drop_at);
}

TEST(EditorEntity, SetTextDuringACompositionTellsTheInputMethod) {
    Harness h;
    h.focus();
    auto* handler = h.win().input_handler();
    handler->replace_and_mark_text_in_range(std::nullopt, "k", std::nullopt);
    h.window->run_until_idle();
    EXPECT_TRUE(h.win().input_handler()->marked_range());
    bool told = false;
    auto sub = h.win().observe_input_positions([&](gui::Window&, gui::App&) { told = true; });
    h.set_text("from the app");
    // Drawn explicitly, so that the input handler asked below belongs to a frame made after the
    // new text.
    h.win().draw();
    h.window->run_until_idle();
    EXPECT_TRUE(told);
    ASSERT_NE(h.win().input_handler(), nullptr);
    EXPECT_FALSE(h.win().input_handler()->marked_range());
}

// Keystrokes that cannot move a footnote reference keep the numbers, and the one that can
// renumbers: a "w" that makes a bare web address takes the reference written in it.
TEST(EditorEntity, TypingRenumbersFootnotesWhenAReferenceMoves) {
    Harness h;
    h.focus();
    h.set_text("z ww.ex.com/[^a] y[^b]\n\n[^a]: A\n\n[^b]: B\n");
    h.select(1, 1);
    h.type("q");
    EXPECT_EQ(h.e().blocks[0].text, "zq ww.ex.com/1 y2");
    h.select(3, 3);
    h.type("w");
    ASSERT_EQ(h.e().source, "zq www.ex.com/[^a] y[^b]\n\n[^a]: A\n\n[^b]: B\n");
    // Presents the same source from scratch with the same reveal position, so whatever the editor
    // kept from before the keystroke must give the same text as a full reading.
    auto const anew = zorv_ui::editor::markdown::present_writing(h.e().source, {}, h.e().reveal_at);
    EXPECT_EQ(h.e().blocks[0].text, anew.blocks[0].text);
    EXPECT_TRUE(h.e().blocks[0].text.ends_with(" y1")) << h.e().blocks[0].text;
}
