/*
 * Turns the loosely typed JSON of a shapes list into typed Shape records, then turns the colour
 * names those records carry into real colours. read_shapes hands each item to read_one, which uses
 * the small readers above it; a reader returns nothing for a missing or mistyped field, and
 * read_one then either falls back to a default or drops the whole item. Colours stay as plain text
 * at this stage, because colour_of needs a theme and the app's colour to resolve them. Nothing
 * here keeps state between calls.
 */
#include "ui/app_view/canvas_shapes.h"

#include "ui/app_view/props.h"

#include <cstdint>
#include <utility>

namespace zorv_ui::app_view::canvas {

using zorv_core::json::Object;
using zorv_core::json::Value;

namespace {

// A finite number that fits a float; lengths are at least 0.
std::optional<float> number(Object const& o, std::string_view key) {
    auto v = props::finite(o.find(key));
    // The bound sits just under the largest float, since converting a double beyond the float
    // range is undefined behaviour.
    if (!v || *v > 3.4e38 || *v < -3.4e38)
        return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<float> length(Object const& o, std::string_view key) {
    auto v = number(o, key);
    return v ? std::optional<float>(std::max(*v, 0.0f)) : std::nullopt;
}

std::optional<std::string> text(Object const& o, std::string_view key) {
    auto const* v = o.find(key);
    return v && v->string() ? std::optional<std::string>(*v->string()) : std::nullopt;
}

// Every item must be a pair of numbers, else the shape is left out.
std::optional<std::vector<gui::Point>> points(Object const& o, std::size_t at_least) {
    auto const* v = o.find("points");
    auto const* list = v ? v->array() : nullptr;
    // An ink stroke may be a single point, while a line needs two; read_one passes the minimum.
    if (!list || list->size() < at_least)
        return std::nullopt;
    std::vector<gui::Point> out;
    for (auto const& item : *list) {
        auto const* pair = item.array();
        if (!pair || pair->size() != 2)
            return std::nullopt;
        auto x = props::finite(&(*pair)[0]);
        auto y = props::finite(&(*pair)[1]);
        if (!x || !y)
            return std::nullopt;
        // Far-off coordinates are pulled to the edge of the range instead of rejecting the shape,
        // so an x of 5e8 becomes 1e7.
        out.push_back({static_cast<float>(props::clamp(*x, -1e7, 1e7)), static_cast<float>(props::clamp(*y, -1e7, 1e7))});
    }
    return out;
}

std::optional<Shape> read_one(Value const& item) {
    auto const* o = item.object();
    if (!o)
        return std::nullopt;
    auto const type = text(*o, "type");
    if (!type)
        return std::nullopt;
    Shape shape;
    // An opacity of 1.7 is stored as 1; a missing or unusable one leaves the record's default of
    // 1.
    if (auto opacity = number(*o, "opacity"))
        shape.opacity = std::clamp(*opacity, 0.0f, 1.0f);
    if (*type == "stroke" || *type == "line") {
        bool const stroke = *type == "stroke";
        auto p = points(*o, stroke ? 1 : 2);
        if (!p)
            return std::nullopt;
        shape.form = LineShape{std::move(*p), stroke};
        // The two line types read different keys and defaults: a stroke takes "color" and "width"
        // (3 if absent), a line takes "stroke" and "strokeWidth" (2 if absent). Both return early,
        // so fill stays unset for them.
        shape.stroke = text(*o, stroke ? "color" : "stroke").value_or("ink");
        shape.stroke_width = length(*o, stroke ? "width" : "strokeWidth").value_or(stroke ? 3 : 2);
        return shape;
    }
    if (*type == "rect") {
        auto x = number(*o, "x"), y = number(*o, "y");
        auto w = length(*o, "width"), h = length(*o, "height");
        if (!x || !y || !w || !h)
            return std::nullopt;
        shape.form = RectShape{*x, *y, *w, *h};
    } else if (*type == "ellipse") {
        auto cx = number(*o, "cx"), cy = number(*o, "cy");
        auto rx = length(*o, "rx");
        if (!cx || !cy || !rx)
            return std::nullopt;
        // Without "ry" the ellipse is a circle of radius rx.
        shape.form = EllipseShape{*cx, *cy, *rx, length(*o, "ry").value_or(*rx)};
    } else {
        return std::nullopt;
    }
    shape.fill = text(*o, "fill");
    shape.stroke = text(*o, "stroke");
    shape.stroke_width = length(*o, "strokeWidth").value_or(2);
    // The ink fill applies only when neither key holds text. A name that colour_of can't resolve
    // still counts as given here.
    if (!shape.fill && !shape.stroke)
        shape.fill = "ink";
    return shape;
}

// Builds the value from the left, so "1a" gives 1 * 16 + 10 = 26. The caller must limit the
// length: eight digits fill the 32 bits exactly.
std::optional<std::uint32_t> hex_digits(std::string_view digits) {
    std::uint32_t out = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return std::nullopt;
        out = out * 16 + static_cast<std::uint32_t>(d);
    }
    return out;
}

}

std::vector<Shape> read_shapes(Value const* shapes) {
    std::vector<Shape> out;
    auto const* list = shapes ? shapes->array() : nullptr;
    if (!list)
        return out;
    // A bad item is skipped on its own; the rest keep their order, which decides what is drawn on
    // top.
    for (auto const& item : *list)
        if (auto shape = read_one(item))
            out.push_back(std::move(*shape));
    return out;
}

std::optional<gui::Hsla> colour_of(std::string const& name, theme::Theme const& t, gui::Hsla app_colour) {
    if (name.starts_with('#')) {
        auto const digits = std::string_view(name).substr(1);
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        auto value = hex_digits(digits);
        if (!value)
            return std::nullopt;
        if (digits.size() == 6)
            return gui::rgb(*value);
        // Alpha is the lowest byte: "#ff000080" splits into the colour 0xff0000 and 0x80, or 128 /
        // 255, about 0.5.
        return gui::rgb(*value >> 8, static_cast<float>(*value & 0xff) / 255.0f);
    }
    if (name == "app")
        return app_colour;
    // The table points into the theme passed in and lives only for this call; the matching colour
    // is returned by value. Names match exactly, case included.
    std::pair<char const*, gui::Hsla const*> const named[] = {
        {"ink", &t.ink},     {"ink2", &t.ink2},   {"muted", &t.muted},   {"faint", &t.faint},
        {"accent", &t.accent}, {"ok", &t.ok},     {"warn", &t.warn},     {"bad", &t.bad},
        {"blue", &t.blue},   {"on-accent", &t.on_accent}, {"bg", &t.bg}, {"panel", &t.panel},
        {"raised", &t.raised}, {"sunk", &t.sunk}, {"accent-soft", &t.accent_soft}, {"ok-soft", &t.ok_soft},
        {"warn-soft", &t.warn_soft}, {"bad-soft", &t.bad_soft}, {"blue-soft", &t.blue_soft}, {"code", &t.code},
        {"line", &t.line},
    };
    for (auto const& [n, colour] : named)
        if (name == n)
            return *colour;
    return std::nullopt;
}

}
