/*
 * Checks the editor's side of an input method: composed text, its commit or replacement, the
 * ranges it is asked about and the character palette. The tests speak to the editor through a
 * driver that marks and commits text, and read the result from the harness. Composed text stands
 * in the source at once, but is reported and made an undo step when it is committed. The input
 * method counts in UTF-16 units while the editor counts in UTF-8 bytes, so many expected offsets
 * differ from the ranges passed in.
 */
#include "editor_harness.h"
#include "ui/input_method_driver.h"

#include "ui/editor/input.h"

#include "gui/window.h"

#include <gtest/gtest.h>

using namespace editor_test;
namespace ee = zorv_ui::editor::editor_event;

namespace {

using zorv_test::InputMethod;

std::string const kanji = "\xE6\xBC\xA2\xE5\xAD\x97";             // 漢字
// Three characters of three bytes each, 9 in all; the two above take 6.
std::string const kana = "\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98";  // かんじ

}

TEST(EditorInputMethod, ADeadKeyIsOneChangeAndOneUndoStep) {
    Harness h;
    h.focus();
    h.type("a");
    h.take_events();
    InputMethod im{h};
    im.mark("\xC2\xB4");
    EXPECT_EQ(h.e().source, "a\xC2\xB4");
    // The accent is in the source already but no change is reported, so the owner does not see a
    // half-made character. The commit replaces it and gives the one report.
    EXPECT_EQ(h.changes(), 0u);
    im.commit("\xC3\xA9");
    EXPECT_EQ(h.e().source, "a\xC3\xA9");
    EXPECT_EQ(h.changes(), 1u);
    h.key("ctrl-z");
    EXPECT_EQ(h.e().source, "a");
}

TEST(EditorInputMethod, AJapaneseConversionIsOneUndoStepFromBeforeItsFirstKey) {
    Harness h;
    h.focus();
    h.type("x");
    h.key("left");  // close the typing step
    h.key("right");
    InputMethod im{h};
    im.mark("k");
    im.mark("\xE3\x81\x8B");
    im.mark(kana);
    // The range counts UTF-16 units within the marked text, where each of the two characters is
    // one unit. In the source it becomes bytes 1 to 7, after the "x".
    im.mark(kanji, gui::Utf16Range{0, 2});
    EXPECT_EQ(h.e().start, 1u);
    EXPECT_EQ(h.e().end, 1 + kanji.size());
    im.commit(kanji);
    EXPECT_EQ(h.e().source, "x" + kanji);
    h.key("ctrl-z");
    EXPECT_EQ(h.e().source, "x");
}

TEST(EditorInputMethod, AnArrowCommitsTheMarkedTextThenMoves) {
    Harness h;
    h.focus();
    InputMethod im{h};
    im.mark(kana);
    h.key("left");
    EXPECT_EQ(h.e().source, kana);
    EXPECT_FALSE(h.e().marked);
    // The caret stood at byte 9 after the commit and moves back by one character of three bytes,
    // to 6. The move does not split the undo step: one undo empties the text.
    EXPECT_EQ(h.e().head(), kana.size() - 3);
    h.key("ctrl-z");
    EXPECT_EQ(h.e().source, "");
}

TEST(EditorInputMethod, RangesCountUtf16AndClampInsideASurrogatePair) {
    Harness h;
    std::string const emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    h.set_text("a" + emoji + "b");
    h.focus();
    InputMethod im{h};
    // Four units: one for "a", two for the emoji and one for "b", though the source has six bytes.
    EXPECT_EQ(im.handler().text_length(), 4u);
    // Unit 2 falls within the pair and has no byte offset of its own, so the end moves back to the
    // emoji's start at byte 1.
    im.handler().select_range({0, 2});  // ends between the emoji's halves
    h.window->run_until_idle();
    EXPECT_EQ(h.e().start, 0u);
    EXPECT_EQ(h.e().end, 1u);
    auto text = im.handler().text_for_range({1, 3});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->first, emoji);
}

TEST(EditorInputMethod, ControlCharactersAreDroppedAndADisabledEditorTakesNothing) {
    Harness h;
    h.focus();
    InputMethod im{h};
    // The tab is dropped, while a line feed in plain committed text stays. In composed text it
    // goes too, and so it does in the commit that replaces it, which leaves "xy" both times.
    im.commit("a\tb\nc");
    EXPECT_EQ(h.e().source, "ab\nc");
    im.mark("x\ny");  // composed text keeps no line feed
    EXPECT_EQ(h.e().source, "ab\ncxy");
    im.commit("x\ny");
    EXPECT_EQ(h.e().source, "ab\ncxy");
    h.update([](Editor& e, zorv_ui::editor::Cx& cx) { e.set_disabled(true, cx); });
    // Built directly on the editor, so that the refusal is checked in the input itself and does
    // not depend on which handler the window has.
    zorv_ui::editor::EditorInput input(h.editor->downgrade(), h.win());
    input.replace_text_in_range(std::nullopt, "z");
    input.replace_and_mark_text_in_range(std::nullopt, "z", std::nullopt);
    input.paste();
    EXPECT_EQ(h.e().source, "ab\ncxy");
    EXPECT_FALSE(input.accepts_text_input());
    EXPECT_FALSE(input.selected_range(false));
}

TEST(EditorInputMethod, TheCandidateWindowGoesUnderTheMarkedText) {
    Harness h;
    h.set_text("hello");
    h.focus();
    h.select(5, 5);
    InputMethod im{h};
    im.mark("ab");
    auto b = im.handler().bounds_for_range(*im.handler().marked_range());
    ASSERT_TRUE(b);
    EXPECT_GT(b->size.width, 0.f);
    // The editor starts at x = 40 and five characters of 7.8 px stand before the marked text, so
    // it begins at 79.
    EXPECT_NEAR(b->left(), 40 + 5 * 7.8f, 1.f);
}

// The palette's character arrives later through the input method, so the key itself
// leaves the text alone.
TEST(EditorInputMethod, TheCharacterPaletteKeyAsksTheWindowForThePlatformsPalette) {
    Harness h;
    int asked = 0;
    auto palette = h.win().observe_character_palette([&](gui::Window&, gui::App&) { ++asked; });
    h.set_text("hi");
    h.focus();
    h.select(2, 2);
    // The key counts as handled although the text stays the same; what it does is ask the window,
    // once.
    EXPECT_TRUE(h.key("ctrl-."));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(h.e().source, "hi");
    InputMethod im{h};
    im.commit("\xF0\x9F\x98\x80");  // what the palette sends back: 😀
    EXPECT_EQ(h.e().source, "hi\xF0\x9F\x98\x80");
}
