/*
 * Types into a focused field that has suggestion lists and checks when the menu opens, narrows,
 * moves its highlight, picks and closes. The state is read from `suggesting`, which is empty when
 * no trigger is being followed, and from menu_shown, which is also false while a trigger is
 * followed without a match. Offsets such as `end` count bytes of the field's text.
 */
#include "field_harness.h"

#include <gtest/gtest.h>

using namespace field_test;
namespace fe = zorv_ui::field::field_event;
namespace field = zorv_ui::field;
using zorv_ui::field::Cx;

namespace {

field::SuggestionList people() { return list_of("@", {"Ann", "Bob", "Bella", "Abel", "Cy", "Di", "Ed", "Flo", "Gus", "Hal"}); }

}

TEST(FieldSuggestions, ATriggerOpensTheFirstEightEntries) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.type("@");
    ASSERT_TRUE(h.f().menu_shown());
    EXPECT_EQ(h.f().suggesting->matches.size(), 8u);
    EXPECT_EQ(h.f().suggesting->highlight, 0u);
    h.set_text("");
    h.type("a@");
    EXPECT_FALSE(h.f().suggesting);  // right after a letter
}

TEST(FieldSuggestions, TypingNarrowsAndASpaceWithNoMatchCloses) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.type("@bel");
    ASSERT_TRUE(h.f().suggesting);
    // Indices into people(): Ann 0, Bob 1, Bella 2, Abel 3. The match ignores case and also finds
    // `bel` inside a word.
    EXPECT_EQ(h.f().suggesting->matches, (std::vector<std::size_t>{2, 3}));  // Bella, then Abel
    h.type("x");
    EXPECT_TRUE(h.f().suggesting);   // no match but no space: still open, hidden
    EXPECT_FALSE(h.f().menu_shown());
    h.key("backspace");
    EXPECT_TRUE(h.f().menu_shown());  // deleting brought the entries back
    h.type("x ");
    EXPECT_FALSE(h.f().suggesting);
}

TEST(FieldSuggestions, ArrowsWrapAndEnterPicks) {
    Harness h;
    auto three = field::SuggestionList{"#", {{{}, "one", "1", {}, {}}, {{}, "two", "2", {}, {}}, {{}, "three", "3", {}, {}}}};
    h.suggest({three});
    h.focus();
    h.type("#");
    // The highlight starts at 0, so going up wraps to the last of three entries, index 2.
    h.key("up");
    EXPECT_EQ(h.f().suggesting->highlight, 2u);
    h.key("down");
    EXPECT_EQ(h.f().suggesting->highlight, 0u);
    h.key("up");
    // Drops the event from typing the trigger, leaving just those of the pick.
    h.take_events();
    h.key("enter");
    EXPECT_EQ(h.f().text, "#three ");
    // The label and a space go into the text, while Picked also carries the entry's value, and it
    // comes after Changed.
    EXPECT_EQ(h.take_events(), (std::vector<FieldEvent>{fe::Changed{"#three "}, fe::Picked{{"#", "3", "three"}}}));
}

TEST(FieldSuggestions, APickBeforeASpaceAddsNoSecondSpace) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.set_text(" tail");
    h.select(0, 0);
    h.type("@an");
    h.key("tab");
    EXPECT_EQ(h.f().text, "@Ann tail");
    // "@Ann" takes bytes 0 to 4 and the space that was already there is byte 4, so the caret lands
    // at 5.
    EXPECT_EQ(h.f().end, 5u);  // past the existing space
}

TEST(FieldSuggestions, EscapeClosesAndASecondEscapeGoesOn) {
    Harness h;
    h.suggest({people()});
    h.focus();
    int passed = 0;
    // Counts the actions the field lets through: the first escape is used up closing the menu, the
    // second finds nothing open.
    h.app().on_action<zorv_ui::field::CloseSuggestions>(
        [&](auto const&, gui::Window&, gui::App&) { ++passed; });
    h.type("@");
    h.key("escape");
    EXPECT_FALSE(h.f().suggesting);
    EXPECT_EQ(h.f().text, "@");
    EXPECT_EQ(passed, 0);
    h.key("escape");
    EXPECT_EQ(passed, 1);
}

TEST(FieldSuggestions, CaretMovesAndFortyOneCharactersClose) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.type("x @a");
    h.key("home");
    EXPECT_FALSE(h.f().suggesting);
    h.set_text("");
    h.type("@");
    // No entry contains a z, so this stays open with nothing to show until the 41st character
    // after the trigger.
    h.type(std::string(40, 'z'));
    EXPECT_TRUE(h.f().suggesting);
    h.type("z");
    EXPECT_FALSE(h.f().suggesting);
}

TEST(FieldSuggestions, PasswordAndNumericFieldsNeverOpen) {
    for (bool password : {true, false}) {
        Harness h;
        h.suggest({people()});
        h.update([&](TextField& f, Cx&) { (password ? f.password : f.numeric) = true; });
        h.focus();
        h.type("@");
        EXPECT_FALSE(h.f().suggesting);
    }
}

TEST(FieldSuggestions, SettingTheSameListsKeepsTheHighlight) {
    Harness h;
    h.suggest({people()});
    h.focus();
    h.type("@");
    h.key("down");
    // An equal list built anew must not send the highlight back to 0.
    h.suggest({people()});
    EXPECT_EQ(h.f().suggesting->highlight, 1u);
}

TEST(FieldSuggestions, TheDoubleTriggerWinsAtALineStart) {
    Harness h(300, std::pair{1, 4});
    h.suggest({list_of("/", {"a"}), list_of("//", {"b"})});
    h.focus();
    h.type("x\n//");
    ASSERT_TRUE(h.f().suggesting);
    // Both triggers fit the text before the caret, and index 1 is the longer one.
    EXPECT_EQ(h.f().suggesting->list, 1u);
}
