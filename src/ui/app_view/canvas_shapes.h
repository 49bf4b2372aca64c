// canvas_shapes: the shapes of a Canvas node's "shapes" prop that the view draws until the
// graphics kit's canvas takes its place: rectangles, ellipses, lines and ink strokes, in
// the canvas's own px from its top left, filled or outlined with the theme's colours, the
// app's colour or a "#RRGGBB[AA]" colour. Items of other types, or missing a required
// number, are left out; later items draw over earlier ones.
#pragma once

#include "ui/theme/theme.h"

#include "core/json.h"

#include "gui/color.h"
#include "gui/geometry.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::app_view::canvas {

struct RectShape {
    float x = 0, y = 0, width = 0, height = 0;
};
struct EllipseShape {
    float cx = 0, cy = 0, rx = 0, ry = 0;
};
// A line, or an ink stroke (its points joined, with round ends).
struct LineShape {
    std::vector<gui::Point> points;
    bool round = false;
};

struct Shape {
    std::variant<RectShape, EllipseShape, LineShape> form;
    std::optional<std::string> fill, stroke;  // colour names as the app gave them
    float stroke_width = 2;
    float opacity = 1;
};

std::vector<Shape> read_shapes(zorv_core::json::Value const* shapes);

// The colour a name stands for: a theme colour ("ink", "accent", "panel", "line", ...),
// the app's colour ("app"), or "#RRGGBB" / "#RRGGBBAA"; none for anything else.
std::optional<gui::Hsla> colour_of(std::string const& name, theme::Theme const& theme, gui::Hsla app_colour);

}
