/*
 * Drives the editor's insert menu and its find bar the way a user does, with typed text, keys and
 * clicks, then reads the editor's state back. Each test builds its own harness, gives it text and
 * focus, and sends input; keys go to whatever has focus, which is the find field once the bar is
 * open. Pages and suggestion lists must be set before a trigger is typed for it to offer them.
 * Text typed after the trigger narrows the menu, and Enter or a click picks from it.
 */
#include "editor_harness.h"

#include "ui/field/text_field.h"

#include "gui/window.h"

#include <gtest/gtest.h>

using namespace editor_test;
using zorv_ui::editor::Cx;
namespace ee = zorv_ui::editor::editor_event;
namespace picker = zorv_ui::editor::picker;

namespace {

std::vector<picker::PageChoice> some_pages() { return {{"Home", "home", {}, std::nullopt}, {"Notes", "notes", {}, std::nullopt}}; }

// In an editor holding "text", types " /" at its end: the block menu opens there.
void open_the_block_menu_after_text(Harness& h) {
    h.set_text("text");
    h.focus();
    h.select(4, 4);
    // The space is needed: a slash right after the last letter would open nothing.
    h.type(" ");
    h.type("/");
}

// Ada comes first and is the one a bare Enter picks, which is why the suggestion test looks for
// "mention:u1".
zorv_ui::field::SuggestionList people() {
    return {"@", {{std::nullopt, "Ada", "u1", std::nullopt, std::nullopt}, {std::nullopt, "Bob", "u2", std::nullopt, std::nullopt}}};
}

}

TEST(EditorInsertMenu, TriggersOpenOnlyAtAWordStart) {
    struct Case {
        char const* typed;
        bool with_pages;
        bool opens;
        char const* why;
    };
    Case const cases[] = {
        {"/", false, true, "a slash at the start opens the block menu"},
        {"a /", false, true, "after a space too"},
        {"a/", false, false, "not right after a letter"},
        {"@", false, false, "without pages \"@\" opens nothing"},
        {"@", true, true, "with pages it opens the page menu"},
        {"x [[", true, true, "\"[[\" after a space opens the page menu"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.why);
        Harness h;
        if (c.with_pages)
            h.update([](Editor& e, Cx& cx) { e.set_pages(some_pages(), cx); });
        h.focus();
        // Sent one character at a time, so "x [[" reaches its trigger only with the second
        // bracket, as from a keyboard.
        for (char ch : std::string(c.typed))
            h.type(std::string(1, ch));
        EXPECT_EQ(h.e().picker.has_value(), c.opens);
    }
}

TEST(EditorInsertMenu, TheQueryNarrowsAndClosesTheMenu) {
    Harness h;
    h.focus();
    h.type("/");
    EXPECT_EQ(h.e().picker_choices().size(), 11u);  // no pages: no "Link to a page"
    h.type("head");
    EXPECT_EQ(h.e().picker_choices().size(), 3u);
    h.type(" ");
    EXPECT_FALSE(h.e().picker);  // the block menu takes no white space

    Harness pages;
    pages.update([](Editor& e, Cx& cx) { e.set_pages({{"New notes", "notes", {}, std::nullopt}}, cx); });
    pages.focus();
    pages.type("@");
    pages.type("new");
    pages.type(" ");
    EXPECT_TRUE(pages.e().picker) << "the page menu keeps spaces in its query";
    pages.type("x");
    EXPECT_FALSE(pages.e().picker) << "no page matches any more";
    // Empties the text so that the next "@" stands at a word start again.
    pages.set_text("");
    pages.type("@");
    // The new text is 1 + 41 = 42 bytes long, and the caret goes to its end, 42, so everything
    // after the "@" is the query.
    pages.update([](Editor& e, Cx& cx) { e.apply({"@" + std::string(41, 'n'), 42, 42}, zorv_ui::editor::StepKind::Typing, cx); });
    EXPECT_FALSE(pages.e().picker) << "a query of 41 characters closes the menu";
}

TEST(EditorInsertMenu, DownWrapsAndEnterTurnsTheBlockAsOneUndoStep) {
    Harness h;
    open_the_block_menu_after_text(h);
    ASSERT_TRUE(h.e().picker);
    // Taken before any key: the menu opens on row 0, so Up wraps to n - 1 and Down comes back to
    // 0.
    std::size_t const n = h.e().picker_choices().size();
    h.key("up");
    EXPECT_EQ(h.e().picker->highlighted, n - 1);
    h.key("down");
    EXPECT_EQ(h.e().picker->highlighted, 0u);
    h.type("code");
    h.key("enter");
    EXPECT_FALSE(h.e().picker);
    EXPECT_NE(h.e().source.find("```"), std::string::npos) << h.e().source;
    h.key("ctrl-z");
    // One undo brings the typed query back, so taking out "/code" and putting in the fence were a
    // single step, apart from the typing.
    EXPECT_EQ(h.e().source, "text /code");
}

TEST(EditorInsertMenu, TheMenuDrawsAboveWhatFollowsTheEditorAndTakesItsPresses) {
    // The count is shared between the test and the mouse handler, which copies the pointer, so it
    // lives as long as either needs it.
    auto pressed = std::make_shared<int>(0);
    Harness h(std::nullopt, 400, [pressed] {
        return gui::Element(gui::div().id("below").w(560).h(400).bg(gui::rgb(0x00ff00)).on_mouse_down(
            gui::MouseButton::Left, [pressed](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App&) { ++*pressed; }));
    });
    open_the_block_menu_after_text(h);
    ASSERT_TRUE(h.e().picker);
    auto const row = h.window->bounds("picker-row#1");
    auto const below = h.window->bounds("below");
    ASSERT_TRUE(row && below);
    gui::Point const at{row->left() + row->size.width / 2, row->top() + row->size.height / 2};
    // Without this overlap the click would prove nothing, since the box below could not have heard
    // it anyway.
    ASSERT_TRUE(below->contains(at)) << "the row at " << at.x << "," << at.y << " lies over what follows the editor, from "
                                     << below->left() << "," << below->top();
    h.window->click(at);
    EXPECT_EQ(*pressed, 0) << "the box under the menu heard the press";
    EXPECT_FALSE(h.e().picker) << "the row was picked";
}

TEST(EditorInsertMenu, PickingASuggestionReportsTheTextBeforeThePick) {
    Harness h;
    h.update([](Editor& e, Cx& cx) {
        e.set_pages(some_pages(), cx);
        e.set_suggestions({people(), {"/", {}}}, cx);
    });
    EXPECT_EQ(h.e().suggestions.size(), 1u) << "a \"/\" list is dropped";
    // The people list has taken "@", which otherwise opens the page menu, so only "[[" is left for
    // pages.
    EXPECT_EQ(h.e().page_triggers(), std::vector<std::string>{"[["});
    h.focus();
    h.type("@");
    ASSERT_TRUE(h.e().picker);
    EXPECT_EQ(h.e().picker->kind, picker::MenuKind::Suggestions);
    // Throws away the events of the typing, so that events[0] below comes from Enter.
    h.take_events();
    h.key("enter");
    auto events = h.take_events();
    ASSERT_GE(events.size(), 2u);
    auto const* changed = std::get_if<ee::Changed>(&events[0]);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->text.find("mention:u1"), std::string::npos) << changed->text;
    // The pick adds a space after the mention and leaves the caret behind it, ready for the next
    // word.
    EXPECT_EQ(changed->text.back(), ' ');
    EXPECT_TRUE(std::holds_alternative<ee::Picked>(events.back()));
    EXPECT_EQ(h.e().head(), h.e().source.size());
}

TEST(EditorFind, FindsWrapsAndStepsInCode) {
    Harness h(std::string("text"));
    h.set_text("foo x foo y foo");
    h.focus();
    // The matches start at 0, 6 and 12, and 15 is the end of the text, so no match lies after the
    // caret.
    h.select(15, 15);
    EXPECT_TRUE(h.key("ctrl-f"));
    ASSERT_TRUE(h.e().find);
    auto field = *h.e().find->field;
    h.type("FOO");  // typed into the find field, which has focus
    EXPECT_EQ(field.read().text, "FOO");
    EXPECT_EQ(h.e().start, 0u) << "a query only before the caret wraps to the first match";
    EXPECT_EQ(h.e().find_status(), "1 of 3");
    // Two steps go from 0 to 6 to 12; the third wraps to 0, and a step back from there wraps to
    // 12.
    h.key("ctrl-g");
    h.key("ctrl-g");
    EXPECT_EQ(h.e().start, 12u);
    h.key("ctrl-g");
    EXPECT_EQ(h.e().start, 0u);
    h.key("ctrl-shift-g");
    EXPECT_EQ(h.e().start, 12u);
    h.key("escape");
    EXPECT_FALSE(h.e().find);
    // Closing the bar hands focus back to the editor, so the next Escape reaches it with nothing
    // left to close.
    EXPECT_TRUE(h.win().is_focused(h.e().focus));
    EXPECT_FALSE(h.key("escape")) << "a second Escape goes on";
}

TEST(EditorFind, RichTextHasNoFindBarAndAShrunkListSaysFound) {
    Harness rich;
    rich.focus();
    EXPECT_FALSE(rich.key("ctrl-f"));
    EXPECT_FALSE(rich.e().find);

    Harness h(std::string("text"));
    h.set_text("ab ab ab");
    h.focus();
    h.key("ctrl-f");
    h.type("ab");
    h.key("ctrl-g");
    h.key("ctrl-g");  // the third match is current
    h.update([](Editor& e, Cx& cx) { e.set_text("ab", cx); });
    // The current match was the third and only one is left, so the status gives the count without
    // a position.
    EXPECT_EQ(h.e().find_status(), "1 found");
}

TEST(EditorFind, ATextWhoseLowerCaseIsLongerStillFindsInItsOwnBytes) {
    Harness h(std::string("text"));
    std::string const dotted = "\xC4\xB0";  // capital I with a dot above
    // The capital takes bytes 0 and 1, "x" is at 2 and "ix" spans 4 to 6. Lowered, the capital
    // takes three bytes, so an offset counted in lowered text would be 5, one too far.
    h.set_text(dotted + "x ix");
    h.focus();
    h.key("ctrl-f");
    h.type("IX");
    // Lowering the capital dotted I makes it longer; the match found is still the one in
    // the text's own bytes.
    EXPECT_EQ(h.e().find_status(), "1 of 1");
    EXPECT_EQ(h.e().start, dotted.size() + 2);
    EXPECT_EQ(h.e().end, dotted.size() + 4);
}

TEST(EditorFind, LeavingCodeClosesTheBarAndTakesTheSelectionOutOfHiddenSyntax) {
    Harness h(std::string("markdown"));
    h.set_text("x **ab** y");
    h.focus();
    h.key("ctrl-f");
    h.type("*");
    h.key("ctrl-g");  // the second "*", inside what rich text hides
    // The stars are at 2, 3, 6 and 7; the match selected here runs from 3 to 4, starting between
    // the two opening marks.
    ASSERT_EQ(h.e().start, 3u);
    h.update([](Editor& e, Cx& cx) { e.set_mode(std::nullopt, cx); });
    EXPECT_FALSE(h.e().find);
    // Rich text hides bytes 2 and 3, so the start moves past the marks to 4, before "a", where the
    // end already is, and the selection becomes empty.
    EXPECT_EQ(h.e().start, 4u);
    EXPECT_EQ(h.e().end, 4u);
}
