#include "ui/field/history.h"

#include <gtest/gtest.h>

using namespace zorv_ui::field;

namespace {

TextState at_end(std::string text) {
    auto n = text.size();
    return {std::move(text), n, n, false};
}

// Types one piece after the text, as the field records it.
void type(History& h, std::string& text, std::string const& piece, StepKind kind = StepKind::Typing) {
    auto before = at_end(text);
    text += piece;
    h.record(before, at_end(text), kind, piece);
}

}

TEST(History, LettersTypedInARowAreOneStep) {
    History h;
    std::string text;
    for (auto piece : {"a", "b", "c"})
        type(h, text, piece);
    ASSERT_EQ(h.steps().size(), 1u);
    EXPECT_EQ(h.steps()[0].before.text, "");
    EXPECT_EQ(h.steps()[0].after.text, "abc");
}

TEST(History, AWordAfterWhitespaceStartsAStep) {
    History h;
    std::string text;
    for (auto piece : {"a", " ", "b"})
        type(h, text, piece);
    ASSERT_EQ(h.steps().size(), 2u);
    EXPECT_EQ(h.steps()[0].after.text, "a ");
    EXPECT_EQ(h.steps()[1].after.text, "a b");
}

TEST(History, KindsAndClosedStepsDoNotMerge) {
    History h;
    std::string text;
    type(h, text, "ab");
    h.record(at_end("ab"), at_end("a"), StepKind::Backspace, "");
    h.record(at_end("a"), at_end(""), StepKind::Backspace, "");
    EXPECT_EQ(h.steps().size(), 2u);  // the Backspaces merged with each other only
    h.close_last();                   // the selection moved
    text = "";
    type(h, text, "x");
    EXPECT_EQ(h.steps().size(), 3u);
    type(h, text, "y", StepKind::Other);
    type(h, text, "z", StepKind::Other);
    EXPECT_EQ(h.steps().size(), 5u);
}

TEST(History, KeepsTheNewestTwoHundredSteps) {
    History h;
    std::string text;
    for (int i = 0; i < 201; ++i)
        type(h, text, "x", StepKind::Other);
    ASSERT_EQ(h.steps().size(), max_steps);
    EXPECT_EQ(h.steps().front().before.text, "x");  // the first step went
}

TEST(History, UndoRedoAndANewRecordEmptiesRedo) {
    History h;
    std::string text;
    type(h, text, "a");
    EXPECT_EQ(h.undo(), at_end(""));
    EXPECT_EQ(h.redo(), at_end("a"));
    EXPECT_FALSE(h.redo());
    h.undo();
    text = "";
    type(h, text, "b");
    EXPECT_FALSE(h.redo());
    // A redone step is closed: new typing does not merge into it.
    h.undo();
    h.redo();
    type(h, text, "c");
    EXPECT_EQ(h.steps().size(), 2u);
    History empty;
    EXPECT_FALSE(empty.undo());
}
