// Editing operations as tables of cases: a marked source, the operation, the marked result.
#include "marks.h"

#include "ui/editor/edits/blocks.h"
#include "ui/editor/edits/text.h"
#include "ui/editor/markdown/present.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace edits = zorv_ui::editor::edits;
namespace markdown = zorv_ui::editor::markdown;
using editor_test::mark;
using editor_test::unmark;

using Op = std::function<edits::Edited(edits::Doc const&, std::size_t, std::size_t)>;

// One row of a test: `before` and `after` use the caret and selection marks of marks.h, so a row
// checks the new text and the new selection together.
struct Case {
    char const* name;
    char const* before;
    Op op;
    char const* after;
};

// The text is captured by value because the returned operation runs long after this call's
// parameter is gone.
Op typing(std::string s) {
    return [s](auto const& d, auto a, auto b) { return edits::insert(d, a, b, s); };
}
Op toggling(edits::Mark m) {
    return [m](auto const& d, auto a, auto b) { return edits::toggle(d, a, b, m); };
}
Op pasting(std::string s) {
    return [s](auto const& d, auto a, auto b) { return edits::paste(d, a, b, s); };
}
Op const erase = [](auto const& d, auto a, auto b) { return edits::delete_range(d, a, b); };
Op const backspace = [](auto const& d, auto a, auto b) { return edits::backspace(d, a, b); };
Op const forward = [](auto const& d, auto a, auto b) { return edits::delete_forward(d, a, b); };
Op const enter = [](auto const& d, auto a, auto b) { return edits::split(d, a, b); };
Op const shift_enter = [](auto const& d, auto a, auto b) { return edits::line_break(d, a, b); };
Op tab(bool outdent) {
    return [outdent](auto const& d, auto a, auto b) {
        auto r = edits::shift(d, a, b, outdent);
        return r ? *r : edits::Edited{"(nothing)", 9, 9};
    };
}

// Takes each row from marks to text, blocks, operation and back to marks. A mismatch is reported
// under the row's name and the remaining rows still run.
void run(std::vector<Case> const& cases) {
    for (auto const& c : cases) {
        auto const m = unmark(c.before);
        // The blocks must be built from the same unmarked text that goes into the Doc, as the
        // operation reads the two together. The selection's end is passed along as the caret for
        // the presentation.
        auto const shown = markdown::present_writing(m.text, {}, m.end);
        edits::Doc const doc{m.text, shown.blocks};
        auto const result = c.op(doc, m.start, m.end);
        EXPECT_EQ(mark(result), c.after) << c.name;
    }
}

// A deletion removes what the reader sees and keeps or drops the markup as needed. Cells are
// emptied but the bars and the delimiter row stay, so the table keeps its shape, and the "r" left
// of the paragraph is not drawn into it. Strong markers stay while a letter is left between them
// and go with the last one. Once a selection crosses a fence, the code block dissolves and its
// remaining text joins the paragraph.
TEST(EditorTextEdits, DeleteKeepsStructure) {
    run({
        {"table cells to a paragraph", "| a⟦b | cd |\n| --- | --- |\n| ef | gh |\n\npa⟧r", erase,
         "| a‸ |  |\n| --- | --- |\n|  |  |\n\nr"},
        {"whole table", "x\n\n⟦| a | b |\n| --- | --- |⟧\n\ny", erase, "x\n\n‸\n\ny"},
        {"first letters of strong", "**⟦ab⟧cd**", erase, "**‸cd**"},
        {"all letters of strong", "x **⟦abcd⟧** y", erase, "x ‸ y"},
        {"code to after the closing fence", "```js\na⟦b\n```\nc⟧d", erase, "a‸d"},
        {"opening fence into the code", "⟦```js\na⟧b\n```", erase, "‸b"},
        {"an empty range changes nothing", "ab‸c", erase, "ab‸c"},
    });
}

// A shortcut fires only when a single character is typed, so two spaces at once stay plain text.
// The third star after "**" makes a rule and opens a paragraph below it for the caret. The third
// dash under "para" is left as typed, because "para\n---" is a heading with an underline and not a
// rule.
TEST(EditorTextEdits, TypingShortcuts) {
    run({
        {"brackets at a line start", "[]‸", typing(" "), "- [ ] ‸"},
        {"checked brackets form", "[ ]‸", typing(" "), "- [ ] ‸"},
        {"inside a quote", "> []‸", typing(" "), "> - [ ] ‸"},
        {"bullet and brackets", "- []‸", typing(" "), "- [ ] ‸"},
        {"third star makes a rule", "**‸", typing("*"), "***\n\n‸"},
        {"third dash under a paragraph", "para\n--‸", typing("-"), "para\n---‸"},
        {"two characters are no shortcut", "[]‸", typing("  "), "[]  ‸"},
        {"typing over a selection", "a⟦bc⟧d", typing("x"), "ax‸d"},
    });
}

// One press removes one visible unit. "e" and the two bytes of its combining accent go together, a
// page chip goes whole, and a link whose only letter is deleted loses its brackets and address
// too. At the start of a block, backspace strips the block's form first: the "## ", the underline,
// the quote or the bullet. After a table it moves the caret into the last cell, and delete before
// a code block changes nothing, since a paragraph cannot merge into a fence.
TEST(EditorTextEdits, BackspaceAndDelete) {
    run({
        {"a grapheme", "ae\xCC\x81‸", backspace, "a‸"},
        {"after a chip", "x [Home](page:Home)‸", backspace, "x ‸"},
        {"one-letter link", "[a](u)‸ z", backspace, "‸ z"},
        {"delete joins the next paragraph", "a‸\nb", forward, "a‸b"},
        {"delete removes a rule", "a‸\n\n---", forward, "a‸"},
        {"delete before code does nothing", "a‸\n\n```\nx\n```", forward, "a‸\n\n```\nx\n```"},
        // The deletion also took the bracket before the caret: the caret comes back with it.
        {"delete the only letter of a link", "[‸a](u)", forward, "‸"},
        {"backspace at a heading's text", "## ‸Title", backspace, "‸Title"},
        {"backspace under a setext heading", "‸Title\n---", backspace, "‸Title"},
        {"backspace in a quote of two lines", "> ‸a\n> b", backspace, "‸a\nb"},
        {"backspace after a quoted heading", "> # H\n> ‸a", backspace, "> # H\n\n‸a"},
        {"backspace on the first item", "- ‸one\n- two", backspace, "‸one\n\n- two"},
        {"backspace after a rule", "---\n‸a", backspace, "‸a"},
        {"backspace after a table", "| a |\n| --- |\n\n‸", backspace, "| a‸ |\n| --- |"},
    });
}

// A caret inside a word toggles the whole word, and its offset moves with the markers: two stars
// in front shift it by two. A caret between spaces has no word and changes nothing. Over several
// blocks each paragraph gets its own pair of markers, as inline markup cannot span blocks, and
// fenced code is skipped. Taking emphasis from three stars removes one on each side and leaves
// strong.
TEST(EditorTextEdits, Toggles) {
    run({
        {"caret in a word", "say he‸llo now", toggling(edits::Mark::Strong), "say **he‸llo** now"},
        {"again unwraps", "say **he‸llo** now", toggling(edits::Mark::Strong), "say he‸llo now"},
        {"emphasis inside three stars", "***wo‸rd***", toggling(edits::Mark::Emphasis), "**wo‸rd**"},
        {"across blocks, code left alone", "a⟦b\n\n```\ncode\n```\n\nc⟧d", toggling(edits::Mark::Code),
         "a`⟦b`\n\n```\ncode\n```\n\n`c⟧`d"},
        {"whitespace caret", "a ‸ b", toggling(edits::Mark::Strong), "a ‸ b"},
    });
}

// An address becomes a link only when text is selected and the clipboard holds nothing but the
// address; a space in it makes it plain text. Pasted plain lines become paragraphs of their own,
// because a single newline would run them together, while list lines and hard breaks keep theirs.
// A table needs blank lines around it to be read as one, so it splits "abcd" and drops its own
// last newline.
TEST(EditorTextEdits, Paste) {
    run({
        {"address over a word", "see ⟦here⟧", pasting("https://x.org"), "see [here](https://x.org)‸"},
        {"address over a word before more", "see ⟦here⟧ and there", pasting("https://x.org"), "see [here](https://x.org)‸ and there"},
        // An unbalanced parenthesis would cut the address short.
        {"address with a lone parenthesis", "⟦w⟧", pasting("https://x.org/a)b"), "[w](https://x.org/a\\)b)‸"},
        {"address without selection", "‸", pasting("https://x.org"), "https://x.org‸"},
        {"address with a space", "⟦w⟧", pasting("https://x.org a"), "https://x.org a‸"},
        {"two plain lines", "‸", pasting("one\r\ntwo"), "one\n\ntwo‸"},
        {"hard break kept", "‸", pasting("one\\\ntwo"), "one\\\ntwo‸"},
        {"list lines kept", "‸", pasting("- a\n- b"), "- a\n- b‸"},
        {"table set apart", "ab‸cd", pasting("| a |\n| - |\n"), "ab\n\n| a |\n| - |‸\n\ncd"},
    });
}

// Enter continues the block it is in: the next number with the same delimiter, or a new task box
// that starts unticked. On an empty item or quote line it steps out one level instead. A backslash
// keeps typed backticks as text until Enter turns the line into a fence and adds the closing one,
// unless a space follows in the info text. An empty last line leaves the code block, but not when
// it is the only line. Before a heading's text a paragraph is added above, and the caret stays
// with the heading.
TEST(EditorBlockEdits, Enter) {
    run({
        {"next number", "1. one‸", enter, "1. one\n2. ‸"},
        {"parenthesis kept", "7) one‸", enter, "7) one\n8) ‸"},
        {"checked task", "- [x] done‸", enter, "- [x] done\n- [ ] ‸"},
        {"at the item's start", "- ‸text", enter, "- \n- ‸text"},
        {"empty item after another", "- a\n- ‸", enter, "- a\n\n‸"},
        {"empty nested item outdents", "- a\n  - ‸", enter, "- a\n- ‸"},
        {"empty line in a two-level quote", "> > a\n> >\n> > ‸", enter, "> > a\n> >\n> ‸"},
        {"escaped fence opens code", "\\```js‸", enter, "```js\n‸\n```"},
        {"fence text with a space", "\\```js x‸", enter, "\\```js x\n\n‸"},
        {"empty last code line", "```\na\n‸\n```", enter, "```\na\n```\n\n‸"},
        {"only code line adds one", "```\n‸\n```", enter, "```\n\n‸\n```"},
        {"heading start", "# ‸Head", enter, "\n\n# ‸Head"},
        {"paragraph split", "ab‸cd", enter, "ab\n\n‸cd"},
        {"at a soft break", "ab\n‸cd", enter, "ab\n\n‸cd"},
        {"shift-enter in an item", "- ab‸", shift_enter, "- ab\\\n  ‸"},
    });
}

// An item can nest only under one before it, so the first item stays put. The indent is the width
// of the marker above: three spaces under "1. ", two under "- ". Children move along with their
// item. List items that cannot move come back unchanged, whereas a plain paragraph gives no
// result.
TEST(EditorBlockEdits, Tab) {
    run({
        {"first item stays", "- ‸a\n- b", tab(false), "- ‸a\n- b"},
        {"second item, one digit", "1. a\n2. ‸b", tab(false), "1. a\n   2. ‸b"},
        {"top-level outdent", "- ‸a", tab(true), "- ‸a"},
        {"nested item with its child", "- a\n- ‸b\n  - c", tab(false), "- a\n  - ‸b\n    - c"},
        {"code block tab", "```\na‸b\n```", tab(false), "```\na  ‸b\n```"},
        {"plain paragraph", "‸a", tab(false), "(nothing)‸"},
    });
}

}
