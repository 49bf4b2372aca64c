/*
 * Lays out a field's text as lines, wrapped rows and blocks of lines, and converts between byte
 * offsets and points. Each line is shaped whole and then cut into rows that remember where they
 * begin in the unwrapped line. Blocks hold positions relative to themselves, and a BlockIndex
 * places them in the text, so `relay` can reuse untouched blocks after an edit by moving only
 * their starts. Lookups search the index first and then add the block's offsets to what they read.
 * Display stands before all this, turning the field's text into what is shown and mapping offsets
 * both ways.
 */
#include "ui/field/layout.h"

#include "ui/text/grapheme.h"

#include "gui/decimal.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::field {
namespace {

// The x of the first glyph, in run order, whose byte index is at least i; the line's
// width when none is.
float x_for_index(gui::WrappedLine const& line, std::size_t i) {
    for (auto const& g : line.glyphs())
        if (g.glyph.index >= i)
            return g.glyph.x;
    return line.layout().width;
}

// Cuts the runs down to the bytes from `from` on, `length` long. Runs of 5 and 10 bytes asked for
// 4 bytes from 3 give runs of 2 and 2.
std::vector<gui::TextRun> runs_for(std::vector<gui::TextRun> const& runs, std::size_t from, std::size_t length) {
    std::vector<gui::TextRun> out;
    std::size_t at = 0;
    for (auto const& r : runs) {
        std::size_t lo = std::max(at, from), hi = std::min(at + r.length, from + length);
        if (lo < hi) {
            out.push_back(r);
            out.back().length = hi - lo;
        }
        at += r.length;
    }
    // An empty line overlaps no run, yet needs a font to be shaped with, so it takes the last one.
    // `kept_lines` relies on this choice.
    if (out.empty() && !runs.empty()) {
        out.push_back(runs.back());
        out.back().length = length;
    }
    return out;
}

}

Metrics Metrics::for_size(std::string family, float size) {
    Metrics m;
    m.font.family = std::move(family);
    m.size = size;
    m.line_height = size * 1.45f;
    m.caret_width = size >= 16 ? 2.0f : 1.5f;
    m.caret_height = gui::rounded_times(size, gui::Decimal("1.18"));
    return m;
}

Display Display::plain(FieldText text) { return {std::move(text), Plain{}}; }

Display Display::bullets(std::string_view text) {
    auto starts = text::grapheme_boundaries(text);
    // One entry is left per grapheme, so entry k is the byte where the cluster behind bullet k
    // starts.
    starts.pop_back();  // the text end starts no cluster
    if (text.empty())
        starts.clear();
    std::string shown;
    for (std::size_t i = 0; i < starts.size(); ++i)
        shown += bullet;
    return {FieldText(shown), Bullets{std::move(starts), text.size()}};
}

Display Display::placeholder(std::string text) { return {FieldText(text), Placeholder{}}; }

// For bullets, an offset inside a cluster goes to the bullet boundary after it: with clusters
// starting at 0, 1 and 3, offset 2 maps to the end of the second bullet. The text's end maps past
// the last bullet. A placeholder is not the field's text, so everything maps to 0.
std::pair<std::size_t, std::size_t> Display::to_display_range(std::size_t start, std::size_t end) const {
    auto map = [&](std::size_t offset) -> std::size_t {
        if (std::holds_alternative<Placeholder>(mapping))
            return 0;
        if (auto b = std::get_if<Bullets>(&mapping))
            return bullet.size() * static_cast<std::size_t>(std::lower_bound(b->starts.begin(), b->starts.end(), offset) -
                                                           b->starts.begin());
        return std::min(offset, text.size());
    };
    return {map(start), map(end)};
}

std::size_t Display::to_text_offset(std::size_t displayed) const {
    if (std::holds_alternative<Placeholder>(mapping))
        return 0;
    if (auto b = std::get_if<Bullets>(&mapping)) {
        // The division rounds down, so an offset inside a bullet's bytes gives the start of its
        // cluster; past the last bullet it is the text's length.
        std::size_t k = displayed / bullet.size();
        return k < b->starts.size() ? b->starts[k] : b->text_len;
    }
    return displayed;
}

// Row bounds are 0, the start of each further row, and the line's length: a 20-byte line wrapped
// at 12 gives rows 0 to 12 and 12 to 20. All offsets here count from the line's start.
std::shared_ptr<ShapedLine const> ShapedLine::make(gui::WrappedLine line, std::vector<gui::TextRun> runs) {
    auto out = std::make_shared<ShapedLine>(ShapedLine{std::move(line), std::move(runs), {}});
    auto const& l = out->line;
    std::vector<std::size_t> bounds{0};
    for (std::size_t r = 1; r < l.row_count(); ++r)
        bounds.push_back(l.row_range(r).first);
    bounds.push_back(l.layout().length);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        float x0 = x_for_index(l, bounds[i]);
        // x stays in the unwrapped line's coordinates, so readers subtract it to get a place
        // within the row. All rows but the last are soft wrapped: the text goes on without a
        // break.
        out->rows.push_back({bounds[i], bounds[i + 1], 0, x0, x_for_index(l, bounds[i + 1]) - x0, i + 2 < bounds.size()});
    }
    out->width = l.size().width;
    out->row_count = l.row_count();
    return out;
}

// Takes lines with their starts in the text and makes them relative to `start`; rows get starts,
// ends and line numbers relative to the block. Nothing in a block depends on its place, which lets
// several geometries share it.
std::shared_ptr<LineBlock const> LineBlock::make(std::vector<LaidLine> lines, std::size_t start) {
    auto b = std::make_shared<LineBlock>();
    b->lines = std::move(lines);
    for (std::size_t k = 0; k < b->lines.size(); ++k) {
        auto& l = b->lines[k];
        l.start -= start;
        l.first_row = b->rows.size();
        for (auto const& r : l.shaped->rows) {
            b->rows.push_back({l.start + r.start, l.start + r.end, k, r.x, r.width, r.soft_wrapped});
            b->widest_row = std::max(b->widest_row, r.width);
        }
        b->wrapped_rows += l.shaped->row_count;
        b->widest_line = std::max(b->widest_line, l.shaped->width);
    }
    return b;
}

std::size_t BlockIndex::block_of_line(std::size_t line) const {
    auto it = std::partition_point(blocks.begin(), blocks.end(), [&](PlacedBlock const& b) { return b.first_line <= line; });
    return static_cast<std::size_t>(it - blocks.begin()) - 1;
}

std::size_t BlockIndex::block_of_row(std::size_t row) const {
    auto it = std::partition_point(blocks.begin(), blocks.end(), [&](PlacedBlock const& b) { return b.first_row <= row; });
    return static_cast<std::size_t>(it - blocks.begin()) - 1;
}

// Gives a copy with the block's place added; the stored line stays relative.
LaidLine ReadLine::at(BlockIndex const& index, std::size_t i) {
    auto const& b = index.blocks[index.block_of_line(i)];
    LaidLine l = b.block->lines[i - b.first_line];
    l.start += b.start;
    l.first_row += b.first_row;
    return l;
}

VisualRow ReadRow::at(BlockIndex const& index, std::size_t i) {
    // With no rows there is no block to search. Readers of the default row compare its line with
    // the number of lines before they use it.
    if (index.row_count == 0)
        return {};
    auto const& b = index.blocks[index.block_of_row(i)];
    VisualRow r = b.block->rows[i - b.first_row];
    r.start += b.start;
    r.end += b.start;
    r.line += b.first_line;
    return r;
}

Geometry Geometry::make(std::vector<Line> lines, float line_height) {
    std::vector<LaidLine> laid;
    laid.reserve(lines.size());
    for (auto& l : lines)
        laid.push_back({l.start, 0, ShapedLine::make(std::move(l.line), std::move(l.runs))});
    return make(std::move(laid), line_height);
}

// Lines in a block: an edit lays out again the lines of at most two blocks around it.
inline constexpr std::size_t block_lines = 64;

namespace {

// Lines with their starts in the text, cut into blocks.
void add_blocks(std::vector<PlacedBlock>& out, std::vector<LaidLine>& lines) {
    // 130 lines make blocks of 64, 64 and 2. The zeros for first line and first row are filled in
    // by `Geometry::make`, and the list is left empty.
    for (std::size_t i = 0; i < lines.size(); i += block_lines) {
        auto from = lines.begin() + static_cast<std::ptrdiff_t>(i);
        auto to = lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + block_lines));
        std::size_t const start = from->start;
        out.push_back({LineBlock::make(std::vector<LaidLine>(from, to), start), start, 0, 0});
    }
    lines.clear();
}

}

Geometry Geometry::make(std::vector<LaidLine> lines, float line_height) {
    std::vector<PlacedBlock> blocks;
    add_blocks(blocks, lines);
    return make(std::move(blocks), line_height);
}

// Numbers the blocks with running totals, so a block moved by an edit gets its new first line and
// first row here. The work grows with the number of blocks, not of lines.
Geometry Geometry::make(std::vector<PlacedBlock> blocks, float line_height) {
    auto index = std::make_shared<BlockIndex>();
    index->blocks = std::move(blocks);
    Geometry g;
    g.line_height = line_height;
    for (auto& b : index->blocks) {
        b.first_line = index->line_count;
        b.first_row = index->row_count;
        index->line_count += b.block->lines.size();
        index->row_count += b.block->rows.size();
        g.wrapped_rows += b.block->wrapped_rows;
        g.widest_line = std::max(g.widest_line, b.block->widest_line);
        g.widest_row = std::max(g.widest_row, b.block->widest_row);
    }
    g.index = index;
    g.lines = BlockList<LaidLine, ReadLine>(index);
    g.rows = BlockList<VisualRow, ReadRow>(index);
    return g;
}

// A binary search, valid because row ends never decrease. It gives the number of rows when all end
// before the offset.
std::size_t Geometry::first_row_ending_at_or_after(std::size_t offset) const {
    std::size_t lo = 0, hi = rows.size();
    while (lo < hi) {
        std::size_t const mid = lo + (hi - lo) / 2;
        if (rows[mid].end < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Rows follow each other (a row starts where the one before ended, or one byte later at a
// hard break), so the rows before the first that reaches the offset play no part.
std::size_t Geometry::row_of(std::size_t offset, bool after_wrap) const {
    std::size_t const first = first_row_ending_at_or_after(offset);
    // A soft wrap makes one offset two places: with rows 0 to 12 and 12 to 20, offset 12 is the
    // end of the first when `after_wrap` is false and the start of the second when it is true.
    if (!after_wrap) {
        for (std::size_t i = first; i < rows.size(); ++i)
            if (rows[i].start <= offset && offset <= rows[i].end)
                return i;
        return rows.size() - 1;
    }
    std::optional<std::size_t> remembered;
    for (std::size_t i = first; i < rows.size(); ++i) {
        auto const& r = rows[i];
        if (r.start > offset)
            break;
        if (offset < r.end)
            return i;
        if (offset == r.end) {
            if (!r.soft_wrapped)
                return i;
            // Kept in case no later row takes the offset; normally the next row starts here and
            // wins.
            remembered = i;
        }
    }
    return remembered.value_or(rows.size() - 1);
}

RowX Geometry::position(std::size_t offset, bool after_wrap) const {
    std::size_t index = row_of(offset, after_wrap);
    auto const& r = rows[index];
    if (r.line >= lines.size())
        return {index, 0};
    auto const& line = lines[r.line];
    // An offset outside the chosen row is pulled to its nearest end before it is measured.
    std::size_t o = std::clamp(offset, r.start, r.end);
    std::size_t i = o > line.start ? o - line.start : 0;
    return {index, x_for_index(line.line(), i) - r.x};
}

// Points above the text count as the first row and points below it as the last: at a line height
// of 20, y 45 is row 2.
std::size_t Geometry::row_at_y(float y) const {
    if (y <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(std::floor(y / line_height)), rows.size() - 1);
}

Caret Geometry::caret_at(float x, float y) const {
    auto const& r = rows[row_at_y(y)];
    if (r.line >= lines.size())
        return {0, true};
    auto const& line = lines[r.line].line();
    // Glyphs are placed along the unwrapped line, so the point is moved there by the row's own x.
    float point = x + r.x;
    float prev_x = 0;
    std::size_t prev_index = 0;
    std::optional<std::size_t> found;
    // Only glyphs that start a grapheme offer a caret stop: a mark shaped apart from its
    // base is no place for the caret.
    for (auto const& g : line.glyphs()) {
        if (!line.is_grapheme_boundary(g.glyph.index))
            continue;
        if (g.glyph.x >= point) {
            // The nearer stop wins and a tie goes to the earlier one: between stops at 8 and 16,
            // point 11 gives the first and 13 the second.
            found = (g.glyph.x - point) < (point - prev_x) ? g.glyph.index : prev_index;
            break;
        }
        prev_x = g.glyph.x;
        prev_index = g.glyph.index;
    }
    // Past the last glyph's left edge: the nearer of its start and the line's end.
    if (!found)
        found = line.glyphs().empty() || (line.layout().width - point) < (point - prev_x) ? line.layout().length
                                                                                           : prev_index;
    // The search ran over the whole line, so it may have found a stop in a neighbouring row; the
    // caret has to stay in the row that was hit.
    std::size_t result = std::clamp(*found + lines[r.line].start, r.start, r.end);
    // At the end of a soft-wrapped row the flag is false, which keeps the caret on this row; with
    // true, `row_of` would put it at the start of the next.
    if (result == r.end)
        return {result, !r.soft_wrapped};
    return {result, true};
}

// Finds the character under the point, where `caret_at` finds the nearest gap: with characters
// starting at 8 and 16, point 13 gives the one at 8. From the line's right edge on it gives the
// row's end.
std::size_t Geometry::character_at(float x, float y) const {
    auto const& r = rows[row_at_y(y)];
    if (r.line >= lines.size())
        return 0;
    auto const& line = lines[r.line].line();
    float point = x + r.x;
    if (point >= line.layout().width)
        return r.end;
    std::size_t index = 0;
    auto const& glyphs = line.glyphs();
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
        if (it->glyph.x <= point) {
            // A mark with a glyph of its own leads back to the start of its grapheme.
            index = line.grapheme_start(it->glyph.index);
            break;
        }
    return std::clamp(index + lines[r.line].start, r.start, r.end);
}

std::vector<Span> Geometry::selection_spans(std::size_t s, std::size_t e, float extent) const {
    std::vector<Span> out;
    if (s >= e)
        return out;
    for (std::size_t i = first_row_ending_at_or_after(s); i < rows.size() && rows[i].start <= e; ++i) {
        auto const& r = rows[i];
        // A selection that starts at a row's end marks that row only if a real break stands there;
        // after a soft wrap it begins on the next row.
        bool takes_part = e >= r.start && (s < r.end || (s == r.end && !r.soft_wrapped));
        if (!takes_part)
            continue;
        float x0 = 0, x1 = 0;
        bool ends_here = e <= r.end;
        if (r.line < lines.size()) {
            auto const& line = lines[r.line];
            auto local = [&](std::size_t o) { return o > line.start ? o - line.start : 0; };
            x0 = x_for_index(line.line(), local(std::max(s, r.start))) - r.x;
            // A selection running on past the row reaches to `extent`, and at least 4 beyond its
            // start, so a selected line break or empty line shows. In "ab\n\ncd" with 1 to 4
            // selected, the empty line gets such a span; the last row gets none, as its span has
            // no width.
            x1 = ends_here ? x_for_index(line.line(), local(e)) - r.x : std::max(x0 + 4, extent);
        } else {
            x1 = ends_here ? 0 : std::max(4.f, extent);
        }
        if (x0 < x1)
            out.push_back({i, x0, x1});
    }
    return out;
}

// Always gives a line for the text after the last break, so empty text is one empty line and
// "ab\n" is two. The breaks belong to no line.
std::vector<Line> shape_lines(gui::TextShaper& shaper, std::string_view text, std::vector<gui::TextRun> const& runs,
                              float size, float line_height, std::optional<float> wrap_width) {
    std::vector<Line> out;
    std::size_t start = 0;
    while (true) {
        auto nl = text.find('\n', start);
        std::size_t len = (nl == std::string_view::npos ? text.size() : nl) - start;
        auto piece = text.substr(start, len);
        auto line_runs = runs_for(runs, start, len);
        auto shaped = shaper.shape_line(piece, size, line_runs);
        // One line not shaped whole drops the entire result, as its offsets would not match the
        // text.
        if (shaped.length != piece.size())
            return {};
        out.push_back({start, gui::WrappedLine(std::move(shaped), piece, wrap_width, line_height), std::move(line_runs)});
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return out;
}

}

namespace zorv_ui::field {
namespace {

bool same_style(gui::TextRun const& a, gui::TextRun const& b) {
    return a.font == b.font && a.color == b.color && a.underline == b.underline && a.strikethrough == b.strikethrough &&
           a.background == b.background;
}

// Bytes from the start over which two run lists give every line the same runs: the runs
// that are equal, and the shared part of the first that differs only in length.
std::size_t runs_agree_from_start(std::vector<gui::TextRun> const& a, std::vector<gui::TextRun> const& b) {
    std::size_t agreed = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size() && same_style(a[k], b[k]); ++k) {
        agreed += std::min(a[k].length, b[k].length);
        // After runs of different length, those that follow no longer stand at the same bytes.
        // Runs of 5 and 4 against 7 and 4, alike in style, agree for 5 bytes from the start and 9
        // from the end.
        if (a[k].length != b[k].length)
            break;
    }
    return agreed;
}

std::size_t runs_agree_from_end(std::vector<gui::TextRun> const& a, std::vector<gui::TextRun> const& b) {
    std::size_t agreed = 0;
    for (std::size_t k = 1; k <= a.size() && k <= b.size() && same_style(a[a.size() - k], b[b.size() - k]); ++k) {
        auto const x = a[a.size() - k].length, y = b[b.size() - k].length;
        agreed += std::min(x, y);
        if (x != y)
            break;
    }
    return agreed;
}

std::size_t run_total(std::vector<gui::TextRun> const& runs) {
    std::size_t n = 0;
    for (auto const& r : runs)
        n += r.length;
    return n;
}

// Shapes lines of the new text with its runs, onto the end of a list of lines.
struct LineShaping {
    gui::TextShaper& shaper;
    FieldText const& text;
    std::vector<gui::TextRun> const& runs;
    float size = 0;
    float line_height = 0;
    std::optional<float> wrap_width;

    // The lines from `from` on, the last ending at `to` (a line break or the text's end),
    // their starts in `text`; false when the shaper did not take a whole line.
    bool between(std::size_t from, std::size_t to, std::vector<LaidLine>& lines) const {
        for (std::size_t at = from;;) {
            auto const nl = text.find('\n', at);
            // A break at or past `to` ends the last line at `to`. If `to` is a break, the line
            // after it is left to the caller.
            std::size_t const end = nl == FieldText::npos || nl >= to ? to : nl;
            auto piece = text.substr(at, end - at);
            auto line_runs = runs_for(runs, at, end - at);
            auto shaped = shaper.shape_line(piece, size, line_runs);
            // Lines already added stay in the list, so on false the caller has to discard it.
            if (shaped.length != piece.size())
                return false;
            lines.push_back({at, 0, ShapedLine::make(gui::WrappedLine(std::move(shaped), piece, wrap_width, line_height),
                                                     std::move(line_runs))});
            if (end == to)
                return true;
            at = end + 1;
        }
    }
};

// The bytes at the start and at the end where the old and the new text, and their runs,
// agree.
struct SharedEnds {
    std::size_t prefix = 0;
    std::size_t suffix = 0;
};

SharedEnds shared_ends(LaidOut const& before, FieldText const& text, std::vector<gui::TextRun> const& runs) {
    std::size_t const L = before.text.size(), N = text.size();
    std::size_t const shared_start = common_prefix(before.text, text);
    std::size_t const prefix = std::min(shared_start, runs_agree_from_start(before.runs, runs));
    // The suffix may use only bytes the prefix left in the shorter text, or some would be counted
    // twice: "aa" to "aaa" has prefix 2 and suffix 0. If only the styles change, the suffix is 0
    // too, and all from the first difference on is shaped again.
    std::size_t suffix = common_suffix(before.text, text, std::min(L, N) - shared_start);
    // Runs compared from their ends line up only if both lists reach exactly to the end of their
    // texts.
    if (run_total(before.runs) == L && run_total(runs) == N)
        suffix = std::min(suffix, runs_agree_from_end(before.runs, runs));
    else
        suffix = 0;
    return {prefix, suffix};
}

// The number of lines that start at or before the offset.
std::size_t lines_starting_by(BlockList<LaidLine, ReadLine> const& lines, std::size_t offset) {
    std::size_t lo = 0, hi = lines.size();
    while (lo < hi) {
        std::size_t const mid = lo + (hi - lo) / 2;
        if (lines[mid].start <= offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The old lines an edit leaves as they were: [0, front) from the start and [back, count)
// from the end; the lines between are shaped again.
struct KeptLines {
    std::size_t front = 0;
    std::size_t back = 0;
};

// In "ab\ncd\nef" with the d replaced, the prefix is 4 and the suffix 3, so front is 1 and back is
// 2: only the middle line is shaped again. There must be at least one old line.
KeptLines kept_lines(LaidOut const& before, FieldText const& text, std::vector<gui::TextRun> const& runs) {
    auto const& old = before.geometry->lines;
    std::size_t const count = old.size();
    std::size_t const L = before.text.size();
    auto const [prefix, suffix] = shared_ends(before, text, runs);
    // An empty line is shaped with the last run, wherever it stands.
    bool const empty_lines_hold = before.runs.empty() == runs.empty() &&
                                  (runs.empty() || same_style(before.runs.back(), runs.back()));
    // A line ends one byte before the next one starts, the last at the text's end.
    auto is_empty = [&](std::size_t k) { return (k + 1 < count ? old[k + 1].start - 1 : L) == old[k].start; };
    // Line k is kept from the start when its break is shared: line k + 1 starts at or before
    // `prefix`. The last line has no break and is never kept so.
    std::size_t kept_front = lines_starting_by(old, prefix);
    kept_front = kept_front > 0 ? kept_front - 1 : 0;
    // Line k (not the first) is kept from the end when the break before it is shared.
    std::size_t kept_back = std::max(kept_front + 1, suffix == 0 ? count : lines_starting_by(old, L - suffix));
    kept_back = std::min(kept_back, count);
    // With another last style, keeping stops short of the first empty line at the front and
    // resumes after the last one at the back.
    if (!empty_lines_hold) {
        for (std::size_t k = 0; k < kept_front; ++k)
            if (is_empty(k)) {
                kept_front = k;
                break;
            }
        for (std::size_t k = count; k > kept_back; --k)
            if (is_empty(k - 1)) {
                kept_back = k;
                break;
            }
    }
    return {kept_front, kept_back};
}

}

// Only text and runs are compared with `before`, so it must have been laid out with the same
// shaper, size, line height and wrap width; kept lines are taken as they are. If a line cannot be
// shaped whole, the result has no lines.
Geometry relay(gui::TextShaper& shaper, FieldText const& text, std::vector<gui::TextRun> const& runs, float size,
               float line_height, std::optional<float> wrap_width, LaidOut const* before) {
    LineShaping const shaping{shaper, text, runs, size, line_height, wrap_width};
    std::vector<LaidLine> pending;  // lines with their starts in `text`, not yet in a block
    if (!before || !before->geometry || before->geometry->lines.empty()) {
        if (!shaping.between(0, text.size(), pending))
            return Geometry::make(std::vector<LaidLine>{}, line_height);
        return Geometry::make(std::move(pending), line_height);
    }
    auto const& g = *before->geometry;
    auto const& old = g.lines;
    std::size_t const count = old.size();
    std::size_t const L = before->text.size(), N = text.size();
    auto const kept = kept_lines(*before, text, runs);
    auto const& placed = g.index->blocks;
    std::vector<PlacedBlock> blocks;
    // Whole blocks before the edit, then the kept lines of the block it begins in.
    std::size_t b = 0;
    for (; b < placed.size() && placed[b].first_line + placed[b].block->lines.size() <= kept.front; ++b)
        blocks.push_back(placed[b]);
    // These lines share a block with the edit, so they are put into a new block without being
    // shaped again.
    for (std::size_t k = b < placed.size() ? placed[b].first_line : kept.front; k < kept.front; ++k)
        pending.push_back(old[k]);
    // This start lies within the shared prefix, so it is the same byte in both texts.
    std::size_t const from = kept.front > 0 ? old[kept.front].start : 0;
    // The break before the first line kept at the end, in the new text's bytes: "ab\ncd" grown by
    // 2 bytes in its first line gives 3 + 7 - 5 - 1 = 4.
    std::size_t const to = kept.back < count ? old[kept.back].start + N - L - 1 : N;
    if (!shaping.between(from, to, pending))
        return Geometry::make(std::vector<LaidLine>{}, line_height);
    // The kept lines of the block the edit ends in, then the whole blocks after it.
    std::size_t after = placed.size();
    if (kept.back < count) {
        std::size_t const last = g.index->block_of_line(kept.back);
        std::size_t const end = placed[last].first_line + placed[last].block->lines.size();
        for (std::size_t k = kept.back; k < end; ++k) {
            pending.push_back(old[k]);
            pending.back().start = old[k].start + N - L;
        }
        after = last + 1;
    }
    // Kept and new lines are cut together, so a full block that gains a line becomes blocks of 64
    // and 1.
    add_blocks(blocks, pending);
    for (std::size_t k = after; k < placed.size(); ++k) {
        blocks.push_back(placed[k]);
        // Moving the start is enough, as the lines inside count from it.
        blocks.back().start = placed[k].start + N - L;
    }
    return Geometry::make(std::move(blocks), line_height);
}

}
