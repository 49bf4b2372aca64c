// Presentation: golden dumps of presented blocks (kind, containers, text, segments, styles,
// spans, whole and content ranges) for a set of sources, and the raw range of notes and
// cells that hold the caret. Set ZORV_UPDATE_GOLDEN=1 to rewrite the golden file, then
// read the difference before committing it.
#include "dump.h"

#include "ui/editor/markdown/lines.h"
#include "ui/editor/markdown/present.h"

#include "../../fixtures/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace markdown = zorv_ui::editor::markdown;

struct Source {
    char const* name;
    char const* text;
    std::optional<std::size_t> caret = std::nullopt;
};

// Each source shows one rule of the block reader or the inline reader.
Source const sources[] = {
    {"empty", ""},
    {"blank after heading", "# H\n\nx"},
    {"two and four blanks after heading", "# H\n\n\nx\n\n\n\n\ny"},
    {"blank start", "\nx"},
    {"numbers written 1", "1. a\n1. b\n1. c"},
    {"numbers written 3 and 7", "3. a\n7. b"},
    {"bullet between numbers", "1. a\n- b\n1. c"},
    {"2. continues a paragraph", "para\n2. more"},
    {"2. starts an item inside an item", "- 1. a\n  2. b"},
    {"checked task bullet", "- [x] done"},
    {"task box after a number", "1. [x] not a box"},
    {"setext level 2", "Title\n---"},
    {"rule alone", "---"},
    {"spaced hyphens are a rule", "- - -"},
    {"hash alone and hash with a letter", "#\n\n#tag"},
    {"closing hashes", "# word #"},
    {"fence in a quote ends with the quote", "> ```\n> code\nafter"},
    {"unclosed fence", "```py\na\n\nb"},
    {"fence in a list item", "- x\n  ```\n  code\n  ```"},
    {"table", "| a | b |\n| :- | -: |\n| 1 |"},
    {"table with another column count", "| a | b |\n| - |\nx"},
    {"footnotes", "x[^b] y[^A]\n\n[^a]: first\n[^b]: second\n    more"},
    {"footnote without definition", "x[^none]"},
    {"alert", "> [!WARNING]\n> careful\nlazy"},
    {"nested quote and list", "> - a\n>   > b"},
    {"heading text with a number sign", "# # not nested"},
    {"item text with a number", "- 1. x"},
    {"stars around a quoted word by CJK", "中文**「強調」**中文"},
    {"stars with a space inside", "** a **"},
    {"soft break between CJK", "中文\n中文"},
    {"soft break between words", "a\nb"},
    {"hard breaks", "a  \nb\\\nc<br>d"},
    {"backslash before an empty last line", "a\\\n"},
    {"escapes and entities", "\\* &amp; &copy; &#35;"},
    {"code spans", "`a` `` b `` ` `"},
    {"strike", "~~gone~~ ~one~"},
    {"picture paragraph", "![alt *x*](pic.png)\n"},
    {"picture beside a word", "see ![alt](pic.png)"},
    {"autolinks and html", "x <https://x.org> <a@b.co> <span>x</span>"},
    {"html at a line start is text", "<https://x.org>"},
    {"mention chip", "hi [@Ann](mention:u%201)"},
    {"trailing spaces shown", "ab  "},
    {"nested emphasis", "***a** b* _c_"},
    {"link with a title", "[t *e*](/u \"title\")"},
    {"footnote holding the caret", "[^a]: note\n    more\n\nx[^a]", 3},
    {"alert holding the caret", "> [!tip]\n> hint", 12},
    {"cell trailing spaces holding the caret", "| ab   |\n| --- |", 5},
};

std::string all_dumps() {
    std::ostringstream out;
    for (auto const& s : sources) {
        auto const shown = markdown::present_writing(s.text, {}, s.caret);
        out << "## " << s.name << "\n" << editor_test::dump(shown.blocks);
        if (shown.raw)
            out << "raw " << shown.raw->start << ".." << shown.raw->end << "\n";
    }
    return out.str();
}

TEST(EditorPresent, MatchesGoldenDumps) {
    auto const path = zorv_fixtures::folder() + "/ui/editor/presented.txt";
    auto const now = all_dumps();
    if (std::getenv("ZORV_UPDATE_GOLDEN")) {
        std::ofstream(path) << now;
        GTEST_SKIP() << "rewrote " << path;
    }
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(now, golden.str());
}

// Every paragraph of a long document shows its references' numbers, in any letter case,
// and a reference to no definition as written.
TEST(EditorPresent, EveryParagraphShowsItsFootnoteNumbers) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "p" + std::to_string(i) + "[^N" + std::to_string(i) + "]\n\n";
    text += "q[^missing]\n\n";
    for (int i = 300; i-- > 0;)
        text += "[^n" + std::to_string(i) + "]: d\n\n";
    auto const shown = markdown::present_writing(text, {}, std::nullopt);
    ASSERT_GE(shown.blocks.size(), 301u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(shown.blocks[i].text, "p" + std::to_string(i) + std::to_string(i + 1));
    EXPECT_EQ(shown.blocks[300].text, "q[^missing]");
}

// An underline may end in any white space: a no-break or ideographic space after the
// hyphens or equals signs still makes the line above a heading.
TEST(EditorPresent, SetextUnderlinesEndInAnyWhiteSpace) {
    namespace view = zorv_ui::editor::view;
    for (auto const& [text, level] : {std::pair{"Title\n---\u00A0", 2}, std::pair{"Title\n===\u3000 ", 1}}) {
        auto const shown = markdown::present_writing(text);
        ASSERT_EQ(shown.blocks.size(), 1u) << text;
        EXPECT_EQ(shown.blocks[0].kind, view::BlockKind{view::Heading{static_cast<std::uint8_t>(level)}}) << text;
        EXPECT_EQ(shown.blocks[0].text, "Title") << text;
    }
}

// A fence's info string is trimmed of any white space, and a closing fence may be followed
// by any white space.
TEST(EditorPresent, FencesTrimAnyWhiteSpace) {
    namespace view = zorv_ui::editor::view;
    auto const f = markdown::fence("```\u3000rust\u00A0");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->info, "rust");
    auto const shown = markdown::present_writing("```rust\ncode\n```\u00A0\nafter");
    ASSERT_EQ(shown.blocks.size(), 2u);
    EXPECT_EQ(shown.blocks[0].kind, view::BlockKind{view::Code{"rust"}});
    EXPECT_EQ(shown.blocks[1].text, "after");
}

TEST(EditorPresent, NotesHoldingTheCaretShowRaw) {
    std::string const text = "[^a]: note\n\nx[^a]";
    auto const inside = markdown::present_writing(text, {}, 3);
    ASSERT_TRUE(inside.raw);
    EXPECT_EQ(*inside.raw, (zorv_ui::editor::view::Range{0, 10}));
    EXPECT_TRUE(zorv_ui::editor::view::is<zorv_ui::editor::view::Paragraph>(inside.blocks[0].kind));
    auto const outside = markdown::present_writing(text, {}, 14);
    EXPECT_FALSE(outside.raw);
    EXPECT_TRUE(zorv_ui::editor::view::is<zorv_ui::editor::view::Note>(outside.blocks[0].kind));
    std::string const cell = "| ab  |\n|---|";
    auto const spaces = markdown::present_writing(cell, {}, 5);
    EXPECT_EQ(*spaces.raw, (zorv_ui::editor::view::Range{2, 5}));
    EXPECT_EQ(spaces.blocks[0].content, (zorv_ui::editor::view::Range{2, 5}));
    EXPECT_EQ(spaces.blocks[0].text, "ab ");
}

// Numbers kept from the last reading are those a new reading gives: typing that cannot move
// a reference keeps them, and every change that can (a label, a link's text or
// destination, a bare web address, an escape, an open fence or comment, a filled blank
// line, a definition, a reference added or moved) reads anew. The notes define "b" twice,
// "z" without a reference, and no note answers "missing".
TEST(EditorPresent, KeptFootnoteNumbersMatchANewReading) {
    std::string const notes = "\n\n[^a]: A\n[^b]: B\n[^b]: again\n[^z]: unused\n";
    struct Case {
        char const* name;
        std::string before;
        std::string after;
        bool kept;
    };
    Case const cases[] = {
        {"a letter in running text", "Alpha[^b] beta[^a] gamma[^missing]" + notes, "Alpxha[^b] beta[^a] gamma[^missing]" + notes, true},
        {"a letter taken out", "Alpha[^b] beta[^a]\nand more" + notes, "Alpha[^b] bta[^a]\nand more" + notes, true},
        {"a space between words", "Alpha[^b] beta[^a]" + notes, "Alpha[^b] be ta[^a]" + notes, true},
        {"a letter in a list item", "- item[^b] and[^a]" + notes, "- itxem[^b] and[^a]" + notes, true},
        {"a letter in a quoted task", "> - [ ] task[^b] and[^a]" + notes, "> - [ ] tasks[^b] and[^a]" + notes, true},
        {"a letter in indented code", "p\n\n    code[^a]\n\nq[^b]" + notes, "p\n\n    codes[^a]\n\nq[^b]" + notes, true},
        {"a comma and a word in another script", "Alpha[^b] beta[^a]" + notes, "Alpha[^b] beta, \xC3\xA9t\xC3\xA9[^a]" + notes, true},
        {"a period making a bare web address", "z wwwex.com/[^a] y[^b]" + notes, "z www.ex.com/[^a] y[^b]" + notes, false},
        {"a word in another paragraph", "one two\n\nx[^b] y[^a]" + notes, "one three two\n\nx[^b] y[^a]" + notes, true},
        {"a letter in a label", "x[^a] y[^b]" + notes, "x[^ab] y[^b]" + notes, false},
        {"a letter out before a destination", "y[^b] z[^a]q(u)" + notes, "y[^b] z[^a](u)" + notes, false},
        {"a space in a destination", "y[^a](uv) z[^b]" + notes, "y[^a](u v) z[^b]" + notes, false},
        {"a bare web address", "z ww.ex.com/[^a] y[^b]" + notes, "z www.ex.com/[^a] y[^b]" + notes, false},
        {"an escape", "q\\x[^a] y[^b]" + notes, "q\\[^a] y[^b]" + notes, false},
        {"a fence left open", "t[^b]\n\n```\n[^a]\n```\n\nu[^a]" + notes, "t[^b]\n\n```\n[^a]\n```x\n\nu[^a]" + notes, false},
        {"a comment left open", "<!--\nc\nd -->\n\ne[^a] f[^b]" + notes, "<!--\nc\nd --x>\n\ne[^a] f[^b]" + notes, false},
        {"a blank line filled", "p\n\n    [^a]\n\nq[^b]" + notes, "p\nx\n    [^a]\n\nq[^b]" + notes, false},
        {"a definition renamed", "x[^a] y[^b]\n\n[^a]: A\n[^b]: B\n", "x[^a] y[^b]\n\n[^ax]: A\n[^b]: B\n", false},
        {"a reference added", "x[^a] y" + notes, "x[^a] y[^b]" + notes, false},
        {"references swapped", "x[^a] y[^b]" + notes, "x[^b] y[^a]" + notes, false},
    };
    for (auto const& c : cases) {
        markdown::FootnoteMemo memo;
        markdown::footnote_numbers(c.before, memo);
        auto const kept = markdown::footnote_numbers(c.after, memo);
        auto const anew = markdown::footnote_numbers(c.after);
        EXPECT_EQ(kept, anew) << c.name;
        EXPECT_EQ(markdown::same_footnote_numbering(c.before, c.after), c.kept) << c.name;
        if (!c.kept) {
            EXPECT_NE(markdown::footnote_numbers(c.before), anew) << c.name << " moves no number";
        }
    }
}

}
