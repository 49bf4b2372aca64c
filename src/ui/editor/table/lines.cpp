/*
 * Cuts pipe table lines into byte ranges over the source, without copying cell text. Splitting at
 * unescaped pipes gives the slots on which column counting, delimiter checks and row building all
 * rest. A whole text is first cut into lines, and these form a table only when the delimiter line
 * is valid and has as many slots as the header. Each body row is then cut or filled to that column
 * count.
 */
#include "ui/editor/table/lines.h"

namespace zorv_ui::editor::table {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Range trimmed(std::string_view text, Range r) {
    while (r.start < r.end && is_blank(text[r.start]))
        ++r.start;
    while (r.end > r.start && is_blank(text[r.end - 1]))
        --r.end;
    return r;
}

}

// Takes off outer blanks, then at most one colon from each end, and wants one or more dashes in
// what is left. A lone ":" counts as the left colon and leaves nothing, so it is refused; ":-"
// gives Left.
std::optional<Align> read_align(std::string_view cell) {
    auto r = trimmed(cell, {0, cell.size()});
    if (r.empty())
        return std::nullopt;
    bool left = false;
    bool right = false;
    if (cell[r.start] == ':') {
        left = true;
        ++r.start;
    }
    if (r.end > r.start && cell[r.end - 1] == ':') {
        right = true;
        --r.end;
    }
    if (r.empty())
        return std::nullopt;
    for (auto i = r.start; i < r.end; ++i)
        if (cell[i] != '-')
            return std::nullopt;
    if (left && right)
        return Align::Center;
    if (left)
        return Align::Left;
    if (right)
        return Align::Right;
    return Align::None;
}

Split split(std::string_view text, std::size_t start, std::size_t end) {
    end = std::min(end, text.size());
    start = std::min(start, end);
    while (start < end && is_blank(text[start]))
        ++start;
    while (end > start && is_blank(text[end - 1]))
        --end;
    // A blank line still yields one empty slot, so `slots` is never empty.
    if (start == end)
        return {{Range{start, start}}, start};
    Split out;
    // Set before the closing pipe is dropped, so filler cells sit after that pipe.
    out.trimmed_end = end;
    if (text[start] == '|')
        ++start;
    if (end > start && text[end - 1] == '|') {
        // An even number of backslashes escape each other and leave the pipe real. In "a\|" the
        // count is 1 and the pipe stays in the cell; in "a\\|" it is 2 and the pipe is dropped.
        std::size_t backslashes = 0;
        while (end - 1 - backslashes > start && text[end - 2 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            --end;
    }
    std::size_t slot = start;
    for (auto i = start; i < end; ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped byte, so "\|" does not end a slot.
            ++i;
            continue;
        }
        if (text[i] == '|') {
            out.slots.push_back({slot, i});
            slot = i + 1;
        }
    }
    out.slots.push_back({slot, std::max(slot, end)});
    return out;
}

std::size_t columns_of(std::string_view text, std::size_t start, std::size_t end) { return split(text, start, end).slots.size(); }

RuleColumns rule_columns(std::string_view text, std::size_t start, std::size_t end) {
    auto const s = split(text, start, end);
    RuleColumns out{true, s.slots.size()};
    for (auto const& slot : s.slots)
        if (!read_align(text.substr(slot.start, slot.size())))
            out.all_aligns = false;
    return out;
}

std::vector<Cell> row(std::string_view text, std::size_t start, std::size_t end, std::size_t count) {
    auto const s = split(text, start, end);
    std::vector<Cell> cells;
    for (auto const& slot : s.slots) {
        if (cells.size() == count)
            break;
        auto t = trimmed(text, slot);
        if (t.empty()) {
            // In "|  |" the slot is 1 to 3, which puts the empty cell's text at 2, between the two
            // spaces.
            auto at = std::min(slot.start + 1, slot.end);
            t = {at, at};
        }
        cells.push_back({t, slot, true});
    }
    while (cells.size() < count)
        cells.push_back({{s.trimmed_end, s.trimmed_end}, {s.trimmed_end, s.trimmed_end}, false});
    return cells;
}

std::optional<Table> Table::read(std::string_view text, std::vector<Range> const& lines, std::size_t count) {
    count = std::min(count, lines.size());
    if (count < 2)
        return std::nullopt;
    auto const columns = columns_of(text, lines[0].start, lines[0].end);
    auto const rule = split(text, lines[1].start, lines[1].end);
    if (rule.slots.size() != columns)
        return std::nullopt;
    Table t;
    for (auto const& slot : rule.slots) {
        auto a = read_align(text.substr(slot.start, slot.size()));
        if (!a)
            return std::nullopt;
        t.aligns.push_back(*a);
    }
    t.rows.push_back(row(text, lines[0].start, lines[0].end, columns));
    for (std::size_t i = 2; i < count; ++i)
        t.rows.push_back(row(text, lines[i].start, lines[i].end, columns));
    t.range = {lines[0].start, lines[count - 1].end};
    return t;
}

std::optional<Table> Table::around(std::string_view text, std::size_t start, std::size_t end) {
    if (start >= end || !view::on_boundaries(text, {start, end}))
        return std::nullopt;
    std::vector<Range> lines;
    std::size_t line = start;
    for (auto i = start; i < end; ++i) {
        if (text[i] == '\n') {
            lines.push_back({line, i});
            line = i + 1;
        }
    }
    lines.push_back({line, end});
    return read(text, lines, lines.size());
}

}
