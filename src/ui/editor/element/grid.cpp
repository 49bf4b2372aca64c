// A pipe table drawn as a grid of its cell blocks: columns sized by their widest cell, rows
// of equal height across columns, a bold header, borders, horizontal scrolling; the row
// and column grips of the hovered cell, and the table menus they open.
#include "ui/editor/element/parts.h"

#include "ui/kit/overlay/menu.h"

#include "gui/window.h"

#include <algorithm>
#include <any>
#include <string>

namespace zorv_ui::editor::element {
namespace {

using gui::percent;
using gui::px;

// std::get throws for a block of another kind, so callers test with view::is<view::Cell> first.
// The reference points into the block.
view::Place const& place_of(view::Block const& b) { return std::get<view::Cell>(b.kind).place; }

// The 3 of padding round the 16 by 5 bar widens the area that takes presses to 22 by 11. The group
// name carries the block's index, so the pointer over one grip lights up that grip's bar alone.
gui::Div grip(Frame const& f, std::size_t block, bool column) {
    auto const& t = f.theme;
    std::string const name = column ? "column-grip" : "row-grip";
    auto weak = f.entity.downgrade();
    auto hit = gui::div()
                   .id(name, static_cast<std::int64_t>(block))
                   .group(name + "#" + std::to_string(block))
                   .p(3)
                   .cursor(gui::CursorStyle::Pointer)
                   .child(gui::div()
                              .w(column ? 16 : 5)
                              .h(column ? 5 : 16)
                              .rounded(3)
                              .bg(t.line2)
                              .group_hover(name + "#" + std::to_string(block), gui::StyleRefinement{gui::Fill{t.accent, {}}, {}, {}, {}}))
                   .on_mouse_down(gui::MouseButton::Left, [weak, block, column](gui::MouseDownEvent const& e,
                                                                                gui::EventControl& control, gui::Window&,
                                                                                gui::App& app) {
                       control.stop_propagation();
                       weak.update(app, [&](Editor& ed, Cx& cx) {
                           ed.picker.reset();
                           // The stored cell is the one the grip sits on, not the hovered one:
                           // with the pointer in row 2, column 3, the row grip stores the cell at
                           // row 2, column 0. kept_rows keeps that cell's row drawn while the menu
                           // is open.
                           ed.table_menu = TableMenu{block, e.position, column ? TableMenuKind::Column : TableMenuKind::Row};
                           cx.notify();
                       });
                   });
    // Absolute, so the grip takes no room from the cell's text. Pinning two opposite edges
    // stretches this wrapper along the cell's side, and the centring puts the grip in the middle
    // of it.
    auto place = gui::div().absolute().flex().items_center().justify(gui::Justify::Center);
    if (column)
        place = std::move(place).top(px(-2)).left(px(0)).right(px(0));
    else
        place = std::move(place).top(px(0)).bottom(px(0)).left(px(1));
    return std::move(place).child(std::move(hit));
}

// The table's cell blocks with their places, and how many rows and columns they make.
struct Cells {
    std::vector<std::pair<std::size_t, view::Place>> places;
    std::size_t rows = 1, columns = 1;
};

// Both ends of the range count. The size comes from the highest places met, not from the number of
// cells: a cell at row 2, column 3 makes at least 3 rows and 4 columns.
Cells cells_of(Editor const& e, std::size_t first, std::size_t last) {
    Cells out;
    for (std::size_t i = first; i <= last && i < e.blocks.size(); ++i)
        if (view::is<view::Cell>(e.blocks[i].kind)) {
            auto const& p = place_of(e.blocks[i]);
            out.places.push_back({i, p});
            out.rows = std::max(out.rows, p.row + 1);
            out.columns = std::max(out.columns, p.column + 1);
        }
    return out;
}

// Each row as tall as its cell of the most lines, with the padding and the rule under it.
std::vector<float> row_heights(Editor const& e, Cells const& cells, float line_height, Theme const& t) {
    std::vector<float> heights(cells.rows, 0);
    for (std::size_t r = 0; r < cells.rows; ++r) {
        // Newlines alone decide the count, since table_cell has block_text keep the text
        // unwrapped; an empty cell still has one line.
        std::size_t lines = 1;
        for (auto const& [i, p] : cells.places)
            if (p.row == r)
                lines = std::max<std::size_t>(lines, 1 + std::count(e.blocks[i].text.begin(), e.blocks[i].text.end(), '\n'));
        // The columns are laid out apart from each other, so rows line up across them because
        // their heights are fixed here. At a scale of 1 and a line height of 20, a row of two
        // lines gets 40 + 12 + 1 = 53, or 52 if it is the last, which has no rule under it.
        heights[r] = static_cast<float>(lines) * line_height + 2 * (6 * t.scale) + (r + 1 < cells.rows ? 1.f : 0.f);
    }
    return heights;
}

// What one frame's grid draws its cells from.
struct GridFrame {
    // The references point at locals of grid, so this struct serves only while the elements are
    // built. Listeners run later and must copy the weak handle and the cell's index instead.
    Frame const& f;
    Cells const& cells;
    std::vector<float> const& heights;
    std::optional<std::size_t> hovered;  // the cell under the pointer, which shows the grips
    float body = 0;
    float line_height = 0;
    gui::WeakEntity<Editor> weak;  // the editor, for the cells' listeners
};

// The cell's text in the column's alignment, bold in the header row; it records its
// bounds for the caret and notes that the pointer is over it.
gui::Div table_cell(GridFrame const& g, std::size_t i, view::Place const& p) {
    auto const& t = g.f.theme;
    auto const& weak = g.weak;
    auto justify = p.align == table::Align::Center ? gui::Justify::Center
                   : p.align == table::Align::Right ? gui::Justify::End
                                                    : gui::Justify::Start;
    // A cell draws the rules to its right and below it; the last column and the last row leave
    // theirs out, because the border cell_columns puts round the whole table closes those sides.
    gui::Edges<float> borders{0, p.column + 1 < g.cells.columns ? 1.f : 0.f, p.row + 1 < g.cells.rows ? 1.f : 0.f, 0};
    auto look = Look{g.body, g.line_height, p.row == 0 ? 600 : 400, t.ink, false};
    return gui::div()
        .id("table-cell", static_cast<std::int64_t>(i))
        .relative()
        .h(g.heights[p.row])
        .min_w(px(96))
        .px_(12 * t.scale)
        .flex()
        .flex_row()
        .items_center()
        .justify(justify)
        .border_widths(borders, t.line)
        .child(gui::div().absolute().top(px(0)).left(px(0)).size_full().on_prepaint(
            [weak, i](gui::Bounds b, gui::Window&, gui::App& app) -> std::any {
                weak.update(app, [&](Editor& ed, Cx&) {
                    if (i < ed.text_bounds.size())
                        ed.text_bounds[i] = gui::Bounds{b.origin, {b.size.width + 1, b.size.height + 1}};
                });
                return {};
            }))
        .child(block_text(g.f.entity, i, look, true, g.f.window))
        .on_mouse_move([weak, i](gui::MouseMoveEvent const&, gui::EventControl&, gui::Window&, gui::App& app) {
            weak.update(app, [&](Editor& ed, Cx& cx) {
                // Notify when the pointer enters another cell, not on each move within the same
                // one.
                if (ed.hovered_table != i) {
                    ed.hovered_table = i;
                    cx.notify();
                }
            });
        });
}

// The row grip on the first cell of the hovered cell's row, the column grip on the
// header cell of its column.
gui::Div with_grips(gui::Div box, GridFrame const& g, std::size_t i, view::Place const& p) {
    if (!g.hovered)
        return box;
    // grid has already checked that the hovered index is a cell of this table, as place_of needs.
    // With the pointer at row 2, column 1, the row grip goes to row 2, column 0 and the column
    // grip to row 0, column 1.
    auto const& hp = place_of(g.f.editor.blocks[*g.hovered]);
    if (p.column == 0 && p.row == hp.row)
        box = std::move(box).child(grip(g.f, i, false));
    if (p.row == 0 && p.column == hp.column)
        box = std::move(box).child(grip(g.f, i, true));
    return box;
}

// The cells in columns, each column as wide as its widest cell; shaded while a selection
// covers the whole table.
gui::Div cell_columns(GridFrame const& g, std::size_t first) {
    auto const& e = g.f.editor;
    auto const& t = g.f.theme;
    // Neither the table nor its columns shrink, so a wide table overflows the outer box and
    // scrolls sideways there instead of squeezing its cells.
    auto inner = gui::div().flex().flex_row().flex_shrink_none().rounded(t.radii.md * 8 / 9).border(1, t.line);
    // A bare caret has start equal to end and shades nothing. With a whole range of 12 to 48, a
    // selection of 10 to 50 shades the table and one of 20 to 50 does not.
    if (e.focused && e.start < e.end && e.start <= e.blocks[first].whole.start && e.blocks[first].whole.end <= e.end)
        inner = std::move(inner).bg(theme::with_opacity(t.accent, t.dark ? 0.35f : 0.22f));
    auto const& places = g.cells.places;
    for (std::size_t c = 0; c < g.cells.columns; ++c) {
        auto col = gui::div().flex().flex_col().flex_shrink_none();
        for (std::size_t r = 0; r < g.cells.rows; ++r) {
            auto it = std::find_if(places.begin(), places.end(), [&](auto const& x) { return x.second.row == r && x.second.column == c; });
            if (it != places.end())
                col = std::move(col).child(with_grips(table_cell(g, it->first, it->second), g, it->first, it->second));
        }
        inner = std::move(inner).child(std::move(col));
    }
    return inner;
}

}

// Blocks first to last, both included, are searched for cells; first must be a valid index, since
// cell_columns reads the range to shade from it.
gui::Div grid(Frame const& f, std::size_t first, std::size_t last, std::size_t table) {
    auto const& e = f.editor;
    float const body = field::body_size(f.theme);
    auto const cells = cells_of(e, first, last);
    auto const heights = row_heights(e, cells, body * 1.45f, f.theme);
    std::optional<std::size_t> hovered;
    // The editor keeps one hovered index for all its tables, so it counts here only when it lies
    // in this table's range and still names a cell.
    if (e.hovered_table && *e.hovered_table >= first && *e.hovered_table <= last &&
        view::is<view::Cell>(e.blocks[*e.hovered_table].kind))
        hovered = e.hovered_table;
    GridFrame const g{f, cells, heights, hovered, body, body * 1.45f, f.entity.downgrade()};
    auto const& weak = g.weak;
    auto outer = gui::div()
                     .id("editor-table", static_cast<std::int64_t>(table))
                     .w(percent(100))
                     .flex()
                     .flex_row()
                     .overflow_x_scroll()
                     .on_hover([weak](bool over, gui::Window&, gui::App& app) {
                         // Entering is left to the cells' own move listeners, which know their
                         // index; this one takes the grips away once the pointer leaves the table.
                         if (over)
                             return;
                         weak.update(app, [](Editor& ed, Cx& cx) {
                             if (ed.hovered_table) {
                                 ed.hovered_table.reset();
                                 cx.notify();
                             }
                         });
                     })
                     .child(cell_columns(g, first));
    // The handle lives in the editor, not in the elements built for this frame. A table that has
    // none is drawn without tracking.
    if (table < e.table_scrolls.size())
        outer = std::move(outer).track_scroll(e.table_scrolls[table]);
    return outer;
}

std::optional<gui::Div> table_menu_panel(Frame const& f) {
    auto const& e = f.editor;
    if (!e.table_menu)
        return std::nullopt;
    auto const menu = *e.table_menu;
    auto entries = e.table_menu_actions(menu.kind);
    if (entries.empty())
        return std::nullopt;
    // label_of turns these keys into the visible labels, and the delete- prefix marks an item as
    // dangerous, so renaming one changes the menu. A new Simple action needs its pair here.
    static constexpr std::pair<table::Simple, char const*> simple_keys[] = {
        {table::Simple::InsertRowAbove, "insert-row-above"},     {table::Simple::InsertRowBelow, "insert-row-below"},
        {table::Simple::MoveRowUp, "move-row-up"},               {table::Simple::MoveRowDown, "move-row-down"},
        {table::Simple::DeleteRow, "delete-row"},                {table::Simple::InsertColumnLeft, "insert-column-left"},
        {table::Simple::InsertColumnRight, "insert-column-right"}, {table::Simple::MoveColumnLeft, "move-column-left"},
        {table::Simple::MoveColumnRight, "move-column-right"},   {table::Simple::DeleteColumn, "delete-column"},
        {table::Simple::DeleteTable, "delete-table"},
    };
    auto key_of = [&](table::Action const& a) -> std::string {
        if (auto const* al = std::get_if<table::AlignColumn>(&a))
            return al->align == table::Align::Center ? "align-center" : al->align == table::Align::Right ? "align-right" : "align-left";
        for (auto const& [s, k] : simple_keys)
            if (s == std::get<table::Simple>(a))
                return k;
        return "";
    };
    // Turns insert-row-above into Insert row above. The key must start with a lowercase letter,
    // because the sum shifts that range to capitals: i - a + A = I.
    auto label_of = [](std::string key) {
        key[0] = static_cast<char>(key[0] - 'a' + 'A');
        std::replace(key.begin(), key.end(), '-', ' ');
        return key;
    };
    std::vector<kit::overlay::MenuEntry> items;
    // Runs in step with items, with an empty slot for a separator line, because on_choose gets an
    // index into items. For an action, a line and an action, choosing index 2 finds the second
    // action.
    std::vector<std::optional<table::Action>> actions;
    for (auto const& entry : entries) {
        if (!entry) {
            items.push_back(kit::overlay::MenuEntry::line());
            actions.push_back(std::nullopt);
            continue;
        }
        auto key = key_of(entry->action);
        auto item = kit::overlay::MenuEntry::item(label_of(key), key);
        item.disabled = !entry->enabled;
        item.checked = entry->checked;
        item.danger = key.rfind("delete-", 0) == 0;
        items.push_back(std::move(item));
        actions.push_back(entry->action);
    }
    auto panel = kit::overlay::MenuPanel::make("table-menu#" + std::to_string(menu.cell), "Table", std::move(items));
    auto weak = f.entity.downgrade();
    panel.on_choose = [weak, actions](std::size_t i, gui::Window& w, gui::App& app) {
        if (i >= actions.size() || !actions[i])
            return;
        weak.update(app, [&](Editor& ed, Cx& cx) {
            // The editor takes the focus before the action runs, so the keyboard is back in the
            // text.
            w.focus(ed.focus, gui::InputSource::Pointer);
            ed.table_act(*actions[i], cx);
        });
    };
    // A press at 100, 200 opens the menu at 104, 204. Its layer of 1001 is one above
    // picker_panel's 1000.
    gui::Point const at{menu.at.x + 4, menu.at.y + 4};
    return gui::div().deferred(1001).anchored({gui::Anchor::Corner::TopLeft, at, 8}).child(
        gui::div()
            .on_mouse_down_out([weak](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App& app) {
                weak.update(app, [](Editor& ed, Cx& cx) {
                    ed.table_menu.reset();
                    cx.notify();
                });
            })
            .child(std::move(panel).render(f.window, f.window.app())));
}

}
