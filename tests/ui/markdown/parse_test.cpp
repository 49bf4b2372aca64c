// The Markdown model: a table of inputs to the compact dump of their blocks and runs.
#include "dump.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using markdown_test::parsed;

struct Case {
    char const* markdown;
    char const* blocks;
};

constexpr Case block_cases[] = {
    // pictures: alone a picture block, with other text a paragraph
    {"![logo](a.png)", "PICTURE 'logo' a.png\n"},
    {"See ![logo](a.png)", "P 'See logo'\n"},
    {"![a](1.png) ![b](2.png)", "P 'a b'\n"},
    {"[![logo](a.png)](https://x.org)", "PICTURE 'logo' a.png\n"},
    {"[see ![logo](a.png)](https://x.org)", "P 'see '@https://x.org 'logo'\n"},
    // anchors: unique per document, letters kept in full lower case
    {"# Intro\n# Intro", "H1#intro 'Intro'\nH1#intro-1 'Intro'\n"},
    {"# Hello, World!", "H1#hello-world 'Hello, World!'\n"},
    {"# Größe Ärger", "H1#größe-ärger 'Größe Ärger'\n"},
    {"# :tada:\n# :tada:", "H1# '🎉'\nH1#-1 '🎉'\n"},
    {"# Setup\n# Setup\n# Setup 1", "H1#setup 'Setup'\nH1#setup-1 'Setup'\nH1#setup-1-1 'Setup 1'\n"},
    {"#  \n# <!-- c -->", ""},
    {"## snake_case-name 2", "H2#snake_case-name-2 'snake_case-name 2'\n"},
    // soft and hard breaks
    {"line one\nline two", "P 'line one line two'\n"},
    {"日本\n語", "P '日本語'\n"},
    {"日本\nabc", "P '日本 abc'\n"},
    {"a  \nb", "P 'a\\nb'\n"},
    {"`x`  \nb", "P 'x'` '\\nb'\n"},
    // the inline HTML subset
    {"H<sub>2</sub>O", "P 'H' '2', 'O'\n"},
    {"<sup class=x>2</sup>", "P '<sup class=x>2'\n"},
    {"x<SUP>2</SUP>", "P 'x' '2'^\n"},
    {"<ins>u</ins>", "P 'u'u\n"},
    {"a<br/>b<br />c", "P 'a\\nb\\nc'\n"},
    {"a <!-- note --> b", "P 'a  b'\n"},
    {"a <!-- c --> b <!-- open", "P 'a  b <!-- open'\n"},  // an inline comment must close
    {"<!-- open\nmore", ""},
    {"<div>x</div>", "P '<div>x</div>'\n"},
    {"<a id='Top'></a>Intro", "ANCHOR top\nP 'Intro'\n"},
    {"a </a> <a href='x'>b", "P 'a </a> <a href='x'>b'\n"},
    {"<a name=\"x\" id=\"y\">", "ANCHOR x\n"},
    {"<a id='open>x", "P '<a id='open>x'\n"},
    {"*a<sup>b*c</sup>", "P 'a'/ 'b'/^ 'c'^\n"},  // marks come from the depths when the run is made
    // chips and links
    {"[p](page:home)", "P 'p'&page:home\n"},
    {"[](page:home)", ""},
    {"[Ann](mention:ann) [Ann](mention:ann)", "P 'Ann'&mention:ann ' ' 'Ann'&mention:ann\n"},
    {"[site](https://x.org/a)", "P 'site'@https://x.org/a\n"},
    {"[rel](docs/a.md)", "P 'rel'@docs/a.md\n"},
    // task lists, ordered starts
    {"- [x] done\n- [ ] open", "UL [xo]\n  item\n    P 'done'\n  item\n    P 'open'\n"},
    {"- a\n- b", "UL\n  item\n    P 'a'\n  item\n    P 'b'\n"},
    {"- [x] a\n- b", "UL [x-]\n  item\n    P 'a'\n  item\n    P 'b'\n"},
    {"3. c\n4. d", "OL3\n  item\n    P 'c'\n  item\n    P 'd'\n"},
    {"- a\n  - b", "UL\n  item\n    P 'a'\n    UL\n      item\n        P 'b'\n"},
    // the five alerts, and quotes that are not alerts
    {"> [!NOTE]\n> n", "ALERT note\n  P 'n'\n"},
    {"> [!TIP]\n> t", "ALERT tip\n  P 't'\n"},
    {"> [!IMPORTANT]\n> i", "ALERT important\n  P 'i'\n"},
    {"> [!WARNING]\n> Careful", "ALERT warning\n  P 'Careful'\n"},
    {"> [!CAUTION]\n>\n> c", "ALERT caution\n  P 'c'\n"},
    {"> [!NOTE] inline", "QUOTE\n  P '[!NOTE] inline'\n"},
    {"> [!note]\n> n", "QUOTE\n  P '[!note] n'\n"},
    {"> plain", "QUOTE\n  P 'plain'\n"},
    // tables: alignments, empty cells, short rows
    {"| a | b | c | d |\n|:--|:-:|--:|---|\n| 1 | | 3 |",
     "TABLE lcr-\n  head | 'a' | 'b' | 'c' | 'd'\n  row | '1' |  | '3' | \n"},
    {"| a |\n|---|", "TABLE -\n  head | 'a'\n"},
    {"| **b** x `c` |\n|---|\n| www.x.org |", "TABLE -\n  head | 'b'* ' x ' 'c'`\n  row | 'www.x.org'@http://www.x.org\n"},
    // fences
    {"```ts title\ncode\n```", "CODE(ts) 'code'\n"},
    {"```\nopen\n", "CODE() 'open'\n"},
    {"    indented\n", "CODE() 'indented'\n"},
    {"```\n\n```", "CODE() ''\n"},
    {"```js\n\ta\n\n```", "CODE(js) '\\ta\\n'\n"},
    // other blocks
    {"a\n\n---\n\nb", "P 'a'\nRULE\nP 'b'\n"},
    {"", ""},
    {"   \n\n", ""},
    {"<!-- only -->", ""},
    {"~~gone~~ *e* **s** `c`", "P 'gone'~ ' ' 'e'/ ' ' 's'* ' ' 'c'`\n"},
};

TEST(MarkdownParse, BlocksAndRuns) {
    for (auto const& c : block_cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(parsed(c.markdown), c.blocks);
    }
}

constexpr Case note_cases[] = {
    // numbered by first reference, gathered last, each ending in " ↩"
    {"Text[^a] and[^b] and[^A].\n\n[^a]: First\n[^b]: Second\n",
     "P 'Text' '1'^#1 ' and' '2'^#2 ' and' '1'^#1 '.'\n"
     "NOTES\n  note 1\n    P 'First ' '↩'<1\n  note 2\n    P 'Second ' '↩'<2\n"},
    // an undefined label gets a note holding only the back link; an unused one is absent
    {"x[^gone] y\n\n[^unused]: never\n", "P 'x' '1'^#1 ' y'\nNOTES\n  note 1\n    P '↩'<1\n"},
    // a definition whose body ends in a list gets a paragraph of its own for the back link
    {"r[^l]\n\n[^l]: - one\n", "P 'r' '1'^#1\nNOTES\n  note 1\n    UL\n      item\n        P 'one'\n    P '↩'<1\n"},
    // the first definition of a label wins
    {"r[^d]\n\n[^d]: first\n\n[^d]: second\n", "P 'r' '1'^#1\nNOTES\n  note 1\n    P 'first ' '↩'<1\n"},
    // references count where they stand, inside definitions too: the definition in the middle
    // of the text is read before the later paragraph
    {"a[^x]\n\n[^x]: see[^y]\n\nb[^z]\n\n[^z]: zed\n\n[^y]: why\n",
     "P 'a' '1'^#1\nP 'b' '3'^#3\n"
     "NOTES\n  note 1\n    P 'see' '2'^#2 ' ' '↩'<1\n  note 2\n    P 'why ' '↩'<2\n  note 3\n    P 'zed ' '↩'<3\n"},
    // marks of the reference come from the open marks
    {"**s[^a]**\n\n[^a]: n\n", "P 's'* '1'*^#1\nNOTES\n  note 1\n    P 'n ' '↩'<1\n"},
    // an escaped bracket or caret is text, whether the label is defined or not
    {"a \\[^1] b", "P 'a [^1] b'\n"},
    {"a \\[^1] b\n\n[^1]: n\n", "P 'a [^1] b'\n"},
    {"a [^1\\] b", "P 'a [^1] b'\n"},
    {"a [^1] b \\[^1]\n\n[^1]: n\n", "P 'a ' '1'^#1 ' b [^1]'\nNOTES\n  note 1\n    P 'n ' '↩'<1\n"},
};

TEST(MarkdownParse, FootnotesAreNumberedByFirstReferenceAndGatheredLast) {
    for (auto const& c : note_cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(parsed(c.markdown), c.blocks);
    }
    // An escaped caret: the parser's text for it differs from the source ("a [^1]] b"),
    // and is still no reference.
    EXPECT_EQ(parsed("a [\\^1] b").find("^#"), std::string::npos);
}

// Containers deeper than the model keeps are read as text of the deepest one kept, so that
// no reader of the model walks without end; the text itself is never lost.
TEST(MarkdownParse, DeepNestingIsCutAndKeepsItsText) {
    namespace md = zorv_ui::markdown::parse;
    auto depth_of = [](md::Blocks const& blocks) {
        std::size_t deepest = 0;
        std::vector<std::pair<md::Blocks const*, std::size_t>> todo{{&blocks, 1}};
        while (!todo.empty()) {
            auto [list, depth] = todo.back();
            todo.pop_back();
            deepest = std::max(deepest, depth);
            for (auto const& b : *list) {
                if (auto const* q = std::get_if<md::Quote>(&b.value))
                    todo.push_back({&q->blocks, depth + 1});
                else if (auto const* l = std::get_if<md::List>(&b.value))
                    for (auto const& item : l->items)
                        todo.push_back({&item, depth + 1});
            }
        }
        return deepest;
    };
    for (std::string_view unit : {">", "- ", "> 1. "}) {
        SCOPED_TRACE(unit);
        std::string text;
        for (int i = 0; i < 1'000'000; ++i)
            text += unit;
        text += "deep text\n";
        auto const blocks = md::parse(text);
        EXPECT_LE(depth_of(blocks), 130u);
        EXPECT_GE(depth_of(blocks), 64u);
        EXPECT_NE(markdown_test::dump(blocks).find("'deep text'"), std::string::npos);
    }
    // A shallow text keeps every level.
    EXPECT_EQ(parsed("> > > a\n> > b\n\nc"), "QUOTE\n  QUOTE\n    QUOTE\n      P 'a b'\nP 'c'\n");
}

TEST(MarkdownParse, AnchorAtTheEndIsPlacedLast) {
    EXPECT_EQ(parsed("p\n\n<a id=end></a>"), "P 'p'\nANCHOR end\n");
}

constexpr Case finishing_cases[] = {
    // "**" pairs the parser leaves beside CJK punctuation
    {"これは**「重要」**です", "P 'これは' '「重要」'* 'です'\n"},
    {"** a**", "P '** a**'\n"},
    {"**a **", "P '**a **'\n"},
    {"a **** b", "P 'a **** b'\n"},
    {"`**a**`", "P '**a**'`\n"},
    // pairs are found inside one run only: here the parser takes "**y**" first
    {"x**「a」**y**「b」**", "P 'x**「a」' 'y'* '「b」**'\n"},
    // addresses and their trimming
    {"see https://x.org/a_(b).", "P 'see ' 'https://x.org/a_(b)'@https://x.org/a_(b) '.'\n"},
    {"(https://x.org/a)", "P '(' 'https://x.org/a'@https://x.org/a ')'\n"},
    {"www.x.org", "P 'www.x.org'@http://www.x.org\n"},
    {"http://localhost/x", "P 'http://localhost/x'\n"},
    {"https://a.b_c.d/", "P 'https://a.b_c.d/'\n"},
    {"https://a_b.c.d/", "P 'https://a_b.c.d/'@https://a_b.c.d/\n"},
    {"xhttp://x.org", "P 'xhttp://x.org'\n"},
    {"見https://x.org", "P '見' 'https://x.org'@https://x.org\n"},
    {"https://x.org/?", "P 'https://x.org/'@https://x.org/ '?'\n"},
    {"https://x.org/a&amp;amp;", "P 'https://x.org/a'@https://x.org/a '&amp;'\n"},  // the text holds "&amp;"
    {"https://x.org/a&;", "P 'https://x.org/a&;'@https://x.org/a&;\n"},
    {"HTTPS://X.org", "P 'HTTPS://X.org'@HTTPS://X.org\n"},
    {"https://", "P 'https://'\n"},
    {"write to ann@x.org.", "P 'write to ' 'ann@x.org'@mailto:ann@x.org '.'\n"},
    {"a@b", "P 'a@b'\n"},
    {"a@b.c_", "P 'a@b.c_'\n"},
    {"https://x.org/u@y.org", "P 'https://x.org/u@y.org'@https://x.org/u@y.org\n"},
    // linked runs get emoji only; notes and code get neither
    {"[go :tada: www.x.org](https://y.org)", "P 'go 🎉 www.x.org'@https://y.org\n"},
    {"`:tada: www.x.org`", "P ':tada: www.x.org'`\n"},
    // shortcodes
    {":tada:", "P '🎉'\n"},
    {":Tada:", "P ':Tada:'\n"},
    {":+1: :-1:", "P '👍 👎'\n"},
    {":not_a_code:", "P ':not_a_code:'\n"},
    {"c:q:tada:", "P 'c:q🎉'\n"},
    {":a::b:", "P '🅰️🅱️'\n"},
    {":tada", "P ':tada'\n"},
};

TEST(MarkdownParse, FinishingPassMakesStrongLinksAndEmoji) {
    for (auto const& c : finishing_cases) {
        SCOPED_TRACE(c.markdown);
        EXPECT_EQ(parsed(c.markdown), c.blocks);
    }
}

}
