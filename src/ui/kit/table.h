// table: rows of values under a header. Text cells are drawn as given; number cells are
// formatted by format_number in the mono family with tabular figures; columns align by
// ColumnAlign or by what they hold. With a row handler, rows are pressable, take keyboard
// focus with a ring, and call the handler with their index.
//
// Rows are keyed by their index: a focused row keeps focus at the same position when rows
// above it change. The rows stay with their holder: the table asks for a row's cells as it
// builds that row, so a long table keeps nothing per row it does not draw. Given a scroll
// handle, the table scrolls its body and builds only the
// rows in view (rows are one line, so all share the density's row height); told that it
// lies in a box that scrolls (or in the window), it builds only the rows that box shows.
// Either way frame time and memory stay flat however many rows there are: pressable rows
// out of view that Tab order needs (the first, the last, the focused one and its
// neighbours) are built all the same, and the columns' alignment is worked out once per
// list of rows.
#pragma once

#include "ui/kit/style.h"

#include "gui/element.h"
#include "gui/scroll.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::kit {

enum class ColumnAlign : std::uint8_t { Start, Center, End };

struct Column {
    std::optional<float> width;
    std::string key;  // for the caller; the table does not read it
    std::string label;
    std::optional<ColumnAlign> align;
};

using Cell = std::variant<std::string, double>;
using Row = std::vector<Cell>;
using RowHandler = std::shared_ptr<std::function<void(std::size_t, gui::Window&, gui::App&)> const>;

// Grouped by three with ",", every digit of the shortest form kept, "—" when not finite.
std::string format_number(double x);
// Where row `index`'s focus handle is kept.
std::string row_key(std::string const& table_id, std::size_t index);

// A table's rows where their holder keeps them: how many, and row i's cells, made when the
// table builds that row. `holder` keeps the rows alive and says which rows they are: the
// columns' alignment, which reads every row, is worked out again only when it changes.
struct Rows {
    std::size_t count = 0;
    std::function<Row(std::size_t)> row = {};
    std::shared_ptr<void const> holder = {};

    // Rows kept in a list shared with the caller, so a long table's rows are not copied
    // every frame.
    static Rows of(std::shared_ptr<std::vector<Row> const> rows);
};

std::vector<ColumnAlign> alignments(std::vector<Column> const& columns, Rows const& rows);

struct Table {
    std::vector<Column> columns;
    Rows rows;
    std::string id;
    RowHandler on_row;
    float radius = 0;
    std::optional<gui::ScrollHandle> scroll;  // set: the body scrolls and builds only the rows in view
    // Without a scroll of its own: build only the rows shown by the box `enclosing` scrolls
    // (by the window, without a handle).
    bool rows_in_view_only = false;
    std::optional<gui::ScrollHandle> enclosing;

    static Table make(std::string id, std::vector<Column> columns, Rows rows) {
        Table t;
        t.id = std::move(id);
        t.columns = std::move(columns);
        t.rows = std::move(rows);
        return t;
    }
    static Table make(std::string id, std::vector<Column> columns, std::shared_ptr<std::vector<Row> const> rows) {
        return make(std::move(id), std::move(columns), Rows::of(std::move(rows)));
    }
    static Table make(std::string id, std::vector<Column> columns, std::vector<Row> rows) {
        return make(std::move(id), std::move(columns), std::make_shared<std::vector<Row> const>(std::move(rows)));
    }

    Table on_row_press(std::function<void(std::size_t, gui::Window&, gui::App&)> f) && {
        on_row = std::make_shared<std::function<void(std::size_t, gui::Window&, gui::App&)> const>(std::move(f));
        return std::move(*this);
    }

    gui::Div render(gui::Window& window, gui::App& app) &&;
};

}
