/*
 * Switches inline marks on and off, and fits pasted text into the Markdown source. toggle decides
 * block by block, from the spans the blocks carry, whether to strip delimiters or add them,
 * collects the replacements against the old text and applies them in one go. paste normalises line
 * ends, then either wraps the selection in a link or replaces it, after preparing plain lines and
 * tables so that they keep their shape once presented. Both return a new text and selection and
 * leave the blocks as they were.
 */
#include "ui/editor/edits/text.h"

#include "ui/editor/markdown/lines.h"
#include "ui/editor/markdown/present.h"

#include "ui/field/edit.h"
#include "ui/text/properties.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_ui::editor::edits {
namespace {

// What toggle writes. Its length is also what toggle strips, which fits the underscore forms that
// opens_as accepts because they are equally long.
std::string_view delimiter(Mark m) {
    switch (m) {
    case Mark::Strong: return "**";
    case Mark::Emphasis: return "*";
    case Mark::Strike: return "~~";
    case Mark::Code: return "`";
    }
    return "*";
}

// "***" counts as both strong and emphasis, so either can be switched off alone: emphasis on
// "***a***" strips one star at each end and leaves "**a**".
bool opens_as(std::string_view span, Mark m) {
    switch (m) {
    case Mark::Strong: return span.starts_with("**") || span.starts_with("__");
    case Mark::Emphasis:
        return span.starts_with("***") || (span.starts_with("*") && !span.starts_with("**")) ||
               (span.starts_with("_") && !span.starts_with("__"));
    case Mark::Strike: return span.starts_with("~~");
    case Mark::Code: return span.starts_with("`");
    }
    return false;
}

bool all_white(std::string_view t) { return zorv_core::white_space::trimmed(t).empty(); }

// Display offsets of the text between `from` and `to` without white space at either end.
std::pair<std::size_t, std::size_t> trimmed_display(std::string_view text, std::size_t from, std::size_t to) {
    auto const inner = view::slice(text, from, to);
    auto const t = zorv_core::white_space::trimmed(inner);
    if (t.empty())
        return {from, from};
    auto const lead = static_cast<std::size_t>(t.data() - inner.data());
    return {from + lead, from + lead + t.size()};
}

// Maps an offset through the replacements. With at_or_before set, an insertion at x itself pushes
// it along, which suits the start of a selection; without it x stays in front, which suits the
// end. Making 1..2 of "abc" strong gives "a**b**c", start 1 + 2 = 3 and end 2 + 2 = 4, so "b"
// stays selected.
std::size_t moved(std::size_t x, std::vector<Replacement> const& reps, bool at_or_before) {
    long long out = static_cast<long long>(x);
    for (auto const& r : reps) {
        bool counts = at_or_before ? r.range.start <= x : r.range.start < x;
        if (!counts)
            continue;
        // Of a range that reaches past x, only the bytes before x are subtracted.
        auto const taken = std::min(x - std::min(x, r.range.start), r.range.size());
        out += static_cast<long long>(r.with.size()) - static_cast<long long>(taken);
    }
    return static_cast<std::size_t>(std::max(0LL, out));
}

// Order counts too: ")(" fails at its first character although the numbers match.
bool parentheses_balanced(std::string_view t) {
    int depth = 0;
    for (char c : t) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

bool has_white(std::string_view t) {
    bool white = false;
    zorv_core::utf8::for_each_lossy(t, [&](char32_t c, std::string_view) { white = white || text::is_white_space(c); });
    return white;
}

}

// With an empty or reversed selection the mark applies to the word at the caret, and the caret
// keeps its place in it: in "ab" at 1 strong gives "**ab**" with the caret at 3.
Edited toggle(Doc const& doc, std::size_t start, std::size_t end, Mark mark) {
    std::size_t e = start;
    std::size_t c = end;
    bool const caret = start >= end;
    if (caret) {
        auto const index = caret_block(doc, start);
        if (!index)
            return unchanged(doc.text, start);
        auto const& b = doc.blocks[*index];
        auto const d = b.to_display(start);
        auto const segs = field::segments(b.text);
        if (segs.empty())
            return unchanged(doc.text, start);
        // The last segment is the default because a caret at the end of the text lies inside no
        // half-open segment.
        auto chosen = segs.back();
        for (auto const& s : segs)
            if (s.start <= d && d < s.end) {
                chosen = s;
                break;
            }
        // Between words there is nothing to mark, so the text is left alone.
        if (all_white(view::slice(b.text, chosen.start, chosen.end)))
            return unchanged(doc.text, start);
        e = b.to_source(chosen.start, true);
        c = b.to_source(chosen.end, false);
        if (e >= c)
            return unchanged(doc.text, start);
    }
    auto const delim = delimiter(mark);
    std::vector<Replacement> reps;
    // An inline mark cannot reach across blocks, so each block gets its own pair of delimiters.
    // The choice is made per block as well: one selection can take the mark off in one block and
    // put it on in another.
    for (auto const& b : doc.blocks) {
        if (!can_hold_caret(b) || view::is<view::Code>(b.kind) || b.content.end < e || b.content.start > c)
            continue;
        auto const l = std::max(e, b.content.start);
        auto const h = std::min(c, b.content.end);
        std::optional<Range> best;
        for (auto const& span : b.spans) {
            // The span must cover the whole selected part of the block and have room for two
            // delimiters, so the two deletions below cannot overlap.
            if (span.start > l || span.end < h || span.size() < 2 * delim.size())
                continue;
            if (!opens_as(view::slice(doc.text, span), mark))
                continue;
            // Among nested spans that fit, the smallest is the one to undo.
            if (!best || span.size() < best->size())
                best = span;
        }
        if (best) {
            reps.push_back({{best->start, best->start + delim.size()}, {}});
            reps.push_back({{best->end - delim.size(), best->end}, {}});
            continue;
        }
        auto const [ts, te] = trimmed_display(b.text, b.to_display(l), b.to_display(h));
        if (ts >= te)
            continue;
        reps.push_back({{b.to_source(ts, true), b.to_source(ts, true)}, std::string(delim)});
        reps.push_back({{b.to_source(te, false), b.to_source(te, false)}, std::string(delim)});
    }
    if (reps.empty())
        return unchanged(doc.text, start);
    auto out = replace(doc.text, reps, start);
    auto const s = moved(start, reps, true);
    // For a caret both ends use the start's rule, so the selection stays collapsed.
    auto const t = caret ? s : moved(end, reps, false);
    out.start = std::min({s, t, out.text.size()});
    out.end = std::min(std::max(s, t), out.text.size());
    return out;
}

// Plain text puts a paragraph on each line, but Markdown joins neighbouring lines into one. A
// blank line is therefore added between two plain lines: "a\nb" becomes "a\n\nb", while "- a\n- b"
// stays as it is.
std::string paragraphs_for_plain_lines(std::string_view text) {
    std::vector<Range> lines = markdown::lines_of(text);
    auto const whole = markdown::present_writing(text);
    std::vector<Range> tables;
    for (auto const& b : whole.blocks)
        if (auto const* cell = std::get_if<view::Cell>(&b.kind); cell && cell->place.written)
            tables.push_back(b.whole);
    // A table row taken by itself can look like a paragraph, so tables are found in the whole text
    // first; a blank line between rows would break them apart.
    auto in_table = [&](std::size_t at) {
        return std::any_of(tables.begin(), tables.end(), [at](Range r) { return r.start <= at && at <= r.end; });
    };
    auto plain = [&](Range r) {
        auto const t = view::slice(text, r);
        if (markdown::is_blank(t))
            return false;
        // Each line is presented alone, so list items, headings and quotes are recognised by the
        // same reader that shows the document.
        auto const alone = markdown::present_writing(t);
        return alone.blocks.size() == 1 && view::is<view::Paragraph>(alone.blocks[0].kind) && alone.blocks[0].containers.empty();
    };
    std::string out;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        out.append(view::slice(text, lines[j]));
        if (j + 1 == lines.size())
            break;
        out += '\n';
        auto const t = view::slice(text, lines[j]);
        // A line that ends in a backslash or two spaces already asks for a hard break and keeps
        // its single newline.
        bool hard = t.ends_with("\\") || t.ends_with("  ");
        if (plain(lines[j]) && plain(lines[j + 1]) && !(in_table(lines[j].start) && in_table(lines[j + 1].start)) && !hard)
            out += '\n';
    }
    return out;
}

Edited paste(Doc const& doc, std::size_t start, std::size_t end, std::string_view pasted) {
    std::string text;
    // Both "\r\n" and a lone "\r" become "\n", which the line handling below relies on.
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        if (pasted[i] == '\r') {
            text += '\n';
            if (i + 1 < pasted.size() && pasted[i + 1] == '\n')
                ++i;
            continue;
        }
        text += pasted[i];
    }
    auto const trimmed = zorv_core::white_space::trimmed(text);
    bool const address = !trimmed.empty() && !has_white(trimmed) &&
                         ((trimmed.starts_with("https://") && trimmed.size() > 7) || trimmed.starts_with("http://") ||
                          trimmed.starts_with("mailto:"));
    auto const block = caret_block(doc, start);
    // Both ends must lie in the same block, as a link's text cannot run from one block into the
    // next.
    if (address && start < end && block && doc.blocks[*block].content.holds(end)) {
        // An unbalanced parenthesis would end the destination early: escape them all then.
        std::string dest;
        bool const balanced = parentheses_balanced(trimmed);
        for (char ch : trimmed) {
            if (!balanced && (ch == '(' || ch == ')' || ch == '\\'))
                dest += '\\';
            dest += ch;
        }
        // The caret is given in the old text, at the selection's end: it lands after ")".
        return replace(doc.text, {{{start, start}, "["}, {{end, end}, "](" + dest + ")"}}, end);
    }
    std::string insert_text;
    // Inside a list, quote, heading, cell or code block the text goes in as it is, because added
    // blank lines could end the container. Text with a code fence is also kept, since blank lines
    // would otherwise get in between its code lines.
    bool const plain_paragraph =
        !block || (view::is<view::Paragraph>(doc.blocks[*block].kind) && doc.blocks[*block].containers.empty());
    if (!plain_paragraph)
        insert_text = text;
    else if (text.find("```") != std::string::npos || text.find("~~~") != std::string::npos)
        insert_text = text;
    else
        insert_text = paragraphs_for_plain_lines(text);
    // Done after the block checks, which use offsets into the source with the selection still in
    // it.
    auto const removed = delete_range(doc, start, end);
    auto const p = removed.start;
    auto const shown = markdown::present_writing(insert_text);
    bool const table = std::any_of(shown.blocks.begin(), shown.blocks.end(), [](auto const& b) {
        auto const* cell = std::get_if<view::Cell>(&b.kind);
        return cell && cell->place.written;
    });
    if (!table)
        return insert_at(removed.text, p, insert_text);
    // A table has to stand apart from other text. Outer newlines are stripped, then a blank line
    // is added on each side where the caret's line has text: pasting table T at 1 in "ab" gives
    // "a\n\nT\n\nb".
    auto const a = insert_text.find_first_not_of('\n');
    auto const z = insert_text.find_last_not_of('\n');
    std::string body = a == std::string::npos ? std::string() : insert_text.substr(a, z - a + 1);
    auto const line = markdown::line_at(removed.text, p);
    bool const before = !markdown::is_blank(view::slice(removed.text, line.start, p));
    bool const after = !markdown::is_blank(view::slice(removed.text, p, line.end));
    std::string whole = (before ? "\n\n" : "") + body;
    // Measured before the trailing blank line is added, so the caret stays at the end of the
    // table.
    auto const caret = p + whole.size();
    if (after)
        whole += "\n\n";
    auto e = insert_at(removed.text, p, whole);
    e.start = e.end = caret;
    return e;
}

}
