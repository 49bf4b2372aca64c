#include "ui/kit/table.h"

#include "ui/kit/button.h"

#include "core/format/digits.h"
#include "gui/uniform_list.h"
#include "gui/window.h"

#include <cmath>
#include <utility>

namespace zorv_ui::kit {

std::string format_number(double x) {
    if (!std::isfinite(x))
        return "\xE2\x80\x94";
    // The shortest round-trip digits written out positionally: the library's fixed form
    // would give a large whole double's exact digits instead.
    auto const [whole, fraction] = zorv_core::format::shortest_decimal(x);
    std::string out;
    if (std::signbit(x) && (whole.find_first_not_of('0') != std::string::npos || !fraction.empty()))
        out = "-";
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += ',';
        out += whole[i];
    }
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

std::string row_key(std::string const& table_id, std::size_t index) { return table_id + "/row-" + std::to_string(index); }

Rows Rows::of(std::shared_ptr<std::vector<Row> const> rows) {
    auto const* list = rows.get();
    return {list->size(), [list](std::size_t i) { return (*list)[i]; }, std::move(rows)};
}

std::vector<ColumnAlign> alignments(std::vector<Column> const& columns, Rows const& rows) {
    // Per column: whether some row reaches it, and whether one of those cells is a
    // non-empty text. Rows are read until every column is decided.
    std::vector<char> any(columns.size()), text(columns.size());
    std::size_t open = 0;
    for (auto const& c : columns)
        open += !c.align;
    for (std::size_t i = 0; i < rows.count && open > 0; ++i) {
        auto const row = rows.row(i);
        for (std::size_t c = 0; c < columns.size() && c < row.size(); ++c) {
            if (columns[c].align || text[c])
                continue;
            any[c] = true;
            if (auto s = std::get_if<std::string>(&row[c]); s && !s->empty()) {
                text[c] = true;
                --open;
            }
        }
    }
    std::vector<ColumnAlign> out;
    for (std::size_t c = 0; c < columns.size(); ++c)
        out.push_back(columns[c].align ? *columns[c].align : !any[c] || text[c] ? ColumnAlign::Start : ColumnAlign::End);
    return out;
}

namespace {

gui::TextAlign text_align(ColumnAlign a) {
    return a == ColumnAlign::Center ? gui::TextAlign::Center : a == ColumnAlign::End ? gui::TextAlign::Right : gui::TextAlign::Left;
}

gui::Div cell_box(Column const& column, ColumnAlign align, Theme const& t) {
    auto box = gui::div().flex_col().min_w(gui::px(0)).overflow_hidden().text_ellipsis().text_align(text_align(align));
    if (column.width)
        return std::move(box).w(*column.width * t.scale).grow(0).flex_shrink_none();
    return std::move(box).flex_1();
}

}

namespace {

// The columns' alignment, worked out again only when the rows or the columns' own
// alignments change: it reads every row, which a frame of a long table cannot afford.
std::vector<ColumnAlign> const& kept_alignments(std::string const& id, std::vector<Column> const& columns, Rows const& rows,
                                                gui::Window& window) {
    struct Kept {
        std::weak_ptr<void const> rows;
        std::vector<std::optional<ColumnAlign>> asked;
        std::vector<ColumnAlign> aligns;
    };
    auto& kept = window.element_state<Kept>("kit-table-aligns:" + id, [] { return Kept{}; });
    std::vector<std::optional<ColumnAlign>> asked;
    for (auto const& c : columns)
        asked.push_back(c.align);
    if (!rows.holder || kept.rows.expired() || kept.rows.lock() != rows.holder || kept.asked != asked) {
        kept.aligns = alignments(columns, rows);
        kept.rows = rows.holder;
        kept.asked = std::move(asked);
    }
    return kept.aligns;
}

}

namespace {

// What every row of one frame's table is built from.
struct RowParts {
    Table const& table;
    std::vector<ColumnAlign> const& aligns;
    gui::Window& window;
    Theme const& t;
    std::optional<std::size_t>& focused_row;  // set to the row built with the focus
    float side = 0;
    float row_height = 0;
    float number_size = 0;
};

gui::Div header_row(Table const& table, std::vector<ColumnAlign> const& aligns, float side, Theme const& t) {
    float const radius = table.radius, bottom = table.rows.count == 0 ? radius : 0;
    auto header = gui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .px_(side)
                      .py(dense(8, t))
                      .gap(side)
                      .bg(t.raised)
                      .border_widths({0, 0, 1, 0}, t.line)
                      .radii({radius, radius, bottom, bottom})
                      .text_size(t.text_scale[0])
                      .line_height(1.4f)
                      .text_color(t.muted);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        header = std::move(header).child(cell_box(table.columns[c], aligns[c], t)
                                             .accessible({gui::Role::ColumnHeader, table.columns[c].label})
                                             .child(gui::text(table.columns[c].label)));
    return header;
}

// A text cell as it is; a number in the monospaced face with tabular figures.
gui::Div body_cell(RowParts const& p, std::size_t c, Row const& cells) {
    auto box = cell_box(p.table.columns[c], p.aligns[c], p.t).accessible({gui::Role::Cell, {}, {}, {}, false, false, {}});
    if (c >= cells.size())
        return box;
    if (auto s = std::get_if<std::string>(&cells[c]))
        return std::move(box).child(gui::text(*s));
    return family(std::move(box), p.t.fonts.mono, p.t)
        .text_size(p.number_size)
        .font_features(tabular_numbers())
        .child(gui::text(format_number(std::get<double>(cells[c]))));
}

// A row of a table with a row handler: it shades under the pointer, takes focus and
// reports its press; it notes in `focused_row` that it holds the focus.
gui::Div pressable(gui::Div row, RowParts const& p, std::size_t i) {
    auto const& t = p.t;
    gui::StyleRefinement hover, pressed;
    hover.background = gui::Fill{t.sel, {}};
    pressed.background = gui::Fill{t.dark ? t.line2 : t.line, {}};
    auto focus = controls::keyboard_focus(row_key(p.table.id, i), p.window);
    if (p.window.is_focused(focus))
        p.focused_row = i;
    row = std::move(row).hover(hover).active(pressed).track_focus(focus).on_click(
        [handler = p.table.on_row, i](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) { (*handler)(i, w, a); });
    if (p.window.is_focused(focus) && p.window.last_input_source() == gui::InputSource::Keyboard)
        return std::move(row).shadow({gui::Shadow{theme::with_opacity(t.accent, t.dark ? 0.45f : 0.35f), {}, 0, 2, true}});
    return row;
}

// To a reader a row of the table at its place, whether or not the rows around it are built.
gui::Accessibility row_told(std::size_t i) {
    gui::Accessibility told{gui::Role::Row};
    told.row = i;
    return told;
}

// To a reader the table, named by its columns, with the count of all its rows.
gui::Accessibility table_told(Table const& table) {
    std::string name;
    for (auto const& column : table.columns)
        name += (name.empty() ? "" : ", ") + column.label;
    gui::Accessibility told{gui::Role::Table, std::move(name)};
    told.rows = table.rows.count;
    return told;
}

gui::Element body_row(RowParts const& p, std::size_t i) {
    auto const count = p.table.rows.count;
    float const radius = p.table.radius;
    auto row = gui::div()
                   .id("row", static_cast<std::int64_t>(i))
                   .flex()
                   .flex_row()
                   .items_center()
                   .px_(p.side)
                   .gap(p.side)
                   .min_h(gui::px(p.row_height))
                   .accessible(row_told(i));
    if (i > 0)
        row = std::move(row).border_widths({1, 0, 0, 0}, p.t.line);
    if (i + 1 == count)
        row = std::move(row).radii({0, 0, radius, radius});
    auto const cells = p.table.rows.row(i);
    for (std::size_t c = 0; c < p.table.columns.size(); ++c)
        row = std::move(row).child(body_cell(p, c, cells));
    if (p.table.on_row)
        row = pressable(std::move(row), p, i);
    return gui::Element(std::move(row));
}

// The rows a windowed body builds even out of view: the first and the last, and the
// focused one with its neighbours, so Tab and the row keys go on from it.
std::vector<std::size_t> rows_kept(std::size_t count, std::optional<std::size_t> was_focused) {
    std::vector<std::size_t> kept{0, count - 1};
    if (was_focused)
        for (auto i : {*was_focused, *was_focused + 1})
            kept.push_back(i);
    if (was_focused && *was_focused > 0)
        kept.push_back(*was_focused - 1);
    return kept;
}

}

gui::Div Table::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    auto const count = rows.count;
    auto const aligns = kept_alignments(id, columns, rows, window);
    bool const windowed = scroll || rows_in_view_only;
    // The focused row, seen when the last frame built it; set again below when it still is.
    auto& focused_row = window.element_state<std::optional<std::size_t>>("kit-table-focused:" + id, [] {
        return std::optional<std::size_t>();
    });
    auto const was_focused = std::exchange(focused_row, std::nullopt);
    float const number_size = std::round(2 * t.text_scale[2] * 12.5f / 13) / 2;
    RowParts const parts{*this, aligns, window, t, focused_row, dense(16, t), dense(40, t), number_size};
    auto build_row = [&parts](std::size_t i) { return body_row(parts, i); };
    auto outer = sans(gui::div(), t)
                     .id(id)
                     .flex()
                     .flex_col()
                     .w(gui::percent(100))
                     .text_size(t.text_scale[2])
                     .line_height(1.45f)
                     .font_weight(400)
                     .text_color(t.ink)
                     .accessible(table_told(*this))
                     .child(header_row(*this, aligns, parts.side, t));
    if (windowed) {
        // One-line rows: each is its minimum height (its top border inside it).
        gui::UniformList list{count, parts.row_height, 2, {}};
        if (on_row && count > 0)
            list.kept = rows_kept(count, was_focused);
        if (!scroll) {
            auto place = window.element_state<std::shared_ptr<gui::ListPlace>>("kit-table-place:" + id, [] {
                return std::make_shared<gui::ListPlace>();
            });
            return std::move(outer).child(gui::uniform_rows(window, list, enclosing, place, build_row).id(id + "-body"));
        }
        return std::move(outer).flex_1().min_h(gui::px(0)).child(
            gui::uniform_list(window, list, *scroll, build_row).id(id + "-body").flex_1().min_h(gui::px(0)));
    }
    for (std::size_t i = 0; i < count; ++i)
        outer = std::move(outer).child(build_row(i));
    return outer;
}

}
