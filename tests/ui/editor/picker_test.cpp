// The insert menu: opening, queries, choices and block turns.
#include "marks.h"

#include "ui/editor/markdown/present.h"
#include "ui/editor/picker/picker.h"

#include <gtest/gtest.h>

namespace {

namespace picker = zorv_ui::editor::picker;
namespace edits = zorv_ui::editor::edits;
using editor_test::mark;
using editor_test::unmark;

// The triggers that open the page menu. The slash is not among them, as it opens the block menu
// whatever this list holds.
std::vector<std::string> const both = {"@", "[["};
std::vector<std::string> const brackets = {"[["};

// A menu opens only when the text just typed completes a trigger that stands at the start of a
// line or after white space. For "x @" the last two fields of the menu are 2 and 3, the trigger's
// start and end. For "[[" only the second bracket is typed, yet the range is 0 to 2.
TEST(EditorPicker, OpensOnTriggers) {
    EXPECT_TRUE(picker::opened_by("/", 1, "/", both));
    EXPECT_TRUE(picker::opened_by("a /", 3, "/", both));
    EXPECT_TRUE(picker::opened_by("a\n/", 3, "/", both));
    EXPECT_FALSE(picker::opened_by("a/", 2, "/", both));
    EXPECT_FALSE(picker::opened_by("/x", 2, "/x", both));  // pasted
    EXPECT_EQ(picker::opened_by("x @", 3, "@", both), (picker::Menu{picker::MenuKind::Pages, 0, 2, 3}));
    EXPECT_FALSE(picker::opened_by("x @", 3, "@", brackets));
    EXPECT_FALSE(picker::opened_by("a@", 2, "@", both));
    EXPECT_EQ(picker::opened_by("[[", 2, "[", brackets), (picker::Menu{picker::MenuKind::Pages, 0, 0, 2}));
    EXPECT_FALSE(picker::opened_by("x[[", 3, "[", brackets));
    EXPECT_FALSE(picker::opened_by("x @", 3, "@", {}));
}

TEST(EditorPicker, QueriesAndChoices) {
    // The trigger takes offsets 0 to 1, so the query is the text from offset 1 up to the caret.
    picker::Menu const blocks{picker::MenuKind::Blocks, 0, 0, 1};
    auto labels = [&](std::string_view q, std::vector<picker::PageChoice> const& pages) {
        std::vector<std::string> out;
        for (auto const& c : picker::choices(blocks, q, pages))
            out.push_back(picker::label(c));
        return out;
    };
    std::vector<picker::PageChoice> const one_page{{"Home", "home", {}, {}}};
    EXPECT_EQ(labels("head", {}), (std::vector<std::string>{"Heading 1", "Heading 2", "Heading 3"}));
    // "H1" does not occur in the label "Heading 1", so choices are also found by other words than
    // their label.
    EXPECT_EQ(labels("H1", {}), (std::vector<std::string>{"Heading 1"}));
    EXPECT_TRUE(labels("x", {}).empty());
    EXPECT_EQ(labels("", {}).size(), 11u);
    EXPECT_EQ(labels("", one_page).back(), "Link to a page");
    // A space right after the slash ends the query, whereas a page query may hold spaces, as in
    // "my page".
    EXPECT_FALSE(picker::query("/ ", blocks, 2));
    EXPECT_EQ(picker::query("/head", blocks, 5), "head");
    picker::Menu const pages{picker::MenuKind::Pages, 0, 0, 1};
    // Forty characters are the longest query; one more, or a line break, gives none.
    EXPECT_EQ(picker::query("@" + std::string(40, 'a'), pages, 41), std::string(40, 'a'));
    EXPECT_FALSE(picker::query("@" + std::string(41, 'a'), pages, 42));
    EXPECT_FALSE(picker::query("@a\nb", pages, 4));
    EXPECT_EQ(picker::query("@my page", pages, 8), "my page");
    EXPECT_FALSE(picker::query("x", pages, 1));  // the trigger is gone
    std::vector<picker::PageChoice> fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.push_back({"Page " + std::to_string(i), "p", {}, {}});
    // All fifteen pages match, but the list stops at twelve.
    EXPECT_EQ(picker::choices(pages, "page", fifteen).size(), 12u);
    // The hint for a page link is the trigger passed in, and for a heading it is one "#" per
    // level.
    EXPECT_EQ(picker::hint(picker::Turn{picker::TurnKind::PageLink, 0}, "[["), "[[");
    EXPECT_EQ(picker::hint(picker::Turn{picker::TurnKind::Heading, 2}, "@"), "##");
}

TEST(EditorPicker, TurnsBlocks) {
    using K = picker::TurnKind;
    // A row is a marked source, the turn and the marked result; the turn's number is the heading
    // level and 0 elsewhere. The caret keeps its place in the text for headings, bullets and
    // quotes. A divider goes above the text. A table replaces a blank line but goes below a
    // paragraph with text, with the caret in its first cell.
    struct Row {
        char const* before;
        picker::Turn turn;
        char const* after;
    } const rows[] = {
        {"Hel‸lo", {K::Heading, 2}, "## Hel‸lo"},
        {"## Hel‸lo", {K::Bullets, 0}, "- Hel‸lo"},
        {"- [x] Do‸ne", {K::Text, 0}, "Do‸ne"},
        {"> No‸te", {K::Quote, 0}, "> > No‸te"},
        {"let ‸x", {K::Code, 0}, "```\nlet x‸\n```"},
        {"```\nco‸de\n```", {K::Code, 0}, "```\nco‸de\n```"},
        {"```\nco‸de\n```", {K::Text, 0}, "‸code"},
        {"Hel‸lo", {K::Divider, 0}, "---\n\nHello‸"},
        {"> Hel‸lo", {K::Divider, 0}, "> ---\n>\n> Hello‸"},
        {"‸", {K::Table, 0}, "| ‸    |     |     |\n| --- | --- | --- |\n|     |     |     |\n|     |     |     |"},
        {"Hel‸lo", {K::Table, 0}, "Hello\n\n| ‸    |     |     |\n| --- | --- | --- |\n|     |     |     |\n|     |     |     |"},
        // A line holding only an ideographic space is as blank as an empty one.
        {"\u3000‸", {K::Table, 0}, "| ‸    |     |     |\n| --- | --- | --- |\n|     |     |     |\n|     |     |     |"},
    };
    for (auto const& r : rows) {
        auto const m = unmark(r.before);
        auto const shown = zorv_ui::editor::markdown::present_writing(m.text);
        EXPECT_EQ(mark(picker::turn_into(edits::Doc{m.text, shown.blocks}, m.start, r.turn)), r.after) << r.before;
    }
}

TEST(EditorPicker, LinkMarkdown) {
    zorv_ui::editor::view::PageLink link{"Home", {}};
    link.params.add("id", 12);
    // The label and the target are escaped differently: brackets get backslashes, and the space in
    // "t 7" becomes %20.
    EXPECT_EQ(picker::link_markdown("Q[1]", link), "[Q\\[1\\]](page:Home?id=12)");
    zorv_ui::field::Suggestion s;
    s.label = "Design team";
    s.value = "t 7";
    EXPECT_EQ(picker::mention_markdown("@", s), "[@Design team](mention:t%207)");
    // Only backslashes and square brackets are escaped in a label; the other punctuation here
    // passes through unchanged.
    EXPECT_EQ(picker::label_markdown("a_b*#!@\\[x]"), "a_b*#!@\\\\\\[x\\]");
}

}
