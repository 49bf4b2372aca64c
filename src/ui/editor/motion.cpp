// Caret motion and selection over the display blocks: a step always crosses one visible
// grapheme cluster or word, and the result maps back to the source on the side of hidden
// syntax the caret came from (forward steps take the earliest source offset shown at a
// place, backward steps the latest).
#include "ui/editor/editor.h"

#include "ui/field/edit.h"
#include "ui/text/grapheme.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv_ui::editor {
namespace {

// Looks only after i, so i itself is never the answer, and blocks that cannot take the caret are
// passed over. Nothing found means i is the last place the caret can go.
std::optional<std::size_t> next_caret_block(Editor const& e, std::size_t i) {
    for (std::size_t j = i + 1; j < e.blocks.size(); ++j)
        if (e.caret_block_at(j))
            return j;
    return std::nullopt;
}

// The loop tests j before lowering it, so i == 0 ends at once instead of wrapping the unsigned
// index.
std::optional<std::size_t> previous_caret_block(Editor const& e, std::size_t i) {
    for (std::size_t j = i; j-- > 0;)
        if (e.caret_block_at(j))
            return j;
    return std::nullopt;
}

// The visual row of a painted block that shows display offset d (the after side at a wrap).
field::VisualRow row_holding(field::Geometry const& g, std::size_t d) {
    // With rows 0 to 5 (soft wrapped) and 5 to 9, offset 5 is on the second row. Where the first
    // row ends without a soft wrap, 5 stays on it. An offset past the last end falls to the last
    // row, so the geometry must hold at least one row.
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        auto row = g.rows[r];
        if (row.end < d)
            continue;
        if (row.end == d && row.soft_wrapped && r + 1 < g.rows.size())
            return g.rows[r + 1];
        return row;
    }
    return g.rows.back();
}

// A display offset strictly inside an atomic piece (a chip) moved to the piece's edge in
// the direction of travel, so a step crosses the chip whole.
std::size_t out_of_atoms(view::Block const& b, std::size_t d, bool forward) {
    // The comparisons are strict, so an offset already on a chip's edge stays there. For a chip
    // shown at 3 to 8, a forward step landing on 4 goes to 8 and a backward one landing on 7 goes
    // to 3.
    for (auto const& s : b.segments)
        if (s.atomic && s.display.start < d && d < s.display.end)
            return forward ? s.display.end : s.display.start;
    return d;
}

// The source offset a hit at the local point of a painted block gives.
std::size_t hit(view::Block const& b, Painted const& p, float x, float y) {
    auto c = p.geometry->caret_at(x, y);
    // At offset 0 the latest source offset is taken, which puts the caret after syntax hidden at
    // the block's start; elsewhere the earliest is.
    return b.to_source(c.offset, c.offset == 0);
}

}

// Works in display offsets and maps back at the end. Where there is no caret block, or no further
// block in that direction, p comes back unchanged.
std::size_t Editor::step(std::size_t p, bool forward) const {
    auto i = caret_block_of(p);
    if (!i)
        return p;
    auto const& b = blocks[*i];
    bool const no_pieces = b.segments.empty();
    if (forward) {
        // A block without segments has nothing to map through, so its display offset is taken as
        // 0.
        std::size_t const d = no_pieces ? 0 : b.to_display(p);
        if (d >= b.text.size()) {
            auto next = next_caret_block(*this, *i);
            return next ? blocks[*next].to_source(0, true) : p;
        }
        // If "a**b**" shows as "ab", stepping forward over "a" gives source offset 1, before the
        // hidden stars, while stepping back over "b" gives 3, after them.
        return b.to_source(out_of_atoms(b, text::next_grapheme(b.text, d), true), false);
    }
    std::size_t const d = no_pieces ? 0 : b.to_display(p);
    if (d == 0) {
        auto previous = previous_caret_block(*this, *i);
        return previous ? blocks[*previous].to_source(blocks[*previous].text.size(), true) : p;
    }
    return b.to_source(out_of_atoms(b, text::previous_grapheme(b.text, d), false), true);
}

// Moves within one block; only from the block's edge does it hand over to step, which crosses to
// the neighbouring block.
std::size_t Editor::word_step(std::size_t p, bool forward) const {
    auto i = caret_block_of(p);
    if (!i)
        return p;
    auto const& b = blocks[*i];
    std::size_t const d = b.to_display(p);
    if (forward) {
        if (d >= b.text.size())
            return step(p, true);
        // The block's end stands when no word ends after d, as in trailing punctuation. In "one
        // two", 1 goes to 3 and 3 goes to 7.
        std::size_t to = b.text.size();
        for (auto const& s : field::segments(b.text))
            if (s.word && s.end > d) {
                to = s.end;
                break;
            }
        return b.to_source(to, false);
    }
    if (d == 0)
        return step(p, false);
    std::size_t to = 0;
    // Runs on without a break so that the last word starting before d wins, which relies on
    // segments coming in text order. In "one two", 7 goes to 4 and 4 goes to 0.
    for (auto const& s : field::segments(b.text))
        if (s.word && s.start < d)
            to = s.start;
    return b.to_source(to, true);
}

std::size_t Editor::row_edge(std::size_t p, bool to_end) const {
    auto i = caret_block_of(p);
    if (!i)
        return p;
    auto const& b = blocks[*i];
    std::size_t const d = b.to_display(p);
    // A block that is not painted has no known rows, so its whole text counts as one.
    std::size_t row_start = 0, row_end = b.text.size();
    if (*i < painted.size() && painted[*i]) {
        auto row = row_holding(*painted[*i]->geometry, d);
        row_start = row.start;
        row_end = row.end;
    }
    return to_end ? b.to_source(row_end, false) : b.to_source(row_start, true);
}

void Editor::horizontal(bool forward, bool extend, Cx& cx) {
    end_composition(cx);
    // Without extending, a selection collapses to its edge in the direction of travel and no step
    // is taken.
    if (!extend && start < end) {
        std::size_t const to = forward ? end : start;
        set_selection(to, to, false, cx);
        return;
    }
    std::size_t const h = step(head(), forward);
    if (extend)
        set_selection(anchor(), h, false, cx);
    else
        set_selection(h, h, false, cx);
}

// Unlike horizontal, this does not stop at a selection's edge: it steps from the head and drops
// the selection.
void Editor::move_by_word(bool forward, Cx& cx) {
    end_composition(cx);
    std::size_t const h = word_step(head(), forward);
    set_selection(h, h, false, cx);
}

void Editor::by_word(bool forward, Cx& cx) {
    end_composition(cx);
    set_selection(anchor(), word_step(head(), forward), false, cx);
}

void Editor::move_to_row_edge(bool to_end, Cx& cx) {
    end_composition(cx);
    std::size_t const h = row_edge(head(), to_end);
    set_selection(h, h, false, cx);
}

void Editor::line_edge(bool to_end, Cx& cx) {
    end_composition(cx);
    set_selection(anchor(), row_edge(head(), to_end), false, cx);
}

void Editor::document_edge(bool to_end, bool extend, Cx& cx) {
    end_composition(cx);
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (caret_block_at(i)) {
            if (!first)
                first = i;
            last = i;
        }
    // The start is mapped through the display so that the caret lands after hidden leading syntax.
    // With no caret block at all, the targets are the ends of the source.
    std::size_t const target = to_end ? (last ? blocks[*last].content.end : source.size())
                                      : (first ? blocks[*first].to_source(0, true) : 0);
    set_selection(extend ? anchor() : target, target, false, cx);
}

// Picks the cell a vertical move enters a table by: the first row going down, the last row going
// up, and in it the cell nearest to x. An index that is not a table cell is returned as it is.
std::size_t Editor::entering(std::size_t index, bool downward, float x) const {
    if (index >= blocks.size() || !view::is<view::Cell>(blocks[index].kind))
        return index;
    auto cells = table_cells(index);
    if (!cells)
        return index;
    std::size_t row = 0;
    if (!downward)
        for (std::size_t j = cells->start; j < cells->end; ++j)
            row = std::max(row, std::get<view::Cell>(blocks[j].kind).place.row);
    std::optional<std::size_t> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t j = cells->start; j < cells->end; ++j) {
        if (std::get<view::Cell>(blocks[j].kind).place.row != row)
            continue;
        float distance = std::numeric_limits<float>::infinity();
        if (j < text_bounds.size() && text_bounds[j]) {
            auto const& b = *text_bounds[j];
            // Zero inside the cell, otherwise the gap to its nearer side: with cells at 0 to 100
            // and 110 to 200, x = 104 gives 4 and 6, so the first wins.
            distance = x < b.left() ? b.left() - x : x > b.right() ? x - b.right() : 0.f;
        }
        // The first cell of the row is taken even at infinite distance, so a row without bounds
        // still gives a cell. On a tie the earlier cell stays.
        if (!best || distance < best_distance) {
            best = j;
            best_distance = distance;
        }
    }
    return best.value_or(index);
}

void Editor::vertical(int rows, bool extend, Cx& cx) {
    end_composition(cx);
    std::size_t const s = !extend && start < end ? (rows < 0 ? start : end) : head();
    if (blocks.empty())
        return;
    auto i = caret_block_of(s);
    if (!i)
        return;
    if (*i >= painted.size() || !painted[*i]) {
        document_edge(rows > 0, extend, cx);
        return;
    }
    auto const& p = *painted[*i];
    auto const& g = *p.geometry;
    float const lh = g.line_height;
    auto pos = g.position(blocks[*i].to_display(s), true);
    // Kept with the block's origin added in, so the same goal can be used in another block by
    // subtracting that block's origin.
    float const goal = goal_x ? *goal_x : pos.x + p.origin().x;
    // Signed, so that going up from row 0 gives -1 and leaves the block.
    long const t = static_cast<long>(pos.row) + rows;
    std::optional<std::size_t> new_head;
    if (t >= 0 && t < static_cast<long>(g.rows.size())) {
        // Aims at the middle of the row: row 2 with a line height of 20 is hit at y = 50.
        new_head = hit(blocks[*i], p, goal - p.origin().x, (static_cast<float>(t) + 0.5f) * lh);
    } else {
        auto const& b = blocks[*i];
        std::optional<std::size_t> target;
        bool entered = false;
        if (auto const* cell = std::get_if<view::Cell>(&b.kind)) {
            auto cells = table_cells(*i);
            if (cells) {
                std::size_t const row = cell->place.row;
                for (std::size_t j = cells->start; j < cells->end && !target; ++j) {
                    auto const& place = std::get<view::Cell>(blocks[j].kind).place;
                    // The row > 0 test keeps row - 1 from wrapping in the first row.
                    bool const wanted = rows > 0 ? place.row == row + 1 : row > 0 && place.row == row - 1;
                    if (wanted && place.column == cell->place.column)
                        target = j;
                }
                entered = target.has_value();
                // Leaving the table starts from its last or first cell, so the other cells of the
                // same row are not taken for the next block.
                if (!target)
                    target = rows > 0 ? next_caret_block(*this, cells->end - 1) : previous_caret_block(*this, cells->start);
            }
        } else {
            target = rows > 0 ? next_caret_block(*this, *i) : previous_caret_block(*this, *i);
        }
        // A cell found within the same table must skip entering: going down, that would send the
        // caret back to row 0.
        if (target && !entered)
            target = entering(*target, rows > 0, goal);
        if (!target || *target >= painted.size() || !painted[*target]) {
            document_edge(rows > 0, extend, cx);
            // With no block left to go to, the goal is kept, so a following move the other way
            // still aims at the old column.
            if (!target)
                goal_x = goal;
            return;
        }
        auto const& tp = *painted[*target];
        float const tlh = tp.geometry->line_height;
        float const row = rows > 0 ? 0.f : static_cast<float>(tp.geometry->rows.size() - 1);
        new_head = hit(blocks[*target], tp, goal - tp.origin().x, (row + 0.5f) * tlh);
    }
    set_selection(extend ? anchor() : *new_head, *new_head, false, cx);
    // Set after set_selection, so the goal holds for the next vertical move whatever that call
    // does to it.
    goal_x = goal;
}

void Editor::select_all(Cx& cx) {
    end_composition(cx);
    std::size_t from = 0;
    for (auto const& b : blocks)
        if (edits::can_hold_caret(b)) {
            from = b.content.start;
            break;
        }
    // Snapped like every selection: without a caret place it stays empty at 0.
    set_selection(from, source.size(), false, cx);
}

}
