// A long text's first part: parsed alone it gives the whole text's first blocks, with no
// cut inside what runs over blank lines; texts it cannot cut safely give no part.
#include "dump.h"

#include "ui/markdown/parse.h"

#include <gtest/gtest.h>

namespace {

namespace parse = zorv_ui::markdown::parse;
using markdown_test::parsed;

// The piece repeated until the text is 40 KB long, then `tail`.
std::string repeated(std::string_view piece, std::string_view tail = "") {
    // The size is tested before each append, so the text ends at 40 KB or slightly past it. The
    // tail comes on top of that, far beyond where a first part is expected to end.
    std::string out;
    for (int i = 0; out.size() < 40 * 1024; ++i) {
        out += piece;
        // The blank line and the paragraph at the margin close whatever list or quote the piece
        // left open, giving a place to cut. The number makes each repetition's dump differ, so a
        // lost or doubled repetition cannot pass as a prefix.
        out += "\npara " + std::to_string(i) + "\n\n";
    }
    return out + std::string(tail);
}

TEST(MarkdownFirstPart, ParsesIntoTheWholeTextsFirstBlocks) {
    struct Case {
        char const* what;
        std::string text;
    };
    // The last four texts keep their definitions in the tail, so a part holding only the
    // references must still read them as the whole text does. In the very last one the "[ref]:"
    // line is code, defines nothing, and "[a][ref]" has to stay text.
    Case const cases[] = {
        {"headings of one name (their anchors are numbered through the text)", repeated("# Intro\n\ntext\n")},
        {"loose lists whose items stand apart", repeated("- one\n\n- two\n\n  more of two\n\n1. three\n\n2. four\n")},
        {"fences holding blank lines and lines at the margin", repeated("```\ncode\n\nat the margin\n\n- not an item\n```\n")},
        {"tilde fences closed by a longer run", repeated("~~~~\na\n\nb\n~~~~~\n")},
        {"comments and scripts over blank lines", repeated("<!--\n\nhidden\n\n-->\n\n<script>\n\nx\n\n</script>\n")},
        {"quotes, tables and alerts", repeated("> [!NOTE]\n> note\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n> quote\n")},
        {"indented code and tabs", repeated("    code\n\n    more\n\n\tcode\n")},
        {"links to a definition at the end", repeated("[a][ref] and [b]\n", "\n[ref]: https://example.org\n[b]: /b \"B\"\n")},
        {"notes defined at the end", repeated("a note[^n] and[^m]\n", "\n[^m]: M.\n\n[^n]: The note,\n    on two lines.\n")},
        {"a definition inside a list far down", repeated("[a][ref]\n", "\n- item\n\n  [ref]: /in-a-list\n")},
        {"a definition-like line in code far down", repeated("[a][ref]\n", "\n```\n[ref]: /not-one\n```\n")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const part = parse::first_part(c.text);
        // An assertion that ends the test, because the lines below dereference the part.
        ASSERT_TRUE(part);
        EXPECT_GE(part->length, 8u * 1024);
        EXPECT_LT(part->length, c.text.size());
        auto const first = markdown_test::dump(part->blocks);
        auto const whole = parsed(c.text);
        // The dump writes blocks in order, so equal first blocks mean an equal prefix. On failure
        // the end of the part's dump is shown, where a bad cut is likeliest to appear.
        EXPECT_TRUE(whole.starts_with(first)) << first.substr(first.size() > 400 ? first.size() - 400 : 0);
        EXPECT_NE(whole, first);
    }
}

TEST(MarkdownFirstPart, NoPartWhereTheTextCannotBeCut) {
    struct Case {
        char const* what;
        std::string text;
    };
    Case const cases[] = {
        {"short", "# Title\n\ntext\n\nmore\n"},
        {"a fence never closed", "```\n" + repeated("code\n")},
        {"a comment never closed", "<!--\n" + repeated("text\n")},
        {"a loose list all along", [] {
             // Blank lines between items do not end a list, so these 10,240 items of 8 bytes are
             // one top-level block with no boundary to cut at, although the text is twice as long
             // as the others.
             std::string out;
             while (out.size() < 80 * 1024)
                 out += "- item\n\n";
             return out;
         }()},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(parse::first_part(c.text));
    }
}

}
