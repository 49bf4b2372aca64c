// length: a size given in pixels, as a percentage of the containing box, or left to
// layout (auto). Percentages of widths, paddings and margins resolve against the width
// of the containing box; percentages of heights against its height when that is known.
#pragma once

#include <optional>

namespace gui {

struct Length {
    enum class Kind { Auto, Px, Percent };
    Kind kind = Kind::Auto;
    float value = 0;
    bool operator==(Length const&) const = default;

    bool is_auto() const { return kind == Kind::Auto; }
    // The length in pixels, or nothing when it is auto or a percentage of an unknown size.
    std::optional<float> resolve(std::optional<float> basis) const {
        if (kind == Kind::Px)
            return value;
        if (kind == Kind::Percent && basis)
            return value / 100 * *basis;
        return std::nullopt;
    }
    // As resolve(), with auto and unresolvable percentages as 0 (paddings, margins, insets).
    float resolve_or_zero(std::optional<float> basis) const { return resolve(basis).value_or(0); }
};

inline Length px(float v) { return {Length::Kind::Px, v}; }
inline Length percent(float v) { return {Length::Kind::Percent, v}; }
inline Length relative(float fraction) { return {Length::Kind::Percent, fraction * 100}; }
inline Length auto_length() { return {}; }

}
