// The model's invariants over many generated documents: texts made of the syntax that
// meets in awkward ways (marks across links, HTML inside emphasis, notes inside lists).
#include "ui/markdown/parse.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace parse = zorv_ui::markdown::parse;

// Documents come from one generator whose state moves on, so each depends on those drawn before
// it. Joining one to sixty pieces with nothing between them leaves many marks, brackets, tags and
// fences open or closed in the wrong order.
std::string random_document(std::mt19937& rng) {
    static constexpr char const* pieces[] = {
        "a", "日本", " ", "\n", "\n\n", "**", "*", "_", "~~", "`", "[", "](https://x.org)", "](page:p)", "](#a)",
        "![", "](a.png)", "[^n]", "[^m]: note\n", "<sub>", "</sub>", "<sup>", "<br>", "<a id=x>", "</a>", "<!--", "-->",
        "- ", "- [x] ", "1. ", "> ", "> [!NOTE]\n", "# ", "| a | b |\n|---|:-:|\n", "```\n", "    ", ":tada:", "www.x.org",
        "a@b.co", "\\", "&amp;", "---\n", "\t", "<div>", "3. ",
    };
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 60);
    std::string out;
    for (int i = length(rng); i > 0; --i)
        out += pieces[pick(rng)];
    return out;
}

void check_runs(parse::Runs const& runs, bool needs_text, std::string const& where) {
    SCOPED_TRACE(where);
    bool visible = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_FALSE(runs[i].text.empty());
        // One character other than a space, tab or line feed in any run makes the whole sequence
        // visible; single runs may be blank, as between two chips.
        if (runs[i].text.find_first_not_of(" \t\n") != std::string::npos)
            visible = true;
        // Chips stand alone; a footnote mark is exempt too, since two references to one
        // note written side by side read as one mark either way.
        if (i > 0 && !runs[i].chip && !runs[i - 1].chip && runs[i].note.role == parse::NoteMark::Role::None) {
            // Neighbours with equal marks should have been joined: "a" and "b", both plain, must
            // arrive as one run "ab".
            EXPECT_FALSE(parse::same_marks(runs[i], runs[i - 1])) << "neighbours " << i - 1 << " and " << i;
        }
    }
    // Table cells pass false here, since a cell may be empty; headings and paragraphs without
    // visible text should not be in the model at all.
    if (needs_text) {
        EXPECT_TRUE(visible);
    }
}

// The anchor set is shared through the whole recursion, so a heading inside a list or quote is
// checked against those outside it. The flag is true only for the document's own block list.
void check_blocks(parse::Blocks const& blocks, std::set<std::string>& anchors, bool top) {
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        auto const& value = blocks[b].value;
        if (auto const* h = std::get_if<parse::Heading>(&value)) {
            check_runs(h->runs, true, "heading");
            // An empty anchor counts like any other: two headings of only an emoji get "" and
            // "-1".
            EXPECT_TRUE(anchors.insert(h->anchor).second) << "anchor " << h->anchor << " twice";
            EXPECT_GE(h->level, 1);
            EXPECT_LE(h->level, 6);
        } else if (auto const* p = std::get_if<parse::Paragraph>(&value)) {
            check_runs(p->runs, true, "paragraph");
        } else if (auto const* l = std::get_if<parse::List>(&value)) {
            // Checks are either absent or one per item; a list mixing boxes and plain items still
            // has an entry for each.
            EXPECT_TRUE(l->checks.empty() || l->checks.size() == l->items.size());
            for (auto const& item : l->items)
                check_blocks(item, anchors, false);
        } else if (auto const* q = std::get_if<parse::Quote>(&value)) {
            check_blocks(q->blocks, anchors, false);
        } else if (auto const* a = std::get_if<parse::Alert>(&value)) {
            check_blocks(a->blocks, anchors, false);
        } else if (auto const* t = std::get_if<parse::Table>(&value)) {
            for (auto const& cell : t->header)
                check_runs(cell, false, "header cell");
            for (auto const& row : t->rows)
                for (auto const& cell : row)
                    check_runs(cell, false, "cell");
        } else if (auto const* n = std::get_if<parse::Notes>(&value)) {
            // Nested calls pass false for top, so notes inside another block fail, as does
            // anything following them.
            EXPECT_TRUE(top && b + 1 == blocks.size()) << "the notes come last";
            for (auto const& note : n->notes)
                check_blocks(note, anchors, false);
        }
    }
}

TEST(MarkdownInvariants, HoldForGeneratedDocuments) {
    // The fixed seed repeats the same documents on every run with the same standard library.
    std::mt19937 rng(20261216);
    for (int i = 0; i < 3000; ++i) {
        auto const text = random_document(rng);
        SCOPED_TRACE(text);
        // Anchors are unique within one document only, so each starts with an empty set.
        std::set<std::string> anchors;
        check_blocks(parse::parse(text), anchors, true);
        // Stops at the first failing document, whose text the trace prints, instead of flooding
        // the log.
        if (HasFailure())
            break;
    }
}

}
