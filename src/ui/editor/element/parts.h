// parts: the pieces of the editor's column, rebuilt on every render from the entity: the
// rich text rows with their markers, handles and tables, the code lines, the find bar,
// the insert menu, the table menu and the dragged block's preview.
#pragma once

#include "ui/editor/element/block_text.h"

#include <functional>
#include <optional>
#include <vector>

namespace zorv_ui::editor::element {

struct Frame {
    Editor const& editor;
    gui::Entity<Editor> entity;
    gui::Window& window;
    Theme const& theme;
};

inline constexpr float gutter = 28;  // the handle's room left of the text column

// The space above block `index` (px).
float gap_above(std::vector<view::Block> const& blocks, std::size_t index);
// The marker column's width of a list item container at `position` among the block's items.
float marker_width(std::vector<view::Block> const& blocks, std::size_t index, std::size_t position);
// d x 7.5 + 12 with d the digits of the number of blocks (at least one).
float code_gutter(std::size_t blocks);

// One row of the column: its blocks (a table's cells are one row) and the height it is
// guessed to take until it is laid out.
struct RowSpan {
    std::size_t first = 0, last = 0;
    float guess = 0;
};

// The rows near the window's visible part, each made by `make` (given its number) and
// measured as it is laid out, with the caret's row and the rows beside it; each run of the
// others stands as one spacer of their heights. Last comes a box that takes in the heights
// and draws again when the rows drawn do not cover what the window shows of the column.
std::vector<gui::Div> near_rows(Frame const& f, std::vector<RowSpan> const& rows,
                                std::function<gui::Div(std::size_t)> const& make);
// The guessed height of a row holding the block's text at the column's width.
float guess_height(Frame const& f, view::Block const& b, Look const& look, float gap);

std::vector<gui::Div> rich_rows(Frame const& f);
std::vector<gui::Div> code_rows(Frame const& f);
gui::Div grid(Frame const& f, std::size_t first, std::size_t last, std::size_t table);
gui::Div find_bar(Frame const& f);
std::optional<gui::Div> picker_panel(Frame const& f);
std::optional<gui::Div> table_menu_panel(Frame const& f);
std::optional<gui::Div> drag_layer(Frame const& f);

}
