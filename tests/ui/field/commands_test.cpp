#include "field_harness.h"
#include "ui/field/edit.h"
#include "ui/text/grapheme.h"

#include <random>

#include <gtest/gtest.h>

using namespace field_test;
namespace fe = zorv_ui::field::field_event;
using zorv_ui::field::Cx;

namespace {

struct Selection {
    std::size_t start, end;
    bool reversed = false;
    bool operator==(Selection const&) const = default;
};

Selection selection(Harness const& h) { return {h.f().start, h.f().end, h.f().reversed}; }

// The caret after each key from a selection, in a one-line field.
struct KeyCase {
    std::string text;
    Selection from;
    std::string key;
    Selection to;
};

}

TEST(Commands, CaretKeys) {
    std::string const han_kana = "\xE6\xBC\xA2\xE5\xAD\x97\xE8\xAA\x9E\xE3\x81\xB2\xE3\x82\xAB\xE3\x82\xBF\xE3\x82\xAB\xE3\x83\x8A";
    KeyCase const cases[] = {
        {"abc", {3, 3}, "right", {3, 3}},                // at the end it stays
        {"abc", {1, 3}, "left", {1, 1}},                 // a selection collapses to its start
        {"abc", {1, 3}, "right", {3, 3}},
        {"e\xCC\x81x", {0, 0}, "right", {3, 3}},         // a combining accent goes with its letter
        {"one, two three", {0, 0}, "ctrl-right", {3, 3}},
        {"one, two three", {3, 3}, "ctrl-right", {8, 8}},
        {"one, two three", {8, 8}, "ctrl-right", {14, 14}},
        {"one, two three", {14, 14}, "ctrl-left", {9, 9}},
        {"one, two three", {9, 9}, "ctrl-left", {5, 5}},
        {"one, two three", {5, 5}, "alt-left", {0, 0}},
        {han_kana, {0, 0}, "ctrl-right", {9, 9}},        // the Han run
        {han_kana, {9, 9}, "ctrl-right", {12, 12}},      // one hiragana
        {han_kana, {12, 12}, "ctrl-right", {24, 24}},    // the katakana run
        {"abc", {1, 1}, "shift-right", {1, 2}},
        {"abc", {1, 1}, "shift-left", {0, 1, true}},
        {"abc", {1, 1}, "shift-end", {1, 3}},
        {"abc", {2, 2}, "shift-home", {0, 2, true}},
        {"abc", {1, 1}, "ctrl-a", {0, 3}},
        {"abc", {1, 1}, "up", {0, 0}},                   // a one-line field: the text start
        {"abc", {1, 1}, "down", {3, 3}},
        {"abc", {1, 1}, "home", {0, 0}},
        {"abc", {1, 1}, "end", {3, 3}},
        {"abc", {1, 1}, "ctrl-home", {0, 0}},
        {"abc", {1, 1}, "ctrl-end", {3, 3}},
        {"abc", {1, 1}, "ctrl-shift-end", {1, 3}},
        {"\u0600\u0661\u0662", {6, 6}, "ctrl-left", {0, 0}},  // no stop after the prepended sign
        {"ภาษาไทย", {0, 0}, "ctrl-right", {12, 12}},        // dictionary words: "ภาษา", then "ไทย"
        {"ภาษาไทย", {12, 12}, "ctrl-right", {21, 21}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key + " in " + c.text + " from " + std::to_string(c.from.start));
        Harness h;
        h.focus();
        h.set_text(c.text);
        h.select(c.from.start, c.from.end, c.from.reversed);
        h.key(c.key);
        EXPECT_EQ(selection(h), c.to);
    }
}

TEST(Commands, DeletionKeys) {
    struct DeleteCase {
        std::string text;
        Selection from;
        std::string key;
        std::string after;
    };
    std::string const family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman ZWJ girl
    DeleteCase const cases[] = {
        {"ab", {2, 2}, "backspace", "a"},
        {"ab", {2, 2}, "shift-backspace", "a"},
        {"a" + family, {12, 12}, "backspace", "a"},    // a joined emoji goes whole
        {"e\xCC\x81", {3, 3}, "backspace", ""},
        {"ab", {0, 0}, "delete", "b"},
        {"abc", {0, 2}, "delete", "c"},               // a selection goes exactly
        {"ab", {0, 0}, "backspace", "ab"},            // at the edge nothing changes
        {"one two", {7, 7}, "ctrl-backspace", "one "},
        {"one two", {0, 0}, "ctrl-delete", " two"},
        {"one two", {4, 4}, "ctrl-shift-backspace", "two"},
        {"one two", {4, 4}, "ctrl-shift-delete", "one "},
        {"\u0E04\u0E33", {6, 6}, "ctrl-backspace", ""},  // Thai "คำ" goes whole, not its vowel alone
        {"ไม่มีคำ", {21, 21}, "ctrl-backspace", "ไม่มี"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key + " in " + c.text);
        Harness h;
        h.focus();
        h.set_text(c.text);
        h.select(c.from.start, c.from.end);
        h.take_events();
        h.key(c.key);
        EXPECT_EQ(h.f().text, c.after);
        EXPECT_EQ(h.take_events().empty(), c.after == c.text);
    }
}

TEST(Commands, LineKeysInAMultiLineField) {
    Harness h(300, std::pair{1, 5});
    h.focus();
    h.set_text("ab\ncd");
    h.select(2, 2);
    h.key("ctrl-shift-delete");  // at a line's end: the break goes
    EXPECT_EQ(h.f().text, "abcd");
    h.set_text("ab\ncd");
    h.select(3, 3);
    h.key("ctrl-shift-backspace");  // at a line's start: joined to the line above
    EXPECT_EQ(h.f().text, "abcd");
    h.set_text("ab\ncd");
    h.select(4, 4);
    h.key("up");
    EXPECT_EQ(h.f().end, 1u);
    h.key("up");  // from the first row: the text start
    EXPECT_EQ(h.f().end, 0u);
    h.select(4, 4);
    h.key("down");
    EXPECT_EQ(h.f().end, 5u);
}

TEST(Commands, VerticalMovesKeepTheirColumnAcrossShortLines) {
    Harness h(300, std::pair{1, 5});
    h.focus();
    h.set_text("abcdef\nab\nabcdef");
    h.select(5, 5);
    h.key("down");
    EXPECT_EQ(h.f().end, 9u);   // the short line's end
    h.key("down");
    EXPECT_EQ(h.f().end, 15u);  // back in column 5
    h.select(5, 5);
    h.key("down");
    h.key("left");  // a horizontal move starts a new column
    h.key("down");
    EXPECT_EQ(h.f().end, 11u);
}

TEST(Commands, LineEndOnASoftWrappedRowStaysOnThatRow) {
    // 10 columns of 7.8 px; "aaaa bbbb cccc" wraps after "aaaa bbbb ".
    Harness h(10 * char_width + 1.5f + 1, std::pair{1, 5});
    h.focus();
    h.set_text("aaaa bbbb cccc");
    h.select(2, 2);
    h.key("end");
    EXPECT_EQ(h.f().end, 10u);
    EXPECT_FALSE(h.f().after_wrap);
    h.key("end");
    EXPECT_EQ(h.f().end, 10u);
    h.key("home");
    EXPECT_EQ(h.f().end, 0u);
}

TEST(Commands, EnterNewlineAndCommandEnter) {
    Harness multi(300, std::pair{1, 5});
    multi.focus();
    multi.key("enter");
    EXPECT_EQ(multi.f().text, "\n");
    multi.update([](TextField& f, Cx&) { f.submit_on_enter = true; });
    multi.take_events();
    multi.key("enter");
    EXPECT_EQ(multi.take_events(), std::vector<FieldEvent>{fe::Submitted{"\n"}});
    multi.key("alt-enter");
    EXPECT_EQ(multi.f().text, "\n\n");
    EXPECT_TRUE(multi.key("ctrl-enter"));

    Harness one;
    one.focus();
    one.take_events();
    one.key("shift-enter");
    EXPECT_EQ(one.take_events(), std::vector<FieldEvent>{fe::Submitted{""}});
    // Declined actions go on to the owner: here the application's handlers.
    int passed = 0;
    using namespace zorv_ui::field;
    one.app().on_action<CommandEnter>([&](CommandEnter const&, gui::Window&, gui::App&) { ++passed; });
    one.app().on_action<PickSuggestion>([&](PickSuggestion const&, gui::Window&, gui::App&) { ++passed; });
    one.app().on_action<CloseSuggestions>([&](CloseSuggestions const&, gui::Window&, gui::App&) { ++passed; });
    one.key("ctrl-enter");
    one.key("escape");
    one.key("tab");
    EXPECT_EQ(passed, 3);
}

TEST(Commands, ClipboardKeys) {
    Harness h;
    h.focus();
    h.set_text("hello world");
    h.select(0, 5);
    h.key("ctrl-c");
    EXPECT_EQ(h.app().read_clipboard_text(), "hello");
    h.select(5, 11);
    h.key("ctrl-x");
    EXPECT_EQ(h.f().text, "hello");
    EXPECT_EQ(h.app().read_clipboard_text(), " world");
    h.app().write_clipboard_text("a\nb");
    h.key("ctrl-v");
    EXPECT_EQ(h.f().text, "helloa b");  // the one-line filter applies
    h.key("ctrl-z");
    EXPECT_EQ(h.f().text, "hello");
}

TEST(Commands, TheCharacterPaletteKeyAsksTheWindowForThePlatformsPalette) {
    Harness h;
    int asked = 0;
    auto palette = h.win().observe_character_palette([&](gui::Window&, gui::App&) { ++asked; });
    h.focus();
    h.set_text("hi");
    h.key("ctrl-.");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(h.f().text, "hi");
}

TEST(Commands, PasswordFieldsMaskWordsAndClipboard) {
    Harness h;
    h.update([](TextField& f, Cx&) { f.password = true; });
    h.focus();
    h.set_text("one two");
    h.select(4, 4);
    h.key("ctrl-left");
    EXPECT_EQ(h.f().end, 0u);
    h.key("ctrl-right");
    EXPECT_EQ(h.f().end, 7u);
    h.app().write_clipboard_text("kept");
    h.select(0, 7);
    h.key("ctrl-c");
    h.key("ctrl-x");
    EXPECT_EQ(h.app().read_clipboard_text(), "kept");
    EXPECT_EQ(h.f().text, "one two");
    h.window->press(h.point_at(1), gui::MouseButton::Left, {}, 2);
    EXPECT_EQ(selection(h), (Selection{0, 7}));
}

TEST(Commands, ClicksSelectCharactersWordsAndLines) {
    Harness h(300, std::pair{1, 5});
    h.focus();
    h.set_text("one two  \nthree");
    h.window->press(h.point_at(5), gui::MouseButton::Left, {}, 2);
    EXPECT_EQ(selection(h), (Selection{4, 7}));
    h.window->release(h.point_at(5));
    h.window->press(h.point_at(1), gui::MouseButton::Left, {}, 3);
    EXPECT_EQ(selection(h), (Selection{0, 10}));
    h.window->move_to(h.point_at(2, 1), gui::MouseButton::Left);  // a drag extends by lines
    EXPECT_EQ(selection(h), (Selection{0, 15}));
    h.window->release(h.point_at(2, 1));
    // A shift-click extends from the anchor, and a drag after it too.
    h.window->click(h.point_at(2));
    h.window->press(h.point_at(4), gui::MouseButton::Left, {false, false, true, false});
    EXPECT_EQ(selection(h), (Selection{2, 4}));
    h.window->move_to(h.point_at(0), gui::MouseButton::Left);
    EXPECT_EQ(selection(h), (Selection{0, 2, true}));
    h.window->release(h.point_at(0));
    EXPECT_FALSE(h.f().drag_gesture);
}

TEST(Commands, ADoubleClickPastTheEndSelectsTheLastSegment) {
    Harness h;
    h.focus();
    h.set_text("one two  ");
    h.window->press(h.point_at(30), gui::MouseButton::Left, {}, 2);
    EXPECT_EQ(selection(h), (Selection{7, 9}));  // the trailing spaces
}

TEST(Commands, TheWheelScrollsOnlyWhenTheTextCanMove) {
    Harness h(300, std::pair{1, 2});
    h.focus();
    h.set_text("1\n2\n3\n4");
    h.select(0, 0);
    EXPECT_FALSE(h.update_result([&](TextField& f, Cx& cx) { return f.scrolled({false, {0, 10}}, h.win(), cx); }));
    EXPECT_TRUE(h.update_result([&](TextField& f, Cx& cx) { return f.scrolled({false, {0, -10}}, h.win(), cx); }));
    EXPECT_FLOAT_EQ(h.f().scroll_offset.y, 10);
    EXPECT_TRUE(h.update_result([&](TextField& f, Cx& cx) { return f.scrolled({true, {0, -5}}, h.win(), cx); }));
    EXPECT_FLOAT_EQ(h.f().scroll_offset.y, 2 * line_height);  // limited to the content
}

TEST(Commands, ADoubleClickInThaiSelectsADictionaryWord) {
    Harness h;
    h.focus();
    h.set_text("ภาษาไทย");  // seven graphemes: "ภาษา" and "ไทย"
    h.window->press(h.point_at(5), gui::MouseButton::Left, {}, 2);
    EXPECT_EQ(selection(h), (Selection{12, 21}));
}

TEST(Commands, TheSelectionIsThePrimarySelectionAndTheMiddleButtonPastesIt) {
    Harness h;
    h.focus();
    h.set_text("one two");
    h.window->press(h.point_at(5), gui::MouseButton::Left, {}, 2);
    h.window->release(h.point_at(5));
    EXPECT_EQ(h.app().primary_text(), "two");
    h.app().write_clipboard_text("clip");
    // The middle button types the primary selection at the point, not the clipboard, and
    // leaves what was selected in place.
    h.window->press(h.point_at(3), gui::MouseButton::Middle);
    h.window->release(h.point_at(3), gui::MouseButton::Middle);
    EXPECT_EQ(h.f().text, "onetwo two");
    EXPECT_EQ(selection(h), (Selection{6, 6}));
    h.key("ctrl-z");
    EXPECT_EQ(h.f().text, "one two");
    // Nothing selected: the middle button only moves the caret.
    h.app().set_primary_text("");
    h.window->press(h.point_at(1), gui::MouseButton::Middle);
    h.window->release(h.point_at(1), gui::MouseButton::Middle);
    EXPECT_EQ(h.f().text, "one two");
    EXPECT_EQ(selection(h), (Selection{1, 1}));
    // A password field's selection never becomes the primary selection.
    h.app().set_primary_text("kept");
    h.update([](TextField& f, Cx&) { f.password = true; });
    h.select(0, 7);
    h.window->press(h.point_at(1), gui::MouseButton::Left, {}, 2);
    EXPECT_EQ(h.app().primary_text(), "kept");
}

// The field reads a copy of the bytes around the caret for its steps; on long random texts
// every step must be the whole text's: cluster steps, Backspace and Delete over flags,
// joined emoji, marks and scripts without ASCII, and word steps.
TEST(Commands, StepsInALongTextAreTheWholeTextsSteps) {
    std::string const pieces[] = {"a", " ", "\n", "\xF0\x9F\x87\xAF",  // a regional indicator: pairs are flags
                                  "e\xCC\x81", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", "\xE6\x97\xA5\xE6\x9C\xAC",
                                  "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2", ", ", "word"};
    std::mt19937 random(4);
    Harness h(300, std::pair<std::size_t, std::size_t>{1, 5});
    h.focus();
    for (int round = 0; round < 3; ++round) {
        std::string text;
        while (text.size() < 6000) {
            auto const& piece = pieces[random() % std::size(pieces)];
            // Long runs of one piece put stretches without ASCII and long flag runs in.
            for (std::size_t i = 0, n = random() % 6 == 0 ? 100 + random() % 400 : 1; i < n; ++i)
                text += piece;
        }
        h.set_text(text);
        auto const whole = zorv_ui::field::segments(text);
        for (int probe = 0; probe < 25; ++probe) {
            std::size_t const at = zorv_ui::text::previous_grapheme(text, random() % (text.size() + 1) + 1);
            SCOPED_TRACE(testing::Message() << "round " << round << " at " << at);
            auto step = [&](auto command) {
                h.select(at, at);
                h.update(command);
                return h.f().caret();
            };
            EXPECT_EQ(step([](TextField& tf, Cx& cx) { tf.horizontal(true, false, cx); }), zorv_ui::text::next_grapheme(text, at));
            EXPECT_EQ(step([](TextField& tf, Cx& cx) { tf.horizontal(false, false, cx); }),
                      zorv_ui::text::previous_grapheme(text, at));
            std::size_t right = text.size(), left = 0;
            for (auto const& s : whole) {
                if (s.word && s.end > at && right == text.size())
                    right = s.end;
                if (s.word && s.start < at)
                    left = s.start;
            }
            EXPECT_EQ(step([](TextField& tf, Cx& cx) { tf.by_word(true, false, cx); }), right);
            EXPECT_EQ(step([](TextField& tf, Cx& cx) { tf.by_word(false, false, cx); }), left);
            h.select(at, at);
            h.update([&](TextField& tf, Cx& cx) { tf.delete_by(zorv_ui::field::Deletion::Backspace, h.win(), cx); });
            EXPECT_EQ(h.f().text.size(), text.size() - (at - zorv_ui::text::previous_grapheme(text, at)));
            h.set_text(text);
        }
    }
}
