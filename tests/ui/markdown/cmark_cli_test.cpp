// The model against the cmark-gfm command's XML of the same text: GFM tables (alignments
// and cell texts) and task lists (checked states) must agree exactly; bare addresses are
// compared with its autolink extension, where the kept differences are listed below.
#include "ui/markdown/parse.h"

#include "fixtures/cmark_oracle.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace parse = zorv_ui::markdown::parse;
using zorv_fixtures::cmark::attribute;
using zorv_fixtures::cmark::xml_text;

std::string cmark_xml(std::string const& markdown, std::string const& extensions) {
    return zorv_fixtures::cmark::output(markdown, extensions + " -t xml", "cmark-cli.md");
}

// Takes what stands between the first '>' and the last closing tag, so the element has to open and
// close on this one line.
std::string element_text(std::string const& line) {
    auto const a = line.find('>');
    return xml_text(line.substr(a + 1, line.rfind("</") - a - 1));
}

// One summary line per table, list and paragraph, in document order: a table's alignments
// and cells, a list's checks, a paragraph's links as "text -> target".
std::vector<std::string> xml_summary(std::string const& xml) {
    // The command's XML is read line by line, one tag at the start of each, with a few flags
    // instead of a tree. A table with the header a, b (left, center) and the row 1, 2 becomes
    // "table /{left}a |{center}b | /1 |2 |". add_summary must build exactly the same text from the
    // model, so a change of format here has to be made there too.
    std::vector<std::string> out;
    // These are indexes into out, not pointers, because out grows while a list is open and may
    // move its strings.
    std::vector<std::size_t> lists;  // lines of the open lists
    std::istringstream lines(xml);
    std::string line, current, text;
    std::string target;
    bool in_header = false, in_cell = false, in_link = false;
    while (std::getline(lines, line)) {
        // Nesting shows as leading spaces, which are cut off here. The line needs some other
        // character, since substr throws when find_first_not_of finds none.
        auto const tag = line.substr(line.find_first_not_of(' '));
        // An empty cell can be a single self-closing tag with no end tag after it, so both forms
        // count as closing.
        auto const closes = tag.starts_with("</") || tag.ends_with("/>");
        // The '>' belongs to the match: without it the header, row and cell tags would start a new
        // table as well.
        if (tag.starts_with("<table>")) {
            current = "table";
        } else if (tag.starts_with("<table_header") || tag.starts_with("<table_row")) {
            current += " /";
            // Alignments are written for header cells alone, as add_summary does; the next row tag
            // turns this off again.
            in_header = tag.starts_with("<table_header");
        } else if (tag.starts_with("<table_cell") || tag.starts_with("</table_cell")) {
            if (!tag.starts_with("</")) {
                if (in_header)
                    current += "{" + attribute(tag, "align") + "}";
                text.clear();
                in_cell = true;
            }
            // An opening tag that does not close itself leaves the cell open, and its text is
            // gathered from the lines that follow until the end tag comes.
            if (closes) {
                current += text + " |";
                in_cell = false;
            }
        } else if (tag.starts_with("</table>")) {
            out.push_back(current);
        } else if (tag.starts_with("<list")) {
            // The index is taken before the push, so it names the "list" line itself. Items add
            // their marks to that line later, even after nested lists and paragraphs have added
            // lines below it.
            lists.push_back(out.size());
            out.push_back("list");
        } else if (tag.starts_with("</list")) {
            lists.pop_back();
        } else if (tag.starts_with("<tasklist")) {
            // lists.back() is the innermost open list, so an inner item's mark does not land on
            // the outer list. An outer checked item with an inner open one gives "list x" and
            // then, further down, "list o".
            out[lists.back()] += attribute(tag, "completed") == "true" ? " x" : " o";
        } else if (tag.starts_with("<item")) {
            out[lists.back()] += " -";
        } else if (tag.starts_with("<paragraph")) {
            current = "p";
        } else if (tag.starts_with("</paragraph")) {
            out.push_back(current);
        } else if (tag.starts_with("<link")) {
            in_link = true;
            text.clear();
            target = attribute(tag, "destination");
        } else if (tag.starts_with("</link")) {
            in_link = false;
            current += " " + text + " -> " + target;
        } else if ((tag.starts_with("<text") || tag.starts_with("<code")) && (in_cell || in_link)) {
            // Text is gathered in cells and links alone; the plain words of a paragraph are left
            // out, and a paragraph without links is just "p".
            text += element_text(tag);
        }
    }
    return out;
}

// Joins the runs without their styles, so a bold word followed by a plain one compares as the same
// text that the XML's nested elements give.
std::string run_text(parse::Runs const& runs) {
    std::string out;
    for (auto const& r : runs)
        out += r.text;
    return out;
}

// Declared first because lists and quotes call it for their children, while it calls the
// single-block version in turn.
void add_summary(std::vector<std::string>& out, parse::Blocks const& blocks);

// Writes the model's side of the format that xml_summary builds. Block kinds without a branch here
// add no line.
void add_summary(std::vector<std::string>& out, parse::Block const& block) {
    if (auto const* t = std::get_if<parse::Table>(&block.value)) {
        // Indexed by the numeric value of the alignment, so the order must follow that enum. A
        // header cell beyond the end of alignments uses entry 0, the empty name.
        static char const* names[] = {"", "left", "center", "right"};
        std::string line = "table /";
        for (std::size_t k = 0; k < t->header.size(); ++k)
            line += std::string("{") + names[k < t->alignments.size() ? static_cast<int>(t->alignments[k]) : 0] + "}" +
                    run_text(t->header[k]) + " |";
        for (auto const& row : t->rows) {
            line += " /";
            for (auto const& cell : row)
                line += run_text(cell) + " |";
        }
        out.push_back(line);
    } else if (auto const* l = std::get_if<parse::List>(&block.value)) {
        std::string line = "list";
        for (std::size_t i = 0; i < l->items.size(); ++i) {
            // checks may be shorter than items; an item beyond its end counts as one without a
            // box.
            auto const c = i < l->checks.size() ? l->checks[i] : parse::ItemCheck::None;
            line += c == parse::ItemCheck::Checked ? " x" : c == parse::ItemCheck::Unchecked ? " o" : " -";
        }
        // The list's line goes out before its children's, matching the place xml_summary reserves
        // when the list opens.
        out.push_back(line);
        for (auto const& item : l->items)
            add_summary(out, item);
    } else if (auto const* p = std::get_if<parse::Paragraph>(&block.value)) {
        // Each linked run makes an entry of its own, so a link split into two styled runs would
        // give two entries here but one in xml_summary.
        std::string line = "p";
        for (auto const& r : p->runs)
            if (r.link)
                line += " " + r.text + " -> " + *r.link;
        out.push_back(line);
    } else if (auto const* q = std::get_if<parse::Quote>(&block.value)) {
        // A quote adds no line itself, just its children, since xml_summary passes over quote tags
        // too.
        add_summary(out, q->blocks);
    }
}

void add_summary(std::vector<std::string>& out, parse::Blocks const& blocks) {
    for (auto const& b : blocks)
        add_summary(out, b);
}

std::vector<std::string> model_summary(std::string const& markdown) {
    std::vector<std::string> out;
    add_summary(out, parse::parse(markdown));
    return out;
}

// One string of many lines lets a failed EXPECT_EQ show a line by line difference.
std::string joined(std::vector<std::string> const& lines) {
    std::string out;
    for (auto const& l : lines)
        out += l + "\n";
    return out;
}

TEST(MarkdownCmarkCli, TablesAndTaskListsAgree) {
    // The first table has four columns, a row of two cells and a row of five: GFM fills the short
    // row with empty cells and drops the fifth cell of the long one. The second has no outer
    // pipes, and its code cell is split at the bare pipe, while the escaped pipe stays in its
    // cell.
    std::string const markdown =
        "| a | b | c | d |\n|:-|:-:|--:|---|\n| 1 | *2* |\n| x | y | z | w | v |\n\n"
        "a | b\n-- | :--\n`c|d` | e \\| f\n\n"
        "| h |\n|---|\n\n"
        "| **bold** head | ~~s~~ |\n| :---: | ---: |\n| _l_ | ![p](q.png) |\n\n"
        "- [x] done\n- [ ] open\n- plain\n\n"
        "* [X] upper\n* [ ]  spaced\n\n"
        "1. [x] one\n2. two\n\n"
        "- [x] outer\n  - [ ] inner\n\n"
        "- [ ]\n- [x] after an empty one\n\n"
        "- [y] not a box\n- [] nor this\n\n"
        "> - [x] quoted\n";
    EXPECT_EQ(joined(model_summary(markdown)), joined(xml_summary(cmark_xml(markdown, "-e table -e tasklist -e strikethrough"))));
}

// Bare addresses in many contexts, each its own paragraph, against cmark-gfm's autolink
// extension. Where the model's rules differ on purpose, the case carries the reason, and
// it must then differ:
constexpr char const* one_label = "a host of one label is no address here (cmark-gfm links it)";
constexpr char const* bare_entity = "\"&;\" is no entity, so it stays (cmark-gfm drops it)";
constexpr char const* entity = "the text after entity decoding holds \"&amp;\", trimmed off as an entity";
constexpr char const* after_cjk = "a \"www.\" address may follow any non-ASCII character, as in CJK text";

// A reason in kept also turns the expectation round: the two summaries must then differ, and
// without one they must be equal.
struct AddressCase {
    std::string paragraph;
    char const* kept = nullptr;  // the reason for a difference, or none
};

// Builds every combination of the parts, with '%' in the context marking where the address goes.
// That makes 4 * 6 * 12 * 6 = 1728 web addresses and 3 * 7 * 3 = 63 mail addresses.
std::vector<AddressCase> address_cases() {
    std::vector<AddressCase> out;
    for (std::string prefix : {"https://", "http://", "www.", "HTTP://"})
        for (std::string host : {"x.org", "a.b.c", "localhost", "a_b.x.org", "x.o_rg", "x.org."})
            for (std::string path : {"", "/p", "/a_(b)", "/a(b))", "/?q=1", "/x.", "/x!?", "/x*", "/~u_", "/a&;", "/a&amp;amp;", "/\"q\""})
                for (std::string context : {"%", "(%)", "see %.", "*%*", "x%", "見%"}) {
                    AddressCase c{context, nullptr};
                    c.paragraph.replace(c.paragraph.find('%'), 1, prefix + host + path);
                    bool const one_label_host = host == "localhost" && prefix != "www.";
                    // True where an address is expected to be a link at all: not straight after a
                    // letter, not with an underscore in the last label, and not with a one-label
                    // host. The two entity reasons apply to such addresses alone.
                    bool const linked = context != "x%" && host != "x.o_rg" && !one_label_host;
                    if (one_label_host && context != "x%")
                        c.kept = one_label;
                    else if (prefix == "www." && context == "見%" && host != "x.o_rg")
                        c.kept = after_cjk;
                    else if (path == "/a&;" && linked)
                        c.kept = bare_entity;
                    else if (path == "/a&amp;amp;" && linked)
                        c.kept = entity;
                    out.push_back(std::move(c));
                }
    for (std::string local : {"a", "a.b+c", "-a_"})
        for (std::string domain : {"x.org", "x.org.", "x", "x_.org", "x.o-", "x..org", "x.org_"})
            for (std::string context : {"%", "write to %.", "(%)"}) {
                // Mail addresses carry no reason, so the model has to agree with the extension on
                // all of them.
                AddressCase c{context, nullptr};
                c.paragraph.replace(c.paragraph.find('%'), 1, local + "@" + domain);
                out.push_back(std::move(c));
            }
    return out;
}

TEST(MarkdownCmarkCli, BareAddressesAgreeWithTheAutolinkExtension) {
    auto const cases = address_cases();
    std::string markdown;
    // The blank line makes each case a paragraph of its own, so case i gives summary line i on
    // both sides and one parse covers them all.
    for (auto const& c : cases)
        markdown += c.paragraph + "\n\n";
    auto const ours = model_summary(markdown);
    auto const theirs = xml_summary(cmark_xml(markdown, "-e autolink"));
    // The loop below pairs lines by position, so a split or merged paragraph must stop the test
    // here, before lines of different cases are compared or an index runs past the end.
    ASSERT_EQ(ours.size(), cases.size());
    ASSERT_EQ(theirs.size(), cases.size());
    std::string unexpected;
    // True when the lines differ without a reason, or agree although a reason is listed. Such
    // cases are collected, so one run shows them all.
    for (std::size_t i = 0; i < cases.size(); ++i)
        if ((ours[i] != theirs[i]) != (cases[i].kept != nullptr))
            unexpected += cases[i].paragraph + (cases[i].kept ? " (listed: " + std::string(cases[i].kept) + ")" : "") +
                          "\n  ours:   " + ours[i] + "\n  theirs: " + theirs[i] + "\n";
    EXPECT_EQ(unexpected, "");
}

// What the parser's adaptor relies on: cmark-gfm moves the referenced footnote
// definitions to the end of the document, in the order of its numbers, and drops the
// others, so the model puts them back where they stood.
TEST(MarkdownCmarkCli, CmarkGfmMovesFootnoteDefinitionsToTheEnd) {
    std::string const text = "a[^y] b[^x]\n\n[^x]: ex\n\nmiddle\n\n[^unused]: u\n\n[^y]: why\n\nlast\n";
    cmark_gfm_core_extensions_ensure_registered();
    auto* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES);
    cmark_parser_feed(parser, text.data(), text.size());
    auto* root = cmark_parser_finish(parser);
    std::vector<std::string> children;
    // The text holds nothing but paragraphs and definitions, so any node that is not a definition
    // is named a paragraph.
    for (auto* n = cmark_node_first_child(root); n; n = cmark_node_next(n))
        children.push_back(std::string(cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION ? "definition" : "paragraph") + "@" +
                           std::to_string(cmark_node_get_start_line(n)));
    // Finishing the parse hands the tree to the caller, so the root is freed apart from the
    // parser. The names were copied into children before that.
    cmark_node_free(root);
    cmark_parser_free(parser);
    EXPECT_EQ(children, (std::vector<std::string>{"paragraph@1", "paragraph@5", "paragraph@11", "definition@9", "definition@3"}));
}

}
