// chart_scene: lays out one frame of a chart for its drawing surface's bounds: the value
// axis's gridlines and labels, the category labels, and the lines, areas or bars of the
// displayed shape, cross-fading two pictures while a glide runs. The result is plain marks
// (the framework's primitives and positioned label texts), so layouts compare as data.
#pragma once

#include "ui/graphics/chart_shape.h"

#include "ui/kit/style.h"
#include "ui/theme/theme.h"

#include "gui/display_list.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorv_ui::graphics::chart {

struct Series {
    std::string name;
    std::vector<double> values;  // NaN or infinite for a missing point
    std::optional<kit::Tone> paint;
};

// One colour per series: its paint, else the palette entry at its own position (accent,
// blue, ok, warn, ink2, cycling).
std::vector<gui::Hsla> series_colours(std::vector<Series> const& series, theme::Theme const& theme);

struct Tick {
    std::optional<std::string> label;
    double value = 0;
    float fade = 1;
    bool shown = true;
};

struct Label {
    std::string text;
    gui::Point origin;  // top-left
    float width = 0;
    float fade = 1;
};

struct Drawing {
    std::vector<gui::QuadPrimitive> grid;
    std::vector<gui::PathPrimitive> areas;
    std::vector<gui::QuadPrimitive> bars;
    std::vector<gui::PathPrimitive> lines;
    std::vector<gui::QuadPrimitive> dots;
    std::vector<Label> texts;
};

// The width an axis label is drawn at.
using Measure = std::function<float(std::string const&)>;

struct Scene {
    Shape target;
    std::vector<gui::Hsla> colours;
    std::optional<Shape> from;
    float t = 1;
    std::optional<gui::Duration> appeared;
    theme::Theme theme;

    // `scale_factor` is the window's device pixels per px (0 for no snapping).
    static Drawing draw(Scene const& scene, gui::Bounds bounds, float scale_factor, Measure const& measure);
};

}
