// chart: the kit's line, area and bar chart. Built anew every frame from category labels
// and series; the only state it keeps between frames is its motion, held by the window
// under the chart's id, which plays the entry and glides from old data to new.
#pragma once

#include "ui/graphics/chart_scene.h"

#include "gui/element.h"

#include <string>
#include <vector>

namespace gui {
class App;
class Window;
}

namespace zorv_ui::graphics::chart {

struct Chart {
    ChartKind kind = ChartKind::Line;
    std::vector<std::string> labels;
    std::vector<Series> series;
    std::string id;
    float height = 200;  // px before the theme's scale
    bool animate = true;

    Chart&& with_labels(std::vector<std::string> l) && {
        labels = std::move(l);
        return std::move(*this);
    }
    Chart&& with_series(std::vector<Series> s) && {
        series = std::move(s);
        return std::move(*this);
    }

    gui::Element render(gui::Window& window, gui::App& app) &&;
};

// The font size of axis labels for a theme: 11 px at the standard body size.
float axis_label_size(theme::Theme const& theme);
// The width an axis label is drawn at, shaped with the window's text system.
float axis_label_width(gui::Window& window, theme::Theme const& theme, std::string const& text);
// Paints a laid-out chart: gridlines, then the marks clipped to the surface, then labels.
void paint(Drawing const& drawing, gui::Bounds bounds, theme::Theme const& theme, gui::Window& window);

}
