#include "ui/field/history.h"

#include <gtest/gtest.h>

#include <random>

using namespace zorv_ui::field;

namespace {

// A text with its history, changed the way the field changes it.
struct Typist {
    History h;
    std::string text;
    Selection selection;

    void replace(std::size_t at, std::size_t length, std::string const& inserted, StepKind kind) {
        Selection before = selection;
        Replacement change{at, text.substr(at, length), inserted};
        text.replace(at, length, inserted);
        selection = {at + inserted.size(), at + inserted.size(), false};
        h.record(std::move(change), before, selection, kind);
    }
    void type(std::string const& piece, StepKind kind = StepKind::Typing) { replace(selection.end, 0, piece, kind); }
    void backspace() { replace(selection.end - 1, 1, "", StepKind::Backspace); }
    void forward_delete() { replace(selection.end, 1, "", StepKind::Delete); }
    bool take(std::optional<Undoing> undoing) {
        if (!undoing)
            return false;
        text.replace(undoing->at, undoing->length, undoing->text);
        selection = undoing->selection;
        return true;
    }
    bool undo() { return take(h.undo()); }
    bool redo() { return take(h.redo()); }
    void caret(std::size_t at) {
        selection = {at, at, false};
        h.close_last();
    }
};

}

TEST(History, LettersTypedInARowAreOneStep) {
    Typist t;
    for (auto piece : {"a", "b", "c"})
        t.type(piece);
    ASSERT_EQ(t.h.steps().size(), 1u);
    EXPECT_EQ(t.h.steps()[0].change, (Replacement{0, "", "abc"}));
    EXPECT_TRUE(t.undo());
    EXPECT_EQ(t.text, "");
}

TEST(History, AWordAfterWhitespaceStartsAStep) {
    Typist t;
    for (auto piece : {"a", " ", "b"})
        t.type(piece);
    ASSERT_EQ(t.h.steps().size(), 2u);
    EXPECT_EQ(t.h.steps()[0].change, (Replacement{0, "", "a "}));
    EXPECT_EQ(t.h.steps()[1].change, (Replacement{2, "", "b"}));
}

TEST(History, KindsAndClosedStepsDoNotMerge) {
    Typist t;
    t.type("abc");
    t.backspace();
    t.backspace();
    EXPECT_EQ(t.h.steps().size(), 2u);  // the Backspaces merged with each other only
    EXPECT_EQ(t.h.steps()[1].change, (Replacement{1, "bc", ""}));
    t.caret(0);  // the selection moved
    t.forward_delete();
    EXPECT_EQ(t.h.steps().size(), 3u);
    t.type("x", StepKind::Other);
    t.type("y", StepKind::Other);
    EXPECT_EQ(t.h.steps().size(), 5u);
    t.caret(0);
    t.type("q");
    t.type("w");
    t.forward_delete();
    t.forward_delete();
    EXPECT_EQ(t.h.steps().back().change, (Replacement{2, "xy", ""}));
}

TEST(History, KeepsTheNewestTwoHundredSteps) {
    Typist t;
    for (int i = 0; i < 201; ++i)
        t.type("x", StepKind::Other);
    ASSERT_EQ(t.h.steps().size(), max_steps);
    EXPECT_EQ(t.h.steps().front().change, (Replacement{1, "", "x"}));  // the first step went
}

TEST(History, UndoRedoAndANewRecordEmptiesRedo) {
    Typist t;
    t.type("a");
    EXPECT_TRUE(t.undo());
    EXPECT_EQ(t.text, "");
    EXPECT_TRUE(t.redo());
    EXPECT_EQ(t.text, "a");
    EXPECT_FALSE(t.redo());
    t.undo();
    t.type("b");
    EXPECT_FALSE(t.redo());
    // A redone step is closed: new typing does not merge into it.
    t.undo();
    t.redo();
    t.type("c");
    EXPECT_EQ(t.h.steps().size(), 2u);
    History empty;
    EXPECT_FALSE(empty.undo());
}

TEST(History, ChangesFromOutsideKeepStepsApartFromThemAndDropTheOverlapped) {
    Typist t;
    t.type("hello");
    t.caret(5);
    t.type(" world");
    auto outside = [&](std::string const& now) {
        t.h.changed_outside(replacement_between(t.text, now));
        t.text = now;
    };
    // Someone else adds "!" after what was typed, and "Oh, " before it: the steps move.
    outside("hello world!");
    outside("Oh, hello world!");
    ASSERT_EQ(t.h.steps().size(), 2u);
    EXPECT_EQ(t.h.steps()[1].change, (Replacement{9, "", " world"}));
    // Someone changes "hello": what was typed there can't be taken back any more.
    outside("Oh, jello world!");
    ASSERT_EQ(t.h.steps().size(), 1u);
    EXPECT_TRUE(t.undo());
    EXPECT_EQ(t.text, "Oh, jello!");
    EXPECT_FALSE(t.undo());
    // Typing inside what was typed overlaps it too.
    t.caret(10);
    t.type("ab");
    outside("Oh, jello!aXb");
    EXPECT_TRUE(t.h.steps().empty());
}

// Random edits, undos, redos and outside changes against a history that keeps whole
// texts: undo and redo must give the same texts as long as no outside change came
// between; after one, undoing what it left never breaks the text.
TEST(History, ReplacementsUndoAsWholeTextsWould) {
    std::mt19937 random(5);
    std::string const letters = "ab \xC3\xA9";
    for (int round = 0; round < 200; ++round) {
        Typist t;
        std::vector<std::string> past{""};  // the text before each step, and now
        std::vector<std::string> future;
        for (int action = 0; action < 60; ++action) {
            int const what = static_cast<int>(random() % 10);
            std::size_t const size = t.text.size();
            std::size_t at = size ? random() % (size + 1) : 0;
            while (at > 0 && at < size && (static_cast<unsigned char>(t.text[at]) & 0xC0) == 0x80)
                --at;
            if (what < 4) {
                if (random() % 3 == 0)
                    t.caret(at);
                auto piece = letters.substr(random() % 3, 1);
                auto steps = t.h.steps().size();
                t.type(piece);
                if (t.h.steps().size() > steps)
                    past.push_back(t.text);
                else
                    past.back() = t.text;
                future.clear();
            } else if (what < 6 && t.selection.end > 0 && t.text[t.selection.end - 1] != '\xA9') {
                auto steps = t.h.steps().size();
                t.backspace();
                if (t.h.steps().size() > steps)
                    past.push_back(t.text);
                else
                    past.back() = t.text;
                future.clear();
            } else if (what < 8) {
                bool undone = t.undo();
                EXPECT_EQ(undone, past.size() > 1);
                if (undone) {
                    future.push_back(past.back());
                    past.pop_back();
                    ASSERT_EQ(t.text, past.back()) << "round " << round;
                }
            } else {
                bool redone = t.redo();
                EXPECT_EQ(redone, !future.empty());
                if (redone) {
                    past.push_back(future.back());
                    future.pop_back();
                    ASSERT_EQ(t.text, past.back()) << "round " << round;
                }
            }
            // Keep the reference as long as the history.
            while (past.size() > t.h.steps().size() + 1)
                past.erase(past.begin());
        }
        // An outside change, then undo everything left: no step reaches outside the text.
        auto const changed = t.text.substr(0, t.text.size() / 2) + "XY" + t.text.substr(t.text.size() / 2);
        t.h.changed_outside(replacement_between(t.text, changed));
        t.text = changed;
        while (auto undoing = t.h.undo()) {
            ASSERT_LE(undoing->at + undoing->length, t.text.size()) << "round " << round;
            t.text.replace(undoing->at, undoing->length, undoing->text);
        }
        EXPECT_NE(t.text.find("XY"), std::string::npos) << "round " << round;
    }
}
