// props: reading one node's props, JSON values the app chose, into the typed values the
// kit takes. No read fails: a missing prop, a prop of another JSON type, an unknown word
// and a number that is not finite all read as absent (or as the read's stated default).
//
// Every number an app gives passes through `finite` and then, where a whole number or a
// bounded length is wanted, through `saturate`: a prop of 1e300 or -1e300 becomes the
// nearest value the target holds, never an overflowing cast.
#pragma once

#include "ui/icons/icon_name.h"
#include "ui/kit/layout.h"
#include "ui/kit/style.h"

#include "core/json.h"
#include "core/theme/color.h"
#include "core/tree.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv_ui::app_view::props {

using zorv_core::json::Value;
using zorv_core::tree::Props;

// A string as it is, a number in its JSON text, true and false as "true" and "false";
// none for null, arrays and objects.
std::optional<std::string> scalar_text(Value const& value);
std::optional<std::string> scalar_text(Value const* value);

// A JSON number (integer or fraction) as a finite double; none for anything else.
std::optional<double> finite(Value const* value);

// `v` clamped into lo..hi; a NaN gives lo. The one conversion of app numbers into
// bounded ranges and integer types.
double clamp(double v, double lo, double hi);
template<class I>
I saturate(double v) {
    return static_cast<I>(clamp(v, static_cast<double>(std::numeric_limits<I>::lowest()),
                                 static_cast<double>(std::numeric_limits<I>::max())));
}
// Rounds halves away from zero, then clamps.
int rounded_clamped(double v, int lo, int hi);

// Whether the props ask for motion, layout tracking, dragging or sorting: such a box is
// drawn live and follows where it was laid out from frame to frame.
bool names_live_prop(Props const& props);

class Reader {
public:
    Reader(Props const& props, kit::Theme const& theme, gui::Hsla app_colour)
        : m_props(props), m_theme(theme), m_app_colour(app_colour) {}

    Value const* value(std::string_view name) const { return m_props.find(name); }
    bool has(std::string_view name) const { return value(name) != nullptr; }
    std::optional<std::string> str(std::string_view name) const;
    std::optional<std::string> text(std::string_view name) const;
    std::optional<bool> boolean(std::string_view name) const;
    // True only for JSON true.
    bool flag(std::string_view name) const;
    bool listens(std::string_view name) const { return flag(name); }
    std::optional<float> number(std::string_view name) const;
    std::optional<std::uint8_t> step(std::string_view name) const;
    std::optional<kit::SizeSpec> length(std::string_view name) const;
    std::optional<kit::Tone> tone(std::string_view name) const;
    std::optional<icons::IconName> icon(std::string_view name) const;
    std::optional<zorv_core::theme::Color> picked(std::string_view name) const;
    std::span<Value const> list(std::string_view name) const;
    kit::Layout layout() const;

    Props const& all() const { return m_props; }
    gui::Hsla app_colour() const { return m_app_colour; }

private:
    Props const& m_props;
    kit::Theme const& m_theme;
    gui::Hsla m_app_colour;
};

// A picked "#RRGGBB" colour as the framework's colour.
gui::Hsla hsla_of(zorv_core::theme::Color colour);

}
