// canvas_shapes: what a Canvas draws, read from the app's "shapes" JSON. Each readable
// item becomes a Shape of one of seven kinds (stroke, line, rect, ellipse, path, text,
// image) with its hit area computed once; colours stay as the app named them and are
// resolved against the theme at paint time, so a change of mode re-reads nothing.
// Readers never fail loudly: an unreadable shape is left out, an unreadable optional
// value takes its default.
#pragma once

#include "ui/graphics/canvas_geometry.h"
#include "ui/theme/theme.h"

#include "core/json.h"

#include "gui/color.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace zorv_ui::graphics::shapes {

using geometry::CanvasPoint;
using geometry::Reach;

// A colour as an app names it: a theme token, the app's own colour (plain or softened),
// an app colour name, or a fixed hex colour.
struct CanvasColor {
    enum class Kind : std::uint8_t { Token, Line, App, AppSoft, AppColorName, Hex };
    Kind kind = Kind::Token;
    std::string name;       // the token or app colour name
    std::array<float, 4> rgba{};  // a hex colour, 0..1 each

    static std::optional<CanvasColor> read(std::string_view text);
    static CanvasColor ink() { return CanvasColor{Kind::Token, "ink", {}}; }
    static gui::Hsla resolve(CanvasColor const& color, theme::Theme const& theme, gui::Hsla app_colour);
    // Hex colours compare bit for bit.
    bool operator==(CanvasColor const& other) const;
};

struct Outline {
    std::optional<CanvasColor> fill, stroke;
    float stroke_width = 2;
    bool operator==(Outline const&) const = default;
};

struct Dash {
    float on = 0, off = 0;
    bool operator==(Dash const&) const = default;
};

struct Stroke {
    std::vector<CanvasPoint> points;
    CanvasColor color;
    float width = 3;
    bool operator==(Stroke const&) const = default;
};
struct Line {
    std::vector<CanvasPoint> points;
    CanvasColor stroke;
    float stroke_width = 2;
    std::optional<Dash> dash;
    bool operator==(Line const&) const = default;
};
struct Rect {
    float x = 0, y = 0, width = 0, height = 0, radius = 0;
    Outline outline;
    bool operator==(Rect const&) const = default;
};
struct Ellipse {
    float cx = 0, cy = 0, rx = 0, ry = 0;
    Outline outline;
    bool operator==(Ellipse const&) const = default;
};
struct Path {
    std::vector<path_data::Segment> segments;
    Outline outline;
    bool operator==(Path const&) const = default;
};
enum class Align : std::uint8_t { Start, Center, End };
struct Text {
    float x = 0, y = 0;
    std::string text;
    float size = 16;
    CanvasColor color;
    int weight = 400;
    Align align = Align::Start;
    std::optional<float> wrap_width;
    bool mono = false;
    bool operator==(Text const&) const = default;
};
enum class Fit : std::uint8_t { Cover, Contain };
struct Image {
    zorv_core::json::Value src;
    float x = 0, y = 0, width = 0, height = 0;
    Fit fit = Fit::Cover;
    float radius = 0;
    bool operator==(Image const&) const = default;
};

using Form = std::variant<Stroke, Line, Rect, Ellipse, Path, Text, Image>;

struct Shape {
    Form form;
    std::optional<zorv_core::json::Value> id;  // a number or a string
    float opacity = 1;
    Reach reach;

    static std::optional<Shape> read(zorv_core::json::Value const& value);
    bool operator==(Shape const& other) const;
};

// One canvas's shapes, bottom first; replaced whole when the prop changes.
using Shapes = std::shared_ptr<std::vector<Shape> const>;

// The readable items of a "shapes" prop; a missing prop or one that is not a list gives
// an empty list.
Shapes read_all(zorv_core::json::Value const* value);

// Shape ids (numbers or texts) held for look-ups by value, so that checking a canvas's
// shapes against the ids an eraser touched costs one step a shape.
struct IdHash {
    std::size_t operator()(zorv_core::json::Value const& id) const;
};
using IdSet = std::unordered_set<zorv_core::json::Value, IdHash>;

// The ids of the shapes whose reach the path touches, topmost first, each once.
std::vector<zorv_core::json::Value> touched_along(std::vector<Shape> const& shapes, std::span<CanvasPoint const> path,
                                                  float tolerance);
// The id of every shape that has one, from the last shape to the first.
std::vector<zorv_core::json::Value> ids_topmost_first(std::vector<Shape> const& shapes);

// Key readers over one JSON object.
std::optional<float> number(zorv_core::json::Object const& o, std::string_view key);
std::optional<float> length(zorv_core::json::Object const& o, std::string_view key);
std::optional<CanvasColor> color(zorv_core::json::Object const& o, std::string_view key);
std::optional<Dash> dash(zorv_core::json::Value const* value);
Outline outline(zorv_core::json::Object const& o);

Reach reach(Form const& form);

}
