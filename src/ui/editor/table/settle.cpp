/*
 * Compares the text before and after an edit to find the changed stretch, then rewrites each table
 * that stretch touches. Most of the care goes into the selection: both its ends are carried
 * through every rewrite, by cell when they lie inside the table and by the change in length when
 * they lie after it. Edits whose lines hold no pipe return early, before any Markdown is read.
 */
#include "ui/editor/table/grid.h"

#include "ui/editor/markdown/present.h"

#include <algorithm>

namespace zorv_ui::editor::table {

namespace {

// Maps an old offset to the text after one table is rewritten. `t` must describe the text before
// the replacement, and `w` must come from `g`.
std::size_t carried(std::size_t x, Table const& t, Written const& w, Grid const& g, std::size_t new_length, std::size_t old_length,
                    std::string_view written_text) {
    if (x < t.range.start)
        return x;
    if (x >= t.range.end) {
        // Signed, because the table may shrink: with 24 bytes becoming 20, offset 50 moves to 46.
        auto const moved = static_cast<long long>(x) + static_cast<long long>(new_length) - static_cast<long long>(old_length);
        return static_cast<std::size_t>(std::max(0LL, moved));
    }
    for (std::size_t r = 0; r < t.rows.size(); ++r)
        for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
            auto const& cell = t.rows[r][c];
            if (!(cell.slot.start <= x && x <= cell.slot.end))
                continue;
            auto const into = x > cell.text.start ? x - cell.text.start : 0;
            auto const length = c < g.rows[r].size() ? g.rows[r][c].size() : 0;
            auto const start = c < w.starts[r].size() ? w.starts[r][c] : 0;
            auto const offset = start + std::min(into, length);
            return t.range.start + view::floor_boundary(written_text, offset);
        }
    // Reached when no slot holds the offset, as on the delimiter row, which is not in `rows`.
    return t.range.start;
}

}

edits::Edited settle(std::string_view previous, edits::Edited edited) {
    std::string_view const now = edited.text;
    if (previous == now)
        return edited;
    std::size_t p = 0;
    while (p < previous.size() && p < now.size() && previous[p] == now[p])
        ++p;
    std::size_t s = 0;
    auto const shorter = std::min(previous.size(), now.size());
    // Stopping at `shorter - p` keeps prefix and suffix from overlapping: "aa" to "aaa" gives p =
    // 2 and s = 0.
    while (s < shorter - p && previous[previous.size() - 1 - s] == now[now.size() - 1 - s])
        ++s;
    auto const change_end = now.size() - s;
    std::size_t line_start = 0;
    if (view::is_boundary(now, p) && p > 0) {
        auto nl = now.rfind('\n', p - 1);
        line_start = nl == std::string_view::npos ? 0 : nl + 1;
    }
    auto line_end = now.find('\n', change_end);
    if (line_end == std::string_view::npos)
        line_end = now.size();
    if (now.substr(line_start, line_end - line_start).find('|') == std::string_view::npos)
        return edited;
    auto const shown = markdown::present_writing(now, {}, edited.end);
    std::vector<view::Range> tables;
    // Cells of one table share the same `whole`, so comparing with the last entry keeps each table
    // once.
    for (auto const& b : shown.blocks)
        if (view::is<view::Cell>(b.kind) && b.whole.start <= change_end && b.whole.end >= p &&
            (tables.empty() || !(tables.back() == b.whole)))
            tables.push_back(b.whole);
    std::string text(now);
    auto start = edited.start;
    auto end = edited.end;
    // Last table first, so a change in length does not shift the ranges still to be visited.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        auto const t = Table::around(text, it->start, it->end);
        if (!t)
            continue;
        auto const grid = Grid::of(text, *t, end);
        auto const w = grid.written();
        auto const old_length = t->range.size();
        auto const new_start = carried(start, *t, w, grid, w.text.size(), old_length, w.text);
        auto const new_end = carried(end, *t, w, grid, w.text.size(), old_length, w.text);
        text.replace(t->range.start, old_length, w.text);
        // An end that fell back to the table's start may now precede the other, so they are put in
        // order again.
        start = std::min(new_start, new_end);
        end = std::max(new_start, new_end);
    }
    return {std::move(text), start, end};
}

}
