// Every example of the CommonMark 0.31.2 standard, parsed and compared by block structure
// with the standard's HTML. The examples whose structure differs on purpose are listed,
// each with its reason, in tests/fixtures/ui/markdown/commonmark_differences.txt; the test
// fails for any other difference and for a listed example that no longer differs.
#include "ui/markdown/parse.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace parse = zorv_ui::markdown::parse;

struct SpecExample {
    int number = 0;
    std::string markdown;
    std::string html;
};

// Reads the examples in file order. Each starts at a line of 32 backticks and " example", holds
// the Markdown, a line with a single dot and the HTML, and ends at a bare line of 32 backticks.
std::vector<SpecExample> spec_examples() {
    std::ifstream in(ZORV_COMMONMARK_SPEC);
    std::string const fence(32, '`');
    std::vector<SpecExample> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "<!-- END TESTS -->")
            break;
        if (!line.starts_with(fence + " example"))
            continue;
        // The number is the position in the file, counted from 1, so an example that was skipped
        // would shift the numbers of all later ones against the listed differences.
        SpecExample e{static_cast<int>(out.size()) + 1, {}, {}};
        std::string* into = &e.markdown;
        while (std::getline(in, line) && line != fence) {
            // The first dot line alone divides the two parts; a later one belongs to the HTML.
            if (line == "." && into == &e.markdown) {
                into = &e.html;
                continue;
            }
            *into += line + "\n";
        }
        // The standard's text shows a tab as an arrow, which takes three bytes in UTF-8. The HTML
        // keeps its arrows, as its text is not compared.
        for (std::size_t p; (p = e.markdown.find("→")) != std::string::npos;)
            e.markdown.replace(p, 3, "\t");
        out.push_back(std::move(e));
    }
    return out;
}

// The block skeleton of HTML: block elements by name, containers' children in brackets.
// Text or inline elements directly inside a list item (a tight item) count as one
// paragraph. The content of paragraphs, headings, code and tables is skipped.
std::string html_structure(std::string_view html) {
    // Leaf content is skipped up to the end tag, while containers are entered. A ul with one tight
    // item and one loose item, each of one paragraph, gives "ul[li[p],li[p]]", the form
    // model_structure writes too.
    static std::set<std::string> const leaves = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "table"};
    static std::set<std::string> const containers = {"ul", "ol", "li", "blockquote"};
    std::string out;
    std::vector<std::string> open;
    // Set by the first text or inline tag in an item, so "a", an em element and "b" in a row make
    // one "p". Any block that starts or ends clears it, and text after a nested list makes a new
    // "p".
    bool item_text = false;  // an implicit paragraph of the innermost item is running
    auto separate = [&] {
        if (!out.empty() && out.back() != '[')
            out += ',';
    };
    auto implicit_paragraph = [&] {
        if (!open.empty() && open.back() == "li" && !item_text) {
            separate();
            out += "p";
            item_text = true;
        }
    };
    std::size_t at = 0;
    while (at < html.size()) {
        if (html[at] != '<') {
            auto next = html.find('<', at);
            if (next == std::string_view::npos)
                next = html.size();
            // Line breaks and spaces between tags are layout, not item text.
            if (html.substr(at, next - at).find_first_not_of(" \n") != std::string_view::npos)
                implicit_paragraph();
            at = next;
            continue;
        }
        auto const close = html.find('>', at);
        if (close == std::string_view::npos)
            break;
        auto tag = html.substr(at + 1, close - at - 1);
        at = close + 1;
        bool const closing = tag.starts_with('/');
        if (closing)
            tag.remove_prefix(1);
        auto const name = std::string(tag.substr(0, tag.find_first_of(" /")));
        if (leaves.contains(name) && !closing) {
            item_text = false;
            separate();
            out += name;
            auto const end = html.find("</" + name + ">", at);
            // The 3 covers the characters of the end tag around its name. Without an end tag the
            // rest of the HTML is taken as content.
            at = end == std::string_view::npos ? html.size() : end + name.size() + 3;
        } else if (name == "hr") {
            item_text = false;
            separate();
            out += "hr";
        } else if (containers.contains(name) && !closing) {
            item_text = false;
            separate();
            out += name;
            // An ol that starts at 7 becomes "ol7"; one without the attribute stays "ol".
            if (auto const start = tag.find("start=\""); start != std::string_view::npos)
                out += tag.substr(start + 7, tag.find('"', start + 7) - start - 7);
            out += '[';
            open.push_back(name);
        } else if (containers.contains(name) && !open.empty() && open.back() == name) {
            // An end tag counts just when it matches the innermost open container, so a stray one
            // in raw HTML does not unbalance the brackets.
            out += ']';
            open.pop_back();
            item_text = false;
        } else if (!closing && name != "br") {
            // An opening inline tag counts as item text even before any letters, as when an item
            // begins with a link. End tags and br start nothing.
            implicit_paragraph();
        }
    }
    return out;
}

void add_structure(std::string& out, parse::Blocks const& blocks);

// Writes the model's blocks in the notation of html_structure. Block types without a branch below
// add nothing, not even a comma.
void add_structure(std::string& out, parse::Block const& block) {
    auto separate = [&] {
        if (!out.empty() && out.back() != '[')
            out += ',';
    };
    auto container = [&](std::string name, parse::Blocks const& children) {
        separate();
        out += name + "[";
        add_structure(out, children);
        out += "]";
    };
    std::visit([&](auto const& b) {
        using B = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<B, parse::Heading>) {
            separate();
            out += "h" + std::to_string(b.level);
        } else if constexpr (std::is_same_v<B, parse::Paragraph> || std::is_same_v<B, parse::Picture>) {
            // A picture counts as a paragraph, because the standard's HTML wraps a lone image in
            // one.
            separate();
            out += "p";
        } else if constexpr (std::is_same_v<B, parse::List>) {
            separate();
            // HTML leaves out a start of 1, so it is left out here as well; a start of 0 gives
            // "ol0".
            out += b.ordered ? (b.start == 1 ? std::string("ol") : "ol" + std::to_string(b.start)) : std::string("ul");
            out += "[";
            for (auto const& item : b.items)
                container("li", item);
            out += "]";
        } else if constexpr (std::is_same_v<B, parse::Code>) {
            separate();
            out += "pre";
        } else if constexpr (std::is_same_v<B, parse::Quote> || std::is_same_v<B, parse::Alert>) {
            // An alert is written as a blockquote, which is what the same text is in plain
            // CommonMark.
            container("blockquote", b.blocks);
        } else if constexpr (std::is_same_v<B, parse::Table>) {
            separate();
            out += "table";
        } else if constexpr (std::is_same_v<B, parse::Rule>) {
            separate();
            out += "hr";
        }
    }, block.value);
}

void add_structure(std::string& out, parse::Blocks const& blocks) {
    for (auto const& b : blocks)
        add_structure(out, b);
}

std::string model_structure(std::string_view markdown) {
    std::string out;
    add_structure(out, parse::parse(markdown));
    return out;
}

// The listed examples: "number" at the start of a line, then its reason.
std::set<int> known_differences() {
    std::ifstream in(zorv_fixtures::folder() + "/ui/markdown/commonmark_differences.txt");
    std::set<int> out;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            out.insert(std::stoi(line));
    // stoi stopped at the first character after the digits, so the reasons never reach the set.
    return out;
}

TEST(MarkdownCommonMark, EveryExampleHasTheStandardsBlockStructureButTheListedOnes) {
    auto const examples = spec_examples();
    // Without this check a spec file that cannot be opened would give no examples, and the test
    // would pass without comparing anything.
    ASSERT_EQ(examples.size(), 652u);
    auto const known = known_differences();
    std::string unexpected;
    // Collects listed examples that now agree, so that their lines are taken off the list.
    std::string mended;
    for (auto const& e : examples) {
        auto const want = html_structure(e.html);
        auto const got = model_structure(e.markdown);
        bool const differs = want != got;
        if (differs && !known.contains(e.number))
            unexpected += std::to_string(e.number) + ": want " + want + " got " + got + "\n";
        if (!differs && known.contains(e.number))
            mended += std::to_string(e.number) + " ";
    }
    EXPECT_EQ(unexpected, "");
    EXPECT_EQ(mended, "");
}

}
