// The inline reader's structure (nesting, link targets, code and text) against
// cmark-gfm's XML of the same generated paragraphs, and footnote numbers against its HTML.
#include "ui/editor/inlines/reader.h"
#include "ui/editor/markdown/present.h"

#include "fixtures/cmark_oracle.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

namespace inlines = zorv_ui::editor::inlines;
using inlines::EventKind;
using zorv_fixtures::cmark::attribute;
using zorv_fixtures::cmark::xml_text;

// One structure line per top-level paragraph of cmark-gfm's XML.
std::vector<std::string> xml_structures(std::string const& xml) {
    // Reads the XML line by line, relying on one element per line and on indentation for depth.
    // The result uses the same notation as structure(), so the two can be compared as plain
    // strings.
    std::vector<std::string> out;
    std::istringstream lines(xml);
    std::string line;
    std::string text;
    std::string current;
    bool in_paragraph = false;
    // Neighbouring text nodes are gathered and written as one quoted run. Where either parser
    // happens to split its text therefore makes no difference.
    auto flush = [&] {
        if (!text.empty())
            current += "'" + text + "'";
        text.clear();
    };
    while (std::getline(lines, line)) {
        // Exactly two spaces mark a direct child of the document. Paragraphs nested deeper, such
        // as the one in the footnote definition, don't match and add no entry.
        if (line == "  <paragraph>") {
            in_paragraph = true;
            current.clear();
            continue;
        }
        if (line == "  </paragraph>") {
            flush();
            out.push_back(current);
            in_paragraph = false;
            continue;
        }
        if (!in_paragraph)
            continue;
        auto const t = line.substr(line.find_first_not_of(' '));
        auto content = [&](std::string const& tag) {
            // The 3 stands for "</" and ">" of the closing tag. For <code>ab</code>, a is 6 and
            // the length is 15 - 6 - 4 - 3 = 2.
            auto const a = t.find('>') + 1;
            return xml_text(t.substr(a, t.size() - a - tag.size() - 3));
        };
        if (t.starts_with("<text")) {
            text += content("text");
            continue;
        }
        flush();
        // A link or image without content is a single element ending in "/>" with no closing line
        // to come, so its bracket is closed here. The unknown element is taken as a footnote
        // reference. Other opening tags keep their name, as "emph(", which is why structure()
        // spells its names the same way.
        if (t.starts_with("<code"))
            current += "code'" + content("code") + "'";
        else if (t.starts_with("<html_inline"))
            current += "html'" + content("html_inline") + "'";
        else if (t == "<softbreak />")
            current += "soft";
        else if (t == "<linebreak />")
            current += "br";
        else if (t == "<<unknown> />")
            current += "fn";
        else if (t.starts_with("<link"))
            current += "link[" + attribute(t, "destination") + "](" + (t.ends_with("/>") ? ")" : "");
        else if (t.starts_with("<image"))
            current += "img[" + attribute(t, "destination") + "](" + (t.ends_with("/>") ? ")" : "");
        else if (t.starts_with("</"))
            current += ")";
        else
            current += t.substr(1, t.size() - 2) + "(";
    }
    return out;
}

// Writes the reader's events in the notation of xml_structures(). Kinds without a case of their
// own end up as ")", so a new kind that isn't an end needs its own case.
std::string structure(std::vector<inlines::Event> const& events) {
    std::string out;
    std::string text;
    auto flush = [&] {
        if (!text.empty())
            out += "'" + text + "'";
        text.clear();
    };
    for (auto const& e : events) {
        if (e.kind == EventKind::Text) {
            text += e.text;
            continue;
        }
        flush();
        switch (e.kind) {
        case EventKind::Code: out += "code'" + e.text + "'"; break;
        case EventKind::Html: out += "html'" + e.text + "'"; break;
        case EventKind::SoftBreak: out += "soft"; break;
        case EventKind::HardBreak: out += "br"; break;
        case EventKind::FootnoteReference: out += "fn"; break;
        case EventKind::EmphasisStart: out += "emph("; break;
        case EventKind::StrongStart: out += "strong("; break;
        case EventKind::StrikeStart: out += "strikethrough("; break;
        case EventKind::LinkStart: out += "link[" + e.target + "]("; break;
        case EventKind::PictureStart: out += "img[" + e.target + "]("; break;
        default: out += ")";
        }
    }
    // Text at the end has no later event to flush it.
    flush();
    return out;
}

std::vector<std::string> generated(std::size_t count) {
    // The blank is listed twice and so is picked twice as often. Both tokens with a line break put
    // "x" after it, so no later line can start with a marker that opens another block.
    static char const* const tokens[] = {"a", "b", " ", " ", "*", "**", "_", "__", "~", "~~", "`", "``", "[", "]", "](u)",
                                         "](<v w> \"t\")", "![", "\\", "\\*", "&amp;", "&#42;", "<b>", "</b>", "<http://x.y>",
                                         "(", ")", "!", "[^n]", "中", ".", "  \nx", "\nx", "<a@b.co>", "&nope;"};
    // The fixed seed gives the same paragraphs on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(tokens) - 1);
    std::uniform_int_distribution<int> length(1, 14);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        // The leading "x " keeps a first token such as "*" from starting a list instead of inline
        // text.
        std::string p = "x ";
        for (int n = length(random); n > 0; --n)
            p += tokens[pick(random)];
        out.push_back(p);
    }
    return out;
}

TEST(EditorCmarkOracle, InlineStructureMatchesCmarkGfm) {
    auto const paragraphs = generated(1000);
    std::string document;
    for (auto const& p : paragraphs)
        document += p + "\n\n";
    // Without a definition "[^n]" would be plain text to cmark-gfm; the reader is told of the same
    // label through {"n"} below.
    document += "[^n]: note\n";
    auto const xml = zorv_fixtures::cmark::output(document, "-t xml -e strikethrough -e footnotes", "editor-inlines.md");
    auto const theirs = xml_structures(xml);
    // Results are paired by index, so a differing count has to stop the test before theirs[i] is
    // read.
    ASSERT_EQ(theirs.size(), paragraphs.size()) << "cmark-gfm reads every paragraph";
    std::size_t failures = 0;
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        auto const text = paragraphs[i];
        // With its strikethrough extension cmark-gfm lets no "*" or "_" run open right
        // before a tilde; CommonMark's flanking rules (which the reader follows) do.
        if (text.find("*~") != std::string::npos || text.find("_~") != std::string::npos) {
            ++skipped;
            continue;
        }
        // cmark-gfm strips the spaces at a paragraph's end before it reads the inlines. The reader
        // is given the bare text, so they are removed here.
        auto trimmed = text;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        auto const ours = structure(inlines::read(trimmed, {"n"}));
        // Every mismatch is counted, but only the first ten are printed.
        if (ours != theirs[i] && ++failures <= 10)
            ADD_FAILURE() << text << "\ncmark-gfm " << theirs[i] << "\nours      " << ours;
    }
    EXPECT_EQ(failures, 0u);
    // Keeps the exception from hollowing out the test: fewer than 100 of the 1000 paragraphs may
    // be skipped.
    EXPECT_LT(skipped, paragraphs.size() / 10);
}

// Our numbers for every reference cmark-gfm's HTML numbers, as <a href="#fn-label" ...>number</a>;
// gives how many references it numbered.
std::size_t expect_cmark_numbers(std::string const& source, zorv_ui::editor::inlines::FootnoteNumbers const& numbers) {
    auto const html = zorv_fixtures::cmark::output(source, "-e footnotes", "editor-notes.md");
    std::size_t found = 0;
    // The searched text is 10 characters long, hence p + 10 for the label's start. Links back from
    // a note go to "#fnref-" and don't match.
    for (std::size_t p = 0; (p = html.find("href=\"#fn-", p)) != std::string::npos; ++p) {
        auto const label_end = html.find('"', p + 10);
        auto const label = html.substr(p + 10, label_end - p - 10);
        auto const number_start = html.find('>', label_end) + 1;
        auto const number = std::stoull(html.substr(number_start, html.find('<', number_start) - number_start));
        EXPECT_TRUE(numbers.count(label)) << label;
        // The failed expectation above doesn't return, and at() would throw for a missing label.
        if (numbers.count(label)) {
            EXPECT_EQ(numbers.at(label), number) << label;
        }
        ++found;
    }
    return found;
}

TEST(EditorCmarkOracle, FootnoteNumbersMatchCmarkGfm) {
    // Numbers follow the first reference, not the definitions: two is 1, one 2, three 3 and four
    // 4. Case is ignored, so "[^Two]" and "[^two]" share a number, and "[^missing]" gets none.
    // That makes five numbered references over four labels.
    std::string const source = "b[^Two] a[^one] c[^two] d[^three] e[^missing]\n\n> q[^Four]\n\n[^one]: 1\n[^two]: 2\n[^three]: 3\n[^four]: 4\n";
    auto const numbers = zorv_ui::editor::markdown::footnote_numbers(source);
    EXPECT_EQ(expect_cmark_numbers(source, numbers), 5u);
    EXPECT_EQ(numbers.size(), 4u);
}

// A paragraph's lines after its first may be indented; the references there are numbered
// as those of any line (cmark-gfm counts their columns from the indentation's end).
TEST(EditorCmarkOracle, ReferencesOnIndentedLinesAreNumbered) {
    // The line with "d" is indented far enough for a code block in the list item, but it continues
    // the paragraph, so its references count. "x" is referenced twice, giving five references and
    // four numbers.
    std::string const source = "e\n   f[^z] g[^x]\n\n> a\n>    b[^y]\n\n- c\n      d[^w] h[^x]\n\n[^x]: X\n[^y]: Y\n[^z]: Z\n[^w]: W\n";
    auto const numbers = zorv_ui::editor::markdown::footnote_numbers(source);
    EXPECT_EQ(expect_cmark_numbers(source, numbers), 5u);
    EXPECT_EQ(numbers.size(), 4u);
}

}
