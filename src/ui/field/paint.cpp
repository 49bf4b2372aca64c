#include "ui/field/paint.h"

#include "gui/text_block.h"
#include "gui/window.h"

#include <algorithm>

namespace zorv_ui::field {

void paint_fill(gui::Window& window, Fill const& fill) {
    gui::QuadPrimitive q;
    q.bounds = fill.bounds;
    q.radii = gui::Corners<float>::all(fill.radius);
    q.fill = gui::Fill{fill.color, {}};
    window.paint(q);
}

// The framework's line painting: each glyph run carries the face its glyphs were shaped
// with, and clusters drawn with several glyphs keep their parts.
void paint_line(gui::Window& window, gui::WrappedLine const& line, std::vector<gui::TextRun> const& runs,
                gui::Point origin, float line_height) {
    for (auto& p : gui::paint_wrapped_line(line, runs, origin, nullptr, line_height))
        window.paint(std::move(p));
}

}
