// canvas_paint: a canvas's shapes, ink and cursors as a list of marks in window pixels
// for one frame's mapping. Paths that are costly to build are cached per shape across
// frames: a pan only shifts them, an unchanged shape keeps its parts, a zoom rebuilds
// all. Colours stay unresolved in the cache and are resolved against the theme for
// every frame; text is shaped and pictures are loaded when the marks are painted.
#pragma once

#include "ui/graphics/canvas_shapes.h"
#include "ui/graphics/cursors.h"
#include "ui/graphics/navigator.h"

#include "gui/display_list.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::graphics::paint {

using navigate::Mapping;

// One cached piece of a shape: a path in window pixels and the colour it takes.
struct Part {
    gui::PathPrimitive path;
    shapes::CanvasColor color;
};

struct Built {
    std::vector<std::vector<Part>> parts;  // by shape index
    shapes::Shapes shapes;
    bool valid = false;
    Mapping built_for;
    std::size_t builds = 0;  // shapes whose parts were built, over the cache's life
};

struct TextMark {
    std::string text;
    float left = 0, top = 0;  // before alignment: the anchor x and the top
    float size = 0;
    std::optional<float> wrap_width;
    shapes::Align align = shapes::Align::Start;
    int weight = 400;
    bool mono = false;
    gui::Hsla color;
};
// One pointer's name on its pill, drawn from the pointer's tip.
struct LabelMark {
    gui::Point tip;
    std::string name;
    gui::Hsla fill, ink;
};
struct ImageMark {
    zorv_core::json::Value src;
    gui::Bounds target;
    shapes::Fit fit = shapes::Fit::Cover;
    float radius = 0;
};

using Mark = std::variant<gui::PathPrimitive, gui::QuadPrimitive, TextMark, LabelMark, ImageMark>;
using Painting = std::vector<Mark>;

struct Context {
    Mapping mapping;
    std::vector<zorv_core::json::Value> dimmed;
    shapes::Shapes shapes;
    gui::Hsla app_colour;
    theme::Theme const* theme = nullptr;
};

// Brings the cache up to date for the frame and appends the shapes' marks.
void draw(Context const& context, Built& built, Painting& painting);
void refresh(Built& built, shapes::Shapes const& shapes, Mapping const& mapping, bool reuse);
std::vector<Part> geometry(shapes::Shape const& shape, Mapping const& mapping);
// The ink stroke through the points: filled circles for a dot, else stroked curves of at
// most 192 pieces each.
std::vector<gui::PathPrimitive> stroke(std::span<geometry::CanvasPoint const> points, Mapping const& mapping, float width);
// About the last 160 px of an eraser's path, at least 6 px wide, in faint ink.
void eraser_trail(std::span<geometry::CanvasPoint const> points, Mapping const& mapping, theme::Theme const& theme,
                  Painting& painting, float width);
// Where a decoded picture of `width` × `height` pixels is drawn for an image mark: scaled
// by its fit factor (the larger of the target's ratios to its sides for cover, the
// smaller for contain) and centred on the target; clipped to the target for cover, to
// the picture itself for contain.
struct ImagePlace {
    gui::Bounds drawn, clip;
};
ImagePlace place_image(ImageMark const& mark, float width, float height);

// One other member's arrow and, with a name, its label.
void cursor(cursors::Cursor const& cursor, geometry::CanvasPoint shown, Mapping const& mapping, theme::Theme const& theme,
            Painting& painting);

}
