#include "ui/field/paint.h"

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

void paint_line(gui::Window& window, gui::WrappedLine const& line, std::vector<gui::TextRun> const& runs,
                gui::Point origin, float line_height) {
    auto const& layout = line.layout();
    float baseline = (line_height - layout.ascent - layout.descent) / 2 + layout.ascent;
    for (std::size_t row = 0; row < line.row_count(); ++row) {
        std::optional<std::size_t> current;
        std::vector<gui::GlyphRunPrimitive> out;
        for (auto const& g : line.row_glyphs(row)) {
            if (!current || *current != g.run) {
                current = g.run;
                gui::GlyphRunPrimitive p;
                p.origin = {origin.x, origin.y + row * line_height + baseline};
                p.font_size = layout.font_size;
                p.ascent = layout.ascent;
                p.descent = layout.descent;
                if (!runs.empty()) {
                    auto const& run = runs[std::min(g.run, runs.size() - 1)];
                    p.family = run.font.family;
                    p.weight = run.font.weight;
                    p.color = run.color;
                    if (run.underline)
                        p.underline = run.underline->thickness;
                }
                out.push_back(std::move(p));
            }
            out.back().glyphs.push_back({g.glyph.id, g.glyph.x, g.glyph.advance});
        }
        for (auto& p : out)
            window.paint(std::move(p));
    }
}

}
