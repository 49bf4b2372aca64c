// text: SelectableText, one block of selectable plain text (the chat transcript's own
// messages and command output), kept under its element id.
#pragma once

#include "ui/selection/region.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::selection {

struct SelectableText {
    std::string id;
    SharedText text;
};

// How the block's text is drawn. The framework gives custom elements no inherited text
// style, so the look is passed in; `of_theme` is the theme's body text.
struct TextLook {
    gui::Font font;
    float size = 13;
    float line_height = 13 * 1.45f;
    gui::Hsla color;
    static TextLook of_theme(gui::Window& window, gui::App& app);
};

// The last layouts of a block's text, kept between frames: the same text and look at a
// width the layout asked for before (it measures at a few) is laid out once, not again on
// every frame.
struct LaidOut {
    std::string text;
    TextLook look;
    std::vector<std::pair<std::optional<float>, std::vector<gui::WrappedLine>>> by_width;  // the latest last
};

// A block's text as a measured element that lays its lines out at its width, writes the
// layout into the cell at prepaint and paints the glyphs; with `kept`, a layout equal to
// the kept one is reused.
gui::Div text_element(gui::Window& window, SharedText text, TextLook look, LayoutCell cell,
                      std::shared_ptr<std::optional<LaidOut>> kept = nullptr);

gui::Div render(SelectableText const& component, gui::Window& window, gui::App& app);

}
