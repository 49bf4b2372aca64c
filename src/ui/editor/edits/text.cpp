/*
 * Turns typing and deleting into edits of the Markdown source that keep its markup whole.
 * Insertion, Backspace and Delete pass their removals through one range deletion, apart from joins
 * across a block border. That deletion gathers ranges to cut and ranges to protect, and removes
 * the first minus the second. Typing then looks at the finished line and may rewrite it as a task
 * item or add a paragraph after a rule.
 */
#include "ui/editor/edits/text.h"

#include "ui/editor/markdown/lines.h"
#include "ui/editor/markdown/present.h"

#include "ui/text/grapheme.h"

#include "core/utf8.h"

#include <algorithm>

namespace zorv_ui::editor::edits {
namespace {

bool is_line_space(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Called once per table, with its first cell that the deletion reaches. A table covered completely
// gets no protection and goes as a whole; a partly covered one loses only cell contents.
void protect_table(view::Block const& first, Doc const& doc, std::size_t start, std::size_t end, std::vector<Range>& protect) {
    auto const whole = first.whole;
    bool const partial = (start > whole.start && start < whole.end) || (start <= whole.start && end > whole.start && end < whole.end);
    if (!partial)
        return;
    std::vector<Range> contents;
    for (auto const& b : doc.blocks)
        if (view::is<view::Cell>(b.kind) && b.whole == whole)
            contents.push_back(b.content);
    // What remains of the table without its cell contents is the pipes, the delimiter row and the
    // line ends.
    auto structure = subtract({whole}, contents);
    protect.insert(protect.end(), structure.begin(), structure.end());
    // The white space between the table and the text before it must stay too, or the remaining
    // text would run into the first row. The same holds below the table.
    if (start < whole.start) {
        auto p = whole.start;
        while (p > 0 && is_line_space(doc.text[p - 1]))
            --p;
        protect.push_back({p, whole.start});
    }
    if (end > whole.end) {
        auto p = whole.end;
        while (p < doc.text.size() && is_line_space(doc.text[p]))
            ++p;
        protect.push_back({whole.end, p});
    }
}

}

Edited delete_range(Doc const& doc, std::size_t start, std::size_t end) {
    if (start >= end)
        return unchanged(doc.text, start);
    std::vector<Range> cut{{start, end}};
    std::vector<Range> protect;
    std::optional<Range> last_table;
    for (auto const& b : doc.blocks) {
        if (b.whole.end < start || b.whole.start > end)
            continue;
        if (view::is<view::Cell>(b.kind)) {
            // The cells of a table follow one another, so comparing with the last table seen is
            // enough to avoid protecting it twice.
            if (!last_table || !(*last_table == b.whole))
                protect_table(b, doc, start, end, protect);
            last_table = b.whole;
        }
        for (auto const& span : b.spans) {
            bool overlaps = span.start < end && span.end > start;
            bool inside = span.start >= start && span.end <= end;
            // A span wholly inside the range goes with it, and one outside is not touched; only a
            // partial overlap needs a decision.
            if (!overlaps || inside)
                continue;
            std::vector<Range> shown;
            bool some_stay = false;
            for (auto const& s : b.segments)
                if (s.source.start >= span.start && s.source.end <= span.end) {
                    shown.push_back(s.source);
                    if (s.source.start < start || s.source.end > end)
                        some_stay = true;
                }
            // Take "**bold**" at 0..8 with its text as one segment at 2..6. Deleting 4..6 leaves
            // "bo", so 0..2 and 6..8 are protected. Deleting 2..6 leaves no text, so the whole
            // span is cut and no empty pair of marks remains.
            if (some_stay) {
                auto rest = subtract({span}, shown);
                protect.insert(protect.end(), rest.begin(), rest.end());
            } else {
                cut.push_back(span);
            }
        }
        if (view::is<view::Code>(b.kind)) {
            // A fence without its partner would change how the following text is read. With
            // `whole` 0..20 and `content` 4..16, deleting 0..10 also cuts 16..20, and deleting
            // 10..20 also cuts 0..4.
            if (start < b.content.start && end > b.whole.start && end <= b.content.end)
                cut.push_back({b.content.end, b.whole.end});
            if (start >= b.content.start && start < b.whole.end && end > b.content.end)
                cut.push_back({b.whole.start, b.content.start});
        }
    }
    std::vector<Replacement> replacements;
    // Protection wins over cutting, so one deletion may end up as several separate replacements.
    for (auto r : subtract(merged(cut), merged(protect)))
        replacements.push_back({r, {}});
    return replace(doc.text, std::move(replacements), start);
}

// Depth 0 gives "\n\n" and depth 2 gives "\n> >\n> > ": the blank line has no trailing space, the
// new line is ready for typing.
std::string quote_separator(std::size_t depth) {
    std::string markers;
    for (std::size_t i = 0; i < depth; ++i)
        markers += "> ";
    std::string trimmed = markers;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return "\n" + trimmed + "\n" + markers;
}

Edited insert(Doc const& doc, std::size_t start, std::size_t end, std::string_view typed) {
    // The selection goes first, and the typed text is placed at the caret that the deletion
    // returned, which need not be `start`.
    auto const removed = delete_range(doc, start, end);
    auto const p = removed.start;
    auto e = insert_at(removed.text, p, typed);
    auto const p2 = e.start;
    auto const one = zorv_core::utf8::decode(typed, 0);
    // The shortcuts below react to exactly one typed character; longer text is inserted as it is.
    if (!one || one->length != typed.size())
        return e;
    auto const& t = e.text;
    auto const prefix = markdown::line_prefix(t, p2);
    auto const line = markdown::line_at(t, p2);
    // The slice already includes the space just typed, so "[ ]" plus a space matches "[ ] " and
    // becomes "- [ ] ". Inside a bullet item the marker exists already and only the box is
    // completed.
    if (typed == " " && !prefix.item) {
        auto const s = view::slice(t, prefix.after_quotes, p2);
        if (s == "[ ] " || s == "[] ")
            return replace(t, {{{prefix.after_quotes, p2}, "- [ ] "}}, p2);
    }
    if (typed == " " && prefix.item && prefix.item->bullet && view::slice(t, prefix.item->content, p2) == "[] ")
        return replace(t, {{{prefix.item->content, p2}, "[ ] "}}, p2);
    if ((typed == "*" || typed == "-" || typed == "_") && p2 == line.end &&
        view::slice(t, prefix.after_quotes, line.end) == std::string(3, typed[0])) {
        // Three marks do not always make a rule: "---" below a paragraph line can underline a
        // heading. The text is therefore parsed again, and only a real Rule block on this line
        // gets a new paragraph after it.
        auto const shown = markdown::present_writing(t, {}, p2);
        bool rule = std::any_of(shown.blocks.begin(), shown.blocks.end(),
                                [&](auto const& b) { return view::is<view::Rule>(b.kind) && b.whole.start == line.start; });
        if (rule)
            return insert_at(t, p2, quote_separator(prefix.quotes));
    }
    return e;
}

Edited backspace(Doc const& doc, std::size_t start, std::size_t end) {
    if (start < end)
        return delete_range(doc, start, end);
    auto const index = caret_block(doc, start);
    if (!index)
        return unchanged(doc.text, start);
    auto const& b = doc.blocks[*index];
    // At display offset 0, or in a block without segments, there is no character to remove and the
    // block start rule takes over.
    if (!b.segments.empty()) {
        auto const d = b.to_display(start);
        if (d > 0) {
            auto const f = text::previous_grapheme(b.text, d);
            if (auto r = source_of(b, f, d))
                return delete_range(doc, r->start, r->end);
            return unchanged(doc.text, b.content.start);
        }
    }
    return backspace_at_block_start(doc, *index, start);
}

Edited delete_forward(Doc const& doc, std::size_t start, std::size_t end) {
    if (start < end)
        return delete_range(doc, start, end);
    auto const index = caret_block(doc, start);
    if (!index)
        return unchanged(doc.text, start);
    auto const& b = doc.blocks[*index];
    auto const d = b.to_display(start);
    if (d < b.text.size()) {
        auto const e = text::next_grapheme(b.text, d);
        // If no source belongs to the grapheme, the empty range makes delete_range leave the text
        // alone and put the caret at the content start.
        auto r = source_of(b, d, e).value_or(Range{b.content.start, b.content.start});
        // The caret is the one the deletion computed: bytes before the caret (a link's
        // opening bracket) may go with the removed text.
        return delete_range(doc, r.start, r.end);
    }
    if (*index + 1 >= doc.blocks.size())
        return unchanged(doc.text, start);
    auto const& next = doc.blocks[*index + 1];
    if (view::is<view::Paragraph>(next.kind) || view::is<view::Heading>(next.kind) || view::is<view::CodeLine>(next.kind)) {
        // At the end of a block the next one is joined on: everything up to its content goes, its
        // heading or list markers included.
        if (next.content.start > start)
            return delete_plain(doc.text, start, next.content.start, start);
        return unchanged(doc.text, start);
    }
    // These blocks have no text to join, so the whole block is removed together with the gap
    // before it. Before any other kind, such as a table cell or fenced code, nothing happens.
    if (view::is<view::Rule>(next.kind) || view::is<view::Picture>(next.kind) || view::is<view::Note>(next.kind))
        return delete_plain(doc.text, std::max(b.content.end, start), next.whole.end, start);
    return unchanged(doc.text, start);
}

}
