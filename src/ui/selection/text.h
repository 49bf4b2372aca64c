// text: SelectableText, one block of selectable plain text (the chat transcript's own
// messages and command output), kept under its element id.
#pragma once

#include "ui/selection/region.h"

#include <string>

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

// A block's text as a measured element that lays its lines out at its width, writes the
// layout into the cell at prepaint and paints the glyphs.
gui::Div text_element(gui::Window& window, SharedText text, TextLook look, LayoutCell cell);

gui::Div render(SelectableText const& component, gui::Window& window, gui::App& app);

}
