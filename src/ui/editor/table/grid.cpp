/*
 * Holds a pipe table as rows of cell strings plus one alignment per column, and turns it back into
 * aligned Markdown. Grids come from a parsed table, from given dimensions or from a typed header
 * line; written then gives the text together with the place where each cell starts, which lets a
 * caller put the caret back. The size of aligns is the column count throughout, and rows may be
 * shorter than it.
 */
#include "ui/editor/table/grid.h"

#include "ui/text/width.h"

#include "core/white_space.h"

#include <algorithm>

namespace zorv_ui::editor::table {
namespace {

// Columns wider than this are written without padding, so one long cell does not stretch the other
// rows.
constexpr std::size_t widest_padded = 40;

}

Grid Grid::of(std::string_view text, Table const& table, std::optional<std::size_t> caret) {
    Grid g;
    g.aligns = table.aligns;
    for (auto const& row : table.rows) {
        std::vector<std::string> cells;
        for (auto const& cell : row) {
            auto r = cell.text;
            // Keeps spaces typed before the caret, which lie outside the cell's text: with text 2
            // to 5, a slot ending at 8 and the caret at 7, the cell is read as 2 to 7.
            if (caret && cell.slot.end >= *caret && cell.text.end < *caret)
                r.end = *caret;
            cells.emplace_back(view::slice(text, r));
        }
        g.rows.push_back(std::move(cells));
    }
    return g;
}

Grid Grid::blank(std::size_t rows, std::size_t columns) {
    Grid g;
    g.rows.assign(rows, std::vector<std::string>(columns));
    g.aligns.assign(columns, Align::None);
    return g;
}

void Grid::insert_row(std::size_t index) {
    index = std::min(index, rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), std::vector<std::string>(aligns.size()));
}

// Takes to as a position counted before the removal and returns where the column ends up. With 4
// columns, from 1 and to 3 gives 2. A from out of range changes nothing, and rows too short to
// have the cell are skipped.
std::size_t Grid::move_column(std::size_t from, std::size_t to) {
    if (from >= aligns.size())
        return from;
    if (to > from)
        --to;
    auto const target = std::min(to, aligns.size() - 1);
    for (auto& row : rows) {
        if (row.size() <= from)
            continue;
        auto cell = std::move(row[from]);
        row.erase(row.begin() + static_cast<std::ptrdiff_t>(from));
        auto const at = std::min(target, row.size());
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), std::move(cell));
    }
    auto a = aligns[from];
    aligns.erase(aligns.begin() + static_cast<std::ptrdiff_t>(from));
    aligns.insert(aligns.begin() + static_cast<std::ptrdiff_t>(target), a);
    return target;
}

Written Grid::written() const {
    Written out;
    auto const columns = aligns.size();
    // Three is the least a centred marker needs, as in :-:, and it keeps w - 2 below from
    // wrapping.
    std::vector<std::size_t> widths(columns, 3);
    for (auto const& row : rows)
        for (std::size_t c = 0; c < columns && c < row.size(); ++c)
            widths[c] = std::max(widths[c], text::display_width(row[c]));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out.text += '\n';
        std::vector<std::size_t> starts;
        for (std::size_t c = 0; c < columns; ++c) {
            out.text += "| ";
            // A byte offset into the text, unlike widths, which count display columns; the two
            // differ for wide or multi-byte characters.
            starts.push_back(out.text.size());
            auto const cell = c < rows[r].size() ? std::string_view(rows[r][c]) : std::string_view();
            out.text += cell;
            if (widths[c] <= widest_padded)
                out.text.append(widths[c] - std::min(widths[c], text::display_width(cell)), ' ');
            out.text += ' ';
        }
        out.text += '|';
        out.starts.push_back(std::move(starts));
        // The marker row gets no entry in starts, so indexes there match those of rows.
        if (r == 0) {
            out.text += '\n';
            for (std::size_t c = 0; c < columns; ++c) {
                auto const w = widths[c] > widest_padded ? 3 : widths[c];
                std::string marks;
                switch (aligns[c]) {
                case Align::None: marks = std::string(w, '-'); break;
                case Align::Left: marks = ":" + std::string(w - 1, '-'); break;
                case Align::Center: marks = ":" + std::string(w - 2, '-') + ":"; break;
                case Align::Right: marks = std::string(w - 1, '-') + ":"; break;
                }
                out.text += "| " + marks + " ";
            }
            out.text += '|';
        }
    }
    return out;
}

std::optional<Grid> header_of(std::string_view line) {
    // Any white space around the line or a cell goes, a no-break or ideographic space too.
    auto const t = zorv_core::white_space::trimmed(line);
    if (t.size() < 2 || t.front() != '|' || t.back() != '|')
        return std::nullopt;
    std::size_t backslashes = 0;
    // Counts the backslashes right before the closing bar. In |a\| there is one, an odd count, so
    // that bar is cell text and the line is not closed.
    while (backslashes + 1 < t.size() && t[t.size() - 2 - backslashes] == '\\')
        ++backslashes;
    if (backslashes % 2 == 1)
        return std::nullopt;
    auto const cells = split(t, 0, t.size());
    Grid g;
    std::vector<std::string> header;
    bool any = false;
    for (auto const& slot : cells.slots) {
        auto cell = std::string(zorv_core::white_space::trimmed(t.substr(slot.start, slot.size())));
        any = any || !cell.empty();
        header.push_back(std::move(cell));
    }
    // A line of bars with nothing between them, such as | |, is no header.
    if (!any)
        return std::nullopt;
    g.aligns.assign(header.size(), Align::None);
    g.rows.push_back(std::move(header));
    // Adds one empty body row. The width comes from aligns because header has been moved from by
    // now.
    g.rows.emplace_back(g.aligns.size());
    return g;
}

}
