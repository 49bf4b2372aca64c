/*
 * Reads shapes from JSON, works out where they can be hit, and finds the ids a path touches.
 * read_all passes each item to Shape::read, where form_of builds the form for its type and reach
 * derives the hit area from that form. The small key readers return nothing for a missing or
 * unusable value, which leaves it to the caller to reject the shape or take a default. Colours are
 * checked by name when read and looked up in a theme only by resolve. Equality and hashing here
 * also serve others: the paint cache compares shapes, and id sets rely on IdHash.
 */
#include "ui/graphics/canvas_shapes.h"

#include "core/hex.h"
#include "core/white_space.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <type_traits>

namespace zorv_ui::graphics::shapes {

namespace json = zorv_core::json;
using json::Object;
using json::Value;

namespace {

// The names CanvasColor::read accepts as tokens. A name added here needs an entry in token_colour
// too, or it resolves to ink. "blue" is also an app colour name, but tokens are searched first, so
// it reads as the token.
constexpr std::string_view tokens[] = {
    "ink", "ink2", "muted", "faint", "accent", "ok", "warn", "bad", "blue", "on-accent",
    "bg", "panel", "raised", "sunk", "accent-soft", "ok-soft", "warn-soft", "bad-soft", "blue-soft", "code",
};
constexpr std::string_view app_colour_names[] = {"orange", "violet", "blue", "green", "yellow", "pink", "teal", "graphite", "sand"};

// The pointer leads into the given theme and is valid only as long as that theme; an unknown name
// gives null.
gui::Hsla const* token_colour(std::string_view name, theme::Theme const& t) {
    std::pair<std::string_view, gui::Hsla const*> const named[] = {
        {"ink", &t.ink},   {"ink2", &t.ink2},   {"muted", &t.muted},     {"faint", &t.faint},   {"accent", &t.accent},
        {"ok", &t.ok},     {"warn", &t.warn},   {"bad", &t.bad},         {"blue", &t.blue},     {"on-accent", &t.on_accent},
        {"bg", &t.bg},     {"panel", &t.panel}, {"raised", &t.raised},   {"sunk", &t.sunk},     {"accent-soft", &t.accent_soft},
        {"ok-soft", &t.ok_soft}, {"warn-soft", &t.warn_soft}, {"bad-soft", &t.bad_soft}, {"blue-soft", &t.blue_soft},
        {"code", &t.code},
    };
    for (auto const& [n, c] : named)
        if (n == name)
            return c;
    return nullptr;
}

// One unreadable point rejects the whole list, so a shape is not drawn with points missing.
std::optional<std::vector<CanvasPoint>> points(Object const& o, std::size_t at_least) {
    auto const* v = o.find("points");
    auto const* list = v ? v->array() : nullptr;
    if (!list || list->size() < at_least)
        return std::nullopt;
    std::vector<CanvasPoint> out;
    out.reserve(list->size());
    for (auto const& item : *list) {
        auto p = CanvasPoint::read(item);
        if (!p)
            return std::nullopt;
        out.push_back(*p);
    }
    return out;
}

// A missing or unusable required key gives nothing and drops the shape; optional keys fall back to
// defaults. An unknown type also gives nothing.
std::optional<Form> form_of(std::string_view type, Object const& o) {
    if (type == "stroke") {
        // A single point is enough for ink, which is painted as a dot, while a line needs two.
        auto p = points(o, 1);
        if (!p)
            return std::nullopt;
        return Stroke{std::move(*p), color(o, "color").value_or(CanvasColor::ink()), length(o, "width").value_or(3)};
    }
    if (type == "line") {
        auto p = points(o, 2);
        if (!p)
            return std::nullopt;
        return Line{std::move(*p), color(o, "stroke").value_or(CanvasColor::ink()), length(o, "strokeWidth").value_or(2),
                    dash(o.find("dash"))};
    }
    if (type == "rect") {
        // A position may be negative, but a negative width or height is read as 0 and the rect is
        // kept.
        auto x = number(o, "x"), y = number(o, "y"), w = length(o, "width"), h = length(o, "height");
        if (!x || !y || !w || !h)
            return std::nullopt;
        return Rect{*x, *y, *w, *h, length(o, "radius").value_or(0), outline(o)};
    }
    if (type == "ellipse") {
        auto cx = number(o, "cx"), cy = number(o, "cy"), rx = length(o, "rx");
        if (!cx || !cy || !rx)
            return std::nullopt;
        // Without a readable ry the ellipse is a circle of radius rx.
        return Ellipse{*cx, *cy, *rx, length(o, "ry").value_or(*rx), outline(o)};
    }
    if (type == "path") {
        auto const* d = o.find("d");
        if (!d || !d->string())
            return std::nullopt;
        auto segments = path_data::parse(*d->string());
        if (!segments)
            return std::nullopt;
        return Path{std::move(*segments), outline(o)};
    }
    if (type == "text") {
        auto x = number(o, "x"), y = number(o, "y");
        auto const* t = o.find("text");
        if (!x || !y || !t)
            return std::nullopt;
        Text text;
        text.x = *x;
        text.y = *y;
        // A number is accepted as text and written as JSON, so 42 shows as "42". Booleans, null,
        // lists and objects drop the shape.
        if (t->string())
            text.text = *t->string();
        else if (std::holds_alternative<std::int64_t>(t->data) || std::holds_alternative<std::uint64_t>(t->data) ||
                 std::holds_alternative<double>(t->data))
            text.text = json::compact(*t);
        else
            return std::nullopt;
        // A size of 0 or below keeps the default size.
        if (auto s = length(o, "size"); s && *s > 0)
            text.size = *s;
        text.color = color(o, "color").value_or(CanvasColor::ink());
        if (auto const* w = o.find("weight"); w && w->string()) {
            auto const& n = *w->string();
            // An unknown weight name gives 400, and so does a weight that is not a string.
            text.weight = n == "medium" ? 500 : n == "semibold" ? 600 : n == "bold" ? 700 : 400;
        }
        if (auto const* a = o.find("align"); a && a->string())
            text.align = *a->string() == "center" ? Align::Center : *a->string() == "end" ? Align::End : Align::Start;
        // A width of 0 or below means no wrapping, not a column without room.
        if (auto w = length(o, "width"); w && *w > 0)
            text.wrap_width = *w;
        auto const* mono = o.find("mono");
        // Only the JSON value true counts; 1 or "true" leaves the text in the normal face.
        text.mono = mono && mono->data == Value::Data(true);
        return text;
    }
    if (type == "image") {
        auto const* src = o.find("src");
        auto x = number(o, "x"), y = number(o, "y"), w = length(o, "width"), h = length(o, "height");
        if (!src || src->is_null() || !x || !y || !w || !h)
            return std::nullopt;
        auto const* fit = o.find("fit");
        // Any value other than "contain" gives cover.
        bool const contain = fit && fit->string() && *fit->string() == "contain";
        return Image{*src, *x, *y, *w, *h, contain ? Fit::Contain : Fit::Cover, length(o, "radius").value_or(0)};
    }
    return std::nullopt;
}

// Outlines as rings in canvas units for hit testing. The rect and ellipse rings come back to their
// first point, so the last side is tested like the others. Forms without an outline give no
// polygons.
std::vector<geometry::Polyline> closed_polygons(Form const& form) {
    if (auto const* r = std::get_if<Rect>(&form))
        return {{{r->x, r->y}, {r->x + r->width, r->y}, {r->x + r->width, r->y + r->height}, {r->x, r->y + r->height}, {r->x, r->y}}};
    if (auto const* e = std::get_if<Ellipse>(&form)) {
        geometry::Polyline ring;
        // 48 sides of 7.5 degrees; the loop includes 48, which adds the closing point.
        for (int i = 0; i <= 48; ++i) {
            double const a = i * 2 * std::numbers::pi / 48;
            ring.push_back({static_cast<float>(e->cx + e->rx * std::cos(a)), static_cast<float>(e->cy + e->ry * std::sin(a))});
        }
        return {std::move(ring)};
    }
    if (auto const* p = std::get_if<Path>(&form))
        return path_data::flatten(p->segments);
    return {};
}

// The pointer leads into the form and must not outlive it. Strokes, lines, texts and images have
// no outline and give null.
Outline const* outline_of(Form const& form) {
    if (auto const* r = std::get_if<Rect>(&form))
        return &r->outline;
    if (auto const* e = std::get_if<Ellipse>(&form))
        return &e->outline;
    if (auto const* p = std::get_if<Path>(&form))
        return &p->outline;
    return nullptr;
}

// Lines of a text: the pieces between line feeds, a trailing one adding an empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
    // The views point into the given text. An empty text still gives one empty line, so the result
    // is never empty.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        auto const end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

// Counts the bytes that do not continue a UTF-8 sequence, those not of the form 10xxxxxx: "é"
// takes two bytes and counts once.
std::size_t scalar_count(std::string_view s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}

// Names must match exactly, including case and spaces; only a hex colour may have white space
// after it. Anything unknown gives nothing, so the caller picks the default.
std::optional<CanvasColor> CanvasColor::read(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#') {
        text = zorv_core::white_space::trimmed(text);  // only its end can be white: it begins with "#"
        auto const digits = text.substr(1);
        // Six digits, or eight with the alpha last. An even count also keeps the second digit of
        // each pair in range below.
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        // Alpha starts at 1 and is overwritten only when there is a fourth pair.
        std::array<float, 4> rgba{0, 0, 0, 1};
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            int const hi = zorv_core::hex::digit_value(digits[i]), lo = zorv_core::hex::digit_value(digits[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // The pair "80" is 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
            rgba[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return CanvasColor{Kind::Hex, {}, rgba};
    }
    if (text == "app")
        return CanvasColor{Kind::App, {}, {}};
    if (text == "line")
        return CanvasColor{Kind::Line, {}, {}};
    if (text == "app-soft")
        return CanvasColor{Kind::AppSoft, {}, {}};
    for (auto t : tokens)
        if (t == text)
            return CanvasColor{Kind::Token, std::string(t), {}};
    for (auto n : app_colour_names)
        if (n == text)
            return CanvasColor{Kind::AppColorName, std::string(n), {}};
    return std::nullopt;
}

gui::Hsla CanvasColor::resolve(CanvasColor const& c, theme::Theme const& theme, gui::Hsla app_colour) {
    switch (c.kind) {
    case Kind::Token:
        if (auto const* colour = token_colour(c.name, theme))
            return *colour;
        // A token name that read would not have accepted, set by hand for instance, falls back to
        // ink.
        return theme.ink;
    case Kind::Line: return theme.line;
    case Kind::App: return app_colour;
    // The softened colour replaces the app colour's alpha, with a little more of it on a dark
    // theme.
    case Kind::AppSoft: return app_colour.with_alpha(theme.dark ? 0.18f : 0.12f);
    case Kind::AppColorName: return theme::Theme::app_tile(theme, c.name).first;
    case Kind::Hex: {
        // Undoes the division by 255 in read; rounding rather than cutting off brings 128 / 255
        // back to 128. Alpha skips this and is passed on as a fraction.
        auto const byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
        return gui::rgb((byte(c.rgba[0]) << 16) | (byte(c.rgba[1]) << 8) | byte(c.rgba[2]), c.rgba[3]);
    }
    }
    return theme.ink;
}

// Only the fields a kind uses are compared: the channels for hex, the name for the rest. Kinds
// without a name, as read makes them, have empty names and so are equal when their kinds are.
bool CanvasColor::operator==(CanvasColor const& other) const {
    if (kind != other.kind)
        return false;
    // Comparing bits makes a NaN equal to itself, so such a value does not make a shape look
    // changed on every comparison.
    if (kind == Kind::Hex)
        return std::ranges::equal(rgba, other.rgba, [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); });
    return name == other.name;
}

// The paint cache keeps a shape's parts when this holds, so a field that affects its geometry must
// take part. A changed id or opacity also counts as a change and rebuilds the parts.
bool Shape::operator==(Shape const& other) const {
    auto const same_lines = [](std::vector<geometry::Polyline> const& a, std::vector<geometry::Polyline> const& b) { return a == b; };
    return form == other.form && id == other.id && opacity == other.opacity && same_lines(reach.lines, other.reach.lines) &&
           same_lines(reach.areas, other.reach.areas) && reach.half_width == other.reach.half_width;
}

std::optional<float> number(Object const& o, std::string_view key) {
    auto const* v = o.find(key);
    return v ? geometry::finite(*v) : std::nullopt;
}

// A negative number becomes 0, but a missing or unusable one still gives nothing: -5 reads as 0
// and does not take the caller's default.
std::optional<float> length(Object const& o, std::string_view key) {
    auto v = number(o, key);
    return v ? std::optional<float>(std::max(*v, 0.0f)) : std::nullopt;
}

std::optional<CanvasColor> color(Object const& o, std::string_view key) {
    auto const* v = o.find(key);
    return v && v->string() ? CanvasColor::read(*v->string()) : std::nullopt;
}

// Needs exactly two numbers, the first above 0 and the second at least 0; [4, 0] is accepted and
// [0, 4] is not. Without a dash the line is drawn solid.
std::optional<Dash> dash(Value const* value) {
    auto const* list = value ? value->array() : nullptr;
    if (!list || list->size() != 2)
        return std::nullopt;
    auto on = geometry::finite((*list)[0]), off = geometry::finite((*list)[1]);
    if (!on || !off || !(*on > 0) || !(*off >= 0))
        return std::nullopt;
    return Dash{*on, *off};
}

Outline outline(Object const& o) {
    Outline out{color(o, "fill"), color(o, "stroke"), length(o, "strokeWidth").value_or(2)};
    // With neither colour readable the shape is filled with ink, so a misspelt colour does not
    // make it vanish. A readable stroke alone leaves it unfilled.
    if (!out.fill && !out.stroke)
        out.fill = CanvasColor::ink();
    return out;
}

// Sorts a form into lines, hit within half their width, and areas, hit inside. Everything is in
// canvas units, so zooming does not change it.
Reach reach(Form const& form) {
    Reach out;
    if (auto const* s = std::get_if<Stroke>(&form)) {
        // Ink is hit along the smoothed curve, not the straight lines between its points.
        out.lines.push_back(geometry::flatten_smooth(s->points));
        out.half_width = s->width / 2;
    } else if (auto const* l = std::get_if<Line>(&form)) {
        out.lines.push_back(l->points);
        out.half_width = l->stroke_width / 2;
    } else if (auto const* t = std::get_if<Text>(&form)) {
        auto const lines = lines_of(t->text);
        std::size_t longest = 0;
        for (auto line : lines)
            longest = std::max(longest, scalar_count(line));
        // An estimate, since no font is measured here: 0.55 of the size per character and 1.3 per
        // line. "hello" at size 20 gives 55 wide and 26 high.
        float const w = t->wrap_width ? *t->wrap_width : static_cast<float>(longest) * t->size * 0.55f;
        float const h = static_cast<float>(lines.size()) * t->size * 1.3f;
        // x is the anchor, not the left edge: with x = 100 and a width of 40 the box starts at
        // 100, 80 or 60 for start, center and end.
        float const left = t->align == Align::Center ? t->x - w / 2 : t->align == Align::End ? t->x - w : t->x;
        out.areas.push_back({{left, t->y}, {left + w, t->y}, {left + w, t->y + h}, {left, t->y + h}, {left, t->y}});
    } else if (auto const* i = std::get_if<Image>(&form)) {
        out.areas.push_back({{i->x, i->y}, {i->x + i->width, i->y}, {i->x + i->width, i->y + i->height}, {i->x, i->y + i->height}, {i->x, i->y}});
    } else if (auto const* o = outline_of(form)) {
        auto polygons = closed_polygons(form);
        // A shape with only a stroke is hit on its edge and not in its hollow middle; a fill makes
        // the inside count.
        if (o->stroke) {
            // Copied here because the polygons may be moved into the areas just below.
            out.lines = polygons;
            out.half_width = o->stroke_width / 2;
        }
        if (o->fill)
            out.areas = std::move(polygons);
    }
    return out;
}

std::optional<Shape> Shape::read(Value const& value) {
    auto const* o = value.object();
    if (!o)
        return std::nullopt;
    auto const* type = o->find("type");
    if (!type || !type->string())
        return std::nullopt;
    auto form = form_of(*type->string(), *o);
    if (!form)
        return std::nullopt;
    Shape shape{std::move(*form), std::nullopt, 1, {}};
    // An id of another kind is ignored and the shape is kept. It is then drawn as usual, but
    // touched_along cannot report it.
    if (auto const* id = o->find("id"); id && (id->string() || std::holds_alternative<std::int64_t>(id->data) ||
                                               std::holds_alternative<std::uint64_t>(id->data) || std::holds_alternative<double>(id->data)))
        shape.id = *id;
    if (auto op = number(*o, "opacity"))
        shape.opacity = std::clamp(*op, 0.0f, 1.0f);
    // Done last, on the form already moved into the shape. Code that changes the form later has to
    // compute the reach again.
    shape.reach = shapes::reach(shape.form);
    return shape;
}

// The result is never null, and the readable items keep their order, which is also the drawing
// order.
Shapes read_all(Value const* value) {
    auto out = std::make_shared<std::vector<Shape>>();
    if (auto const* list = value ? value->array() : nullptr)
        for (auto const& item : *list)
            if (auto shape = Shape::read(item))
                out->push_back(std::move(*shape));
    return out;
}

std::size_t IdHash::operator()(Value const& id) const {
    // Equal values have equal hashes; lists and objects, never ids, share one per kind.
    std::size_t const kind = id.data.index();
    std::size_t const within = std::visit(
        [](auto const& v) -> std::size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                          std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double>)
                return std::hash<T>{}(v);
            else
                return 0;
        },
        id.data);
    // Mixing in the kind lets values of different kinds whose inner hashes agree, as true and 1
    // may, land apart.
    return within ^ (kind * 0x9E3779B97F4A7C15ull);
}

std::vector<Value> touched_along(std::vector<Shape> const& shapes, std::span<CanvasPoint const> path, float tolerance) {
    std::vector<Value> out;
    IdSet seen;
    // From the last shape to the first, as later ones are drawn on top.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        // Skips shapes without an id and ids already found before the costlier reach test. Where
        // shapes share an id, they are tested until one of them is touched.
        if (!it->id || seen.contains(*it->id))
            continue;
        if (Reach::touched_along(it->reach, path, tolerance)) {
            seen.insert(*it->id);
            out.push_back(*it->id);
        }
    }
    return out;
}

// Unlike touched_along, this keeps duplicates: an id used by two shapes appears twice.
std::vector<Value> ids_topmost_first(std::vector<Shape> const& shapes) {
    std::vector<Value> out;
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (it->id)
            out.push_back(*it->id);
    return out;
}

}
