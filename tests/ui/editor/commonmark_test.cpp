// The inline reader against the examples of CommonMark 0.31.2's inline sections:
// each example that is one paragraph is read and written as HTML the way the standard's
// reference output is, and compared. Excluded: the examples that define link references
// (the editor reads inline links only) and those whose output is more than one paragraph
// (block structure, not inline reading): 75 of the sections' 355.
#include "ui/editor/inlines/reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace inlines = zorv_ui::editor::inlines;
using inlines::EventKind;

// One numbered example. Both markdown and html keep a line feed after each line, the last one
// included, which is why is_one_paragraph looks for "</p>\n" and the test cuts it off again.
struct Example {
    int number = 0;
    std::string section;
    std::string markdown;
    std::string html;
};

// Scans the file once, line by line. A heading sets the section for the examples below it, and an
// opening fence hands over to an inner loop that consumes lines up to the closing fence, so a "#"
// inside an example cannot be taken for a heading. A file that cannot be opened gives an empty
// list, not an error; the caller checks the size.
std::vector<Example> read_examples(std::string const& path) {
    std::ifstream in(path);
    std::vector<Example> out;
    std::string line;
    std::string section;
    // Thirty-two backticks, so that the shorter code fences inside an example do not end it.
    std::string const fence(32, '`');
    int number = 0;
    while (std::getline(in, line)) {
        if (line.starts_with(fence + " example")) {
            // The number goes up before any filtering, so a failure names the example's place in
            // the whole file and not its place among those checked.
            Example e{++number, section, {}, {}};
            bool html = false;
            while (std::getline(in, line) && line != fence) {
                // The first line holding just "." divides the Markdown from the HTML. A later one
                // belongs to the HTML and is kept.
                if (line == "." && !html) {
                    html = true;
                    continue;
                }
                (html ? e.html : e.markdown) += line + "\n";
            }
            // The examples show a tab as "→", which is three bytes in UTF-8, hence the 3 in the
            // replacement. The search starts over after each one and ends because a replacement
            // leaves one arrow fewer.
            for (auto* s : {&e.markdown, &e.html})
                for (std::size_t p; (p = s->find("→")) != std::string::npos;)
                    s->replace(p, 3, "\t");
            out.push_back(std::move(e));
        } else if (line.starts_with("#")) {
            auto p = line.find_first_not_of('#');
            // For "## Code spans", p is 2 and the first character after it that is no space is at
            // 3, giving "Code spans".
            section = p == std::string::npos ? "" : line.substr(line.find_first_not_of(' ', p));
        }
        if (line == "<!-- END TESTS -->")
            break;
    }
    return out;
}

// Quotes are escaped in running text as well as in attributes, as the reference output does; an
// apostrophe stays as it is.
std::string escaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Percent-encodes what a URL may not hold, keeping "%" escapes that are there already.
std::string href(std::string_view url) {
    // "&" passes the encoding here and becomes "&amp;" in the final call to escaped, so "a b&c"
    // comes out as "a%20b&amp;c".
    static constexpr std::string_view safe = ";/?:@&=+$,-_.!~*'()#";
    static constexpr char digits[] = "0123456789ABCDEF";
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < url.size(); ++i) {
        auto const c = static_cast<unsigned char>(url[i]);
        // A "%" is kept just when two hex digits follow it: "%20" stays, while "%2" becomes
        // "%252".
        if (std::isalnum(c) || safe.find(static_cast<char>(c)) != std::string_view::npos ||
            (c == '%' && i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2]))) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        // The high four bits come first, so the byte 0xC3 is written "%C3". A character of several
        // bytes gets one escape per byte.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return escaped(out);
}

// The HTML of the events, as CommonMark's reference renderer writes inline content.
std::string html(std::vector<inlines::Event> const& events) {
    std::string out;
    // Counts the pictures that are open, since they nest. Above zero, tags are left out and text,
    // code and line breaks are still written, because the output then stands inside an alt
    // attribute.
    int alt = 0;  // inside a picture its content is written as plain text
    for (auto const& e : events) {
        switch (e.kind) {
        case EventKind::Text: out += escaped(e.text); break;
        case EventKind::Code: out += alt ? escaped(e.text) : "<code>" + escaped(e.text) + "</code>"; break;
        case EventKind::Html: out += alt ? "" : e.text; break;
        case EventKind::SoftBreak: out += "\n"; break;
        case EventKind::HardBreak: out += alt ? "\n" : "<br />\n"; break;
        case EventKind::EmphasisStart: out += alt ? "" : "<em>"; break;
        case EventKind::EmphasisEnd: out += alt ? "" : "</em>"; break;
        case EventKind::StrongStart: out += alt ? "" : "<strong>"; break;
        case EventKind::StrongEnd: out += alt ? "" : "</strong>"; break;
        case EventKind::StrikeStart: out += alt ? "" : "<del>"; break;
        case EventKind::StrikeEnd: out += alt ? "" : "</del>"; break;
        case EventKind::LinkStart:
            if (!alt)
                out += "<a href=\"" + href(e.target) + "\"" + (e.title.empty() ? "" : " title=\"" + escaped(e.title) + "\"") + ">";
            break;
        case EventKind::LinkEnd: out += alt ? "" : "</a>"; break;
        case EventKind::PictureStart:
            // Just the outermost picture writes a tag; an inner one adds its text. "![a
            // ![b](u)](v)" becomes a single img with the alt text "a b".
            if (alt++ == 0)
                out += "<img src=\"" + href(e.target) + "\" alt=\"";
            break;
        case EventKind::PictureEnd:
            // The title follows the alt text in the output, so it is taken from the end event,
            // which has to carry it as the start event carries the target.
            if (--alt == 0)
                out += "\"" + (e.title.empty() ? std::string() : " title=\"" + escaped(e.title) + "\"") + " />";
            break;
        // Footnotes are not part of CommonMark, so a reference is written back in its source form,
        // which is how the expected output shows it.
        case EventKind::FootnoteReference: out += "[^" + escaped(e.text) + "]"; break;
        }
    }
    return out;
}

// The paragraph's text as the block reader hands it over: lines without their leading
// white space, the last line end dropped.
std::string paragraph_text(std::string const& markdown) {
    std::istringstream lines(markdown);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        auto start = line.find_first_not_of(" \t");
        // White space at a line's end stays, because two spaces there make a hard break. "a  \n
        // b\n" becomes "a  \nb".
        out += (out.empty() ? "" : "\n") + (start == std::string::npos ? std::string() : line.substr(start));
    }
    return out;
}

// Checks both sides. "<p>a</p>\n<p>b</p>\n" begins and ends correctly, so the search from position
// 1 is what finds the second paragraph; a blank line in the Markdown also rules an example out.
bool is_one_paragraph(Example const& e) {
    return e.html.starts_with("<p>") && e.html.ends_with("</p>\n") && e.html.find("<p>", 1) == std::string::npos &&
           e.markdown.find("\n\n") == std::string::npos;
}

// A broad test: a line whose first character after spaces is "[" and that has "]:" anywhere counts
// as a definition, without checking that it is a valid one.
bool defines_references(std::string const& markdown) {
    std::istringstream lines(markdown);
    std::string line;
    while (std::getline(lines, line)) {
        auto const t = line.find_first_not_of(' ');
        if (t != std::string::npos && line[t] == '[' && line.find("]:") != std::string::npos)
            return true;
    }
    return false;
}

TEST(EditorCommonMark, InlineSectionsOfTheSpec) {
    auto const examples = read_examples(ZORV_COMMONMARK_SPEC);
    ASSERT_GT(examples.size(), 600u) << "scripts/setup unpacks commonmark-spec";
    // These must match the headings of the file letter for letter. A name that does not match
    // drops its section without a message, which the count at the end is there to notice.
    std::set<std::string> const sections = {"Backslash escapes", "Entity and numeric character references", "Code spans",
                                            "Emphasis and strong emphasis", "Links", "Images", "Autolinks", "Raw HTML",
                                            "Hard line breaks", "Soft line breaks", "Textual content"};
    std::size_t checked = 0;
    std::size_t failures = 0;
    for (auto const& e : examples) {
        if (!sections.count(e.section) || !is_one_paragraph(e) || defines_references(e.markdown))
            continue;
        ++checked;
        // Cuts "<p>" (3 characters) and "</p>\n" (5). "<p>a</p>\n" has 9, so one is left: "a".
        // is_one_paragraph has made sure that both are there.
        auto const expected = e.html.substr(3, e.html.size() - 3 - 5);
        auto const got = html(inlines::read(paragraph_text(e.markdown)));
        if (got != expected) {
            ++failures;
            // Does not stop the test, so one run lists all the examples that differ.
            ADD_FAILURE() << "example " << e.number << " (" << e.section << ")\n" << e.markdown << "expected " << expected
                          << "\ngot      " << got;
        }
    }
    // The 355 examples less the 75 excluded. Without this floor, a filter that skipped too much
    // would let the test pass with little compared.
    EXPECT_GE(checked, 280u);
    EXPECT_EQ(failures, 0u);
}

}
