/*
 * Holds the text operations that the editing functions are built from: range arithmetic,
 * replacement, insertion and deletion in a copy of the source, and the lookup from offsets to
 * blocks. Each text operation returns a new string with a collapsed selection, and callers that
 * need another caret overwrite start and end afterwards. Offsets past the end of the text are
 * clamped, not rejected. caret_block and source_of link these offsets to the presented blocks, so
 * the blocks must come from the same text.
 */
#include "ui/editor/edits/doc.h"

#include <algorithm>

namespace zorv_ui::editor::edits {

// Once sorted by start, a range can only meet the last one put out, so a single comparison is
// enough. {3,5} and {1,3} touch and give {1,5}.
std::vector<Range> merged(std::vector<Range> ranges) {
    std::stable_sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.start < b.start; });
    std::vector<Range> out;
    for (auto r : ranges) {
        if (r.start >= r.end)
            continue;
        if (!out.empty() && out.back().end >= r.start)
            out.back().end = std::max(out.back().end, r.end);
        else
            out.push_back(r);
    }
    return out;
}

// Cuts each range by every range in `away` in turn, which therefore needs no sorting: {0,10} minus
// {6,8} and {2,4} leaves {0,2}, {4,6}, {8,10}. An empty range strictly inside a piece splits it
// without removing anything.
std::vector<Range> subtract(std::vector<Range> const& ranges, std::vector<Range> const& away) {
    std::vector<Range> out;
    for (auto r : ranges) {
        std::vector<Range> pieces{r};
        for (auto a : away) {
            std::vector<Range> next;
            for (auto p : pieces) {
                if (a.end <= p.start || a.start >= p.end) {
                    next.push_back(p);
                    continue;
                }
                if (p.start < a.start)
                    next.push_back({p.start, a.start});
                if (a.end < p.end)
                    next.push_back({a.end, p.end});
            }
            pieces = std::move(next);
        }
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

// Ranges refer to the old text and may come in any order; those with equal starts keep the order
// given. In "abcd" with {1,3} replaced by "X", a caret at 3 moves to 2, one at 2 lies inside and
// lands behind the "X" at 2, and one at 1 stays.
Edited replace(std::string_view text, std::vector<Replacement> replacements, std::size_t caret) {
    std::stable_sort(replacements.begin(), replacements.end(), [](auto const& a, auto const& b) { return a.range.start < b.range.start; });
    std::string out;
    std::size_t cursor = 0;
    long long mapped = static_cast<long long>(caret);
    for (auto const& r : replacements) {
        auto const start = std::min(r.range.start, text.size());
        auto const end = std::min(r.range.end, text.size());
        // Where ranges overlap, the later one starts where the earlier ended, so no byte is copied
        // or removed twice.
        auto const from = std::max(start, cursor);
        out.append(text.substr(cursor, from - cursor));
        out += r.with;
        cursor = std::max(end, from);
        // An insertion exactly at the caret falls in this case, so the caret ends up behind the
        // inserted text.
        if (caret >= cursor)
            mapped += static_cast<long long>(r.with.size()) - static_cast<long long>(cursor - from);
        else if (caret > from && caret < cursor)
            mapped = static_cast<long long>(out.size());
    }
    out.append(text.substr(std::min(cursor, text.size())));
    auto const at = static_cast<std::size_t>(std::clamp(mapped, 0LL, static_cast<long long>(out.size())));
    return {std::move(out), at, at};
}

Edited insert_at(std::string_view text, std::size_t at, std::string_view s) {
    std::string out(text);
    at = std::min(at, out.size());
    out.insert(at, s);
    return {std::move(out), at + s.size(), at + s.size()};
}

// Shifts the caret by the full length of `s` without comparing positions, so the caret must be at
// or after `at`.
Edited insert_at_keeping(std::string_view text, std::size_t at, std::string_view s, std::size_t caret) {
    auto e = insert_at(text, at, s);
    e.start = e.end = std::min(caret + s.size(), e.text.size());
    return e;
}

// The caret is an offset in the text after the deletion, unlike the one replace takes. An end
// before the start deletes nothing.
Edited delete_plain(std::string_view text, std::size_t start, std::size_t end, std::size_t caret) {
    std::string out(text);
    start = std::min(start, out.size());
    end = std::clamp(end, start, out.size());
    out.erase(start, end - start);
    caret = std::min(caret, out.size());
    return {std::move(out), caret, caret};
}

std::size_t line_start(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    if (offset == 0)
        return 0;
    // Searching from offset - 1 keeps a newline at the offset itself out: in "ab\ncd" offset 2
    // gives 0 and offset 3 gives 3.
    auto p = text.rfind('\n', offset - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

Edited unchanged(std::string_view text, std::size_t caret) {
    caret = std::min(caret, text.size());
    return {std::string(text), caret, caret};
}

bool can_hold_caret(view::Block const& b) {
    if (view::is<view::Paragraph>(b.kind) || view::is<view::Heading>(b.kind) || view::is<view::CodeLine>(b.kind) ||
        view::is<view::Cell>(b.kind))
        return true;
    if (view::is<view::Code>(b.kind))
        return !b.segments.empty() || b.content.empty();
    return false;
}

std::optional<std::size_t> caret_block(Doc const& doc, std::size_t offset) {
    for (std::size_t i = 0; i < doc.blocks.size(); ++i)
        if (can_hold_caret(doc.blocks[i]) && doc.blocks[i].content.holds(offset))
            return i;
    return std::nullopt;
}

std::optional<Range> source_of(view::Block const& b, std::size_t f, std::size_t d) {
    std::optional<std::size_t> start;
    std::optional<std::size_t> end;
    for (auto const& s : b.segments) {
        bool overlaps = s.display.end > f && s.display.start < d;
        // A segment that displays nothing counts when it lies strictly inside the range, not when
        // it sits at an edge.
        bool empty_inside = s.display.empty() && s.display.start > f && s.display.start < d;
        if (!overlaps && !empty_inside)
            continue;
        if (!start) {
            start = s.source.start;
            if (overlaps && !s.atomic && f > s.display.start)
                *start += f - s.display.start;
        }
        if (s.atomic || empty_inside)
            end = s.source.end;
        else
            end = s.source.start + std::min(s.display.end, d) - s.display.start;
    }
    if (!start)
        return std::nullopt;
    return Range{*start, *end};
}

}
