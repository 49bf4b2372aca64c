/*
 * Turns JSON props into typed values through a few shared steps: str takes words, finite takes
 * numbers, and the clamps bring numbers into range before a cast. The other Reader methods are
 * built on these, and layout combines them into one kit::Layout. Reader keeps references to the
 * props and the theme, so both must outlive it. A prop that cannot be read leaves the target's
 * default in place.
 */
#include "ui/app_view/props.h"

#include "ui/theme/theme.h"

#include <cmath>

namespace zorv_ui::app_view::props {

namespace json = zorv_core::json;

std::optional<std::string> scalar_text(Value const& value) {
    if (auto const* s = value.string())
        return *s;
    if (auto const* b = std::get_if<bool>(&value.data))
        return *b ? "true" : "false";
    if (std::holds_alternative<std::int64_t>(value.data) || std::holds_alternative<std::uint64_t>(value.data) ||
        std::holds_alternative<double>(value.data))
        return json::compact(value);
    return std::nullopt;
}

std::optional<std::string> scalar_text(Value const* value) {
    return value ? scalar_text(*value) : std::nullopt;
}

std::optional<double> finite(Value const* value) {
    if (!value)
        return std::nullopt;
    // Integers arrive in either of two widths and are widened to double; above 2^53 the nearest
    // double is taken, so the lowest digits may change.
    double v = 0;
    if (auto const* i = std::get_if<std::int64_t>(&value->data))
        v = static_cast<double>(*i);
    else if (auto const* u = std::get_if<std::uint64_t>(&value->data))
        v = static_cast<double>(*u);
    else if (auto const* d = std::get_if<double>(&value->data))
        v = *d;
    else
        return std::nullopt;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// NaN is tested first because both comparisons are false for it: it would pass through unchanged,
// and casting it to an integer is undefined.
double clamp(double v, double lo, double hi) {
    if (std::isnan(v))
        return lo;
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clamping comes before the cast, so the value fits an int. With 0..12, 2.5 gives 3, 12.4 gives 12
// and -3 gives 0.
int rounded_clamped(double v, int lo, int hi) {
    return static_cast<int>(clamp(std::round(v), lo, hi));
}

std::optional<std::string> Reader::str(std::string_view name) const {
    auto const* v = value(name);
    auto const* s = v ? v->string() : nullptr;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

// Numbers pass as their text, so 5 reads as "5", but true and false are refused here although
// scalar_text would spell them out.
std::optional<std::string> Reader::text(std::string_view name) const {
    auto const* v = value(name);
    if (!v || std::holds_alternative<bool>(v->data))
        return std::nullopt;
    return scalar_text(*v);
}

std::optional<bool> Reader::boolean(std::string_view name) const {
    auto const* v = value(name);
    auto const* b = v ? std::get_if<bool>(&v->data) : nullptr;
    return b ? std::optional<bool>(*b) : std::nullopt;
}

bool Reader::flag(std::string_view name) const { return boolean(name).value_or(false); }

std::optional<float> Reader::number(std::string_view name) const {
    auto v = finite(value(name));
    if (!v)
        return std::nullopt;
    return static_cast<float>(clamp(*v, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()));
}

// Spacing steps are whole numbers from 0 to 12: 3.5 gives 4 and 20 gives 12.
std::optional<std::uint8_t> Reader::step(std::string_view name) const {
    auto v = finite(value(name));
    if (!v)
        return std::nullopt;
    return static_cast<std::uint8_t>(rounded_clamped(*v, 0, 12));
}

// Takes the words "fill" and "auto" or a number of pixels. A number in a string, such as "12",
// reads as absent, and a negative number becomes 0.
std::optional<kit::SizeSpec> Reader::length(std::string_view name) const {
    auto const* v = value(name);
    if (!v)
        return std::nullopt;
    if (auto const* s = v->string()) {
        if (*s == "fill")
            return kit::SizeSpec::fill();
        if (*s == "auto")
            return kit::SizeSpec::automatic();
        return std::nullopt;
    }
    auto n = finite(v);
    if (!n)
        return std::nullopt;
    return kit::SizeSpec::of_px(static_cast<float>(clamp(*n, 0, 1e7)));
}

// "app" is answered before the kit's names are searched, because its colour belongs to this Reader
// and not to the kit.
std::optional<kit::Tone> Reader::tone(std::string_view name) const {
    auto s = str(name);
    if (!s)
        return std::nullopt;
    if (*s == "app")
        return kit::Tone::of_color(m_app_colour);
    return kit::from_name<kit::Tone>(*s);
}

std::optional<icons::IconName> Reader::icon(std::string_view name) const {
    auto s = str(name);
    return s ? icons::from_name(*s) : std::nullopt;
}

std::optional<zorv_core::theme::Color> Reader::picked(std::string_view name) const {
    auto s = str(name);
    return s ? zorv_core::theme::Color::picked(*s) : std::nullopt;
}

// The span looks into the array inside the props and copies nothing, so it must not be used after
// the props change or go away. A missing prop and an empty array look the same.
std::span<Value const> Reader::list(std::string_view name) const {
    auto const* v = value(name);
    auto const* a = v ? v->array() : nullptr;
    return a ? std::span<Value const>(*a) : std::span<Value const>();
}

// Starts from the kit's default layout and overwrites what the props name.
kit::Layout Reader::layout() const {
    kit::Layout l;
    if (str("direction") == "row")
        l.direction = kit::Direction::Row;
    l.gap = step("gap");
    auto const padding = step("padding");
    auto const px = step("paddingX");
    auto const py = step("paddingY");
    // The side's own prop wins, then its axis, then padding. With padding 2, paddingX 4 and
    // paddingLeft 1, the left side gets 1, the right 4, and top and bottom 2.
    auto const side = [&](std::string_view own, std::optional<std::uint8_t> axis) {
        if (auto v = step(own))
            return v;
        return axis ? axis : padding;
    };
    l.padding_top = side("paddingTop", py);
    l.padding_right = side("paddingRight", px);
    l.padding_bottom = side("paddingBottom", py);
    l.padding_left = side("paddingLeft", px);
    if (auto a = str("align")) {
        static constexpr std::pair<std::string_view, kit::Align> aligns[] = {
            {"start", kit::Align::Start}, {"center", kit::Align::Center}, {"end", kit::Align::End},
            {"stretch", kit::Align::Stretch}, {"baseline", kit::Align::Baseline}};
        // A word that matches no entry leaves the default alignment.
        for (auto const& [word, align] : aligns)
            if (*a == word)
                l.align = align;
    }
    if (auto j = str("justify")) {
        static constexpr std::pair<std::string_view, kit::Justify> justifies[] = {
            {"start", kit::Justify::Start}, {"center", kit::Justify::Center}, {"end", kit::Justify::End},
            {"between", kit::Justify::Between}, {"around", kit::Justify::Around}};
        for (auto const& [word, justify] : justifies)
            if (*j == word)
                l.justify = justify;
    }
    l.wrap = flag("wrap");
    // True means a factor of 1, and false leaves the default. A number is the factor itself, with
    // negatives raised to 0.
    if (auto g = boolean("grow")) {
        if (*g)
            l.grow = 1.0f;
    } else if (auto n = number("grow")) {
        l.grow = std::max(*n, 0.0f);
    }
    l.shrink = boolean("shrink");
    l.width = length("width").value_or(kit::SizeSpec{});
    l.height = length("height").value_or(kit::SizeSpec{});
    l.min_width = number("minWidth");
    l.max_width = number("maxWidth");
    l.min_height = number("minHeight");
    l.max_height = number("maxHeight");
    // At least one column once the prop is a number: 0 gives 1, and 100 gives 24.
    if (auto c = finite(value("columns")))
        l.columns = static_cast<std::uint16_t>(rounded_clamped(*c, 1, 24));
    // The two app words are tested before the kit's surface names. The soft one is the app colour
    // at 18% opacity on a dark theme and 12% on a light one; an unknown word sets no background.
    if (auto bg = str("bg")) {
        if (*bg == "app")
            l.background = m_app_colour;
        else if (*bg == "app-soft")
            l.background = m_app_colour.with_alpha(m_theme.dark ? 0.18f : 0.12f);
        else if (auto surface = kit::from_name<kit::Surface>(*bg))
            l.background = *surface;
    }
    // True draws the plain line and "strong" the strong one; false and other words leave the
    // border as it was.
    if (auto const* border = value("border")) {
        if (border->data == Value::Data(true))
            l.border = kit::BorderLine::Line;
        else if (auto const* s = border->string(); s && *s == "strong")
            l.border = kit::BorderLine::Strong;
    }
    if (auto r = str("radius"))
        l.radius = kit::from_name<kit::Radius>(*r);
    l.shadow = flag("shadow");
    return l;
}

gui::Hsla hsla_of(zorv_core::theme::Color colour) { return theme::hsla(colour.rgba); }

// Presence alone counts and the value is not looked at, so "animate": false also makes the box
// live.
bool names_live_prop(Props const& props) {
    for (auto const* name : {"drag", "dragItem", "accepts", "lift", "animate", "enter", "exit", "transition",
                             "onMotionEnd", "stagger", "layout", "layoutId"})
        if (props.find(name))
            return true;
    return false;
}

}
