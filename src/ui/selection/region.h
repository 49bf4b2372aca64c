// region: the elements of a selectable region: the container that takes the pointer and
// the copy action, and the painter laid under each block's text.
#pragma once

#include "ui/selection/selection.h"

#include "gui/color.h"
#include "gui/entity.h"
#include "gui/forward.h"
#include "gui/geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorv_ui::selection {

// Written by a block's text element when it is laid out, read by its painter.
using LayoutCell = std::shared_ptr<std::optional<BlockLayout>>;

struct Painter {
    gui::WeakEntity<Selection> selection;
    std::size_t index = 0;
    LayoutCell layout;

    // An element under the block's text, filling the same box: paints `extra` (may be
    // empty), then the block's part of the selection.
    static gui::Div behind(Painter painter, std::function<void(gui::Bounds, gui::Window&, gui::App&)> extra);
    static void paint(Painter const& painter, gui::Window& window, gui::App& app);
};

// The container of a region: key context "SelectableText", the region's focus, the copy
// action and the pointer's press, drag and release. The caller adds the blocks.
gui::Div region(gui::Entity<Selection> const& selection, gui::Window& window);

// The block's selected bytes [a, b), if any.
std::optional<ByteRange> selected_part(Selection const& selection, std::size_t index);
// The rectangles that show [a, b) of a block: one per visual row, a selected line break
// adding a quarter line height at the row's end.
std::vector<gui::Bounds> highlight(BlockLayout const& layout, std::size_t a, std::size_t b);
// The accent at 0.35 (dark) or 0.22 (light) while the window is active and the region
// focused, else the theme's selection colour.
gui::Hsla highlight_color(Selection const& selection, gui::Window& window, gui::App& app);

}
