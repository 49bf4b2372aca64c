// block_text: the element that lays out and draws the text of one display block: its
// styled runs, find matches, the person's selection and caret, others' selections and
// carets, the underline of composed text, chip and inline code backgrounds and link
// underlines. After laying out it hands the editor the block's geometry (hit tests, rows,
// input-method bounds) and the caret's rectangle, and scrolls the caret into view.
#pragma once

#include "ui/editor/editor.h"

#include "ui/theme/theme.h"

#include "gui/element.h"
#include "gui/text.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv_ui::editor::element {

using theme::Theme;

// The text look of a block: its size, row height, weight, colour and family.
struct Look {
    float size = 13;
    float line_height = 13 * 1.45f;
    int weight = 400;
    gui::Hsla color;
    bool mono = false;
};

// Half-pixel floor: twice the value truncated, halved.
float half_floor(float v);
Look look_of(view::Block const& block, Theme const& theme);

// A stretch of the displayed text drawn over a full-row background.
struct Background {
    Range display;
    gui::Hsla color;
};

struct Shown {
    std::shared_ptr<std::string const> text;
    std::vector<gui::TextRun> runs;
    std::vector<Background> backgrounds;
};

gui::TextRun plain_run(std::size_t length, bool mono, Theme const& theme, gui::Hsla color, int weight);
Shown shown(Editor const& editor, std::size_t index, Look const& look, Theme const& theme);

// The block's element; `fit` keeps the text's own width, unwrapped (table cells).
gui::Div block_text(gui::Entity<Editor> const& editor, std::size_t index, Look const& look, bool fit, gui::Window& window);

}
