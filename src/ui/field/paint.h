// paint: painting shaped text and filled rectangles into the window, for the field
// element and the carets of others.
#pragma once

#include "gui/display_list.h"
#include "gui/text.h"

#include <vector>

namespace gui {
class Window;
}

namespace zorv_ui::field {

struct Fill {
    gui::Bounds bounds;
    gui::Hsla color;
    float radius = 0;
};

void paint_fill(gui::Window& window, Fill const& fill);
// Every row of a shaped line, the first row's top at `origin`, each `line_height` high.
void paint_line(gui::Window& window, gui::WrappedLine const& line, std::vector<gui::TextRun> const& runs,
                gui::Point origin, float line_height);

}
