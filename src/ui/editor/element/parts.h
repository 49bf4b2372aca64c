// parts: the pieces of the editor's column, rebuilt on every render from the entity: the
// rich text rows with their markers, handles and tables, the code lines, the find bar,
// the insert menu, the table menu and the dragged block's preview.
#pragma once

#include "ui/editor/element/block_text.h"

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

std::vector<gui::Div> rich_rows(Frame const& f);
std::vector<gui::Div> code_rows(Frame const& f);
gui::Div grid(Frame const& f, std::size_t first, std::size_t last, std::size_t table);
gui::Div find_bar(Frame const& f);
std::optional<gui::Div> picker_panel(Frame const& f);
std::optional<gui::Div> table_menu_panel(Frame const& f);
std::optional<gui::Div> drag_layer(Frame const& f);

}
