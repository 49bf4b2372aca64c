// sizing: the size rules the flex and grid code share (private to the layout engine).
#pragma once

#include "gui/layout.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace gui::layout {

inline constexpr float infinity = std::numeric_limits<float>::infinity();

// The lower bound wins when the two conflict: clamp_size(50, 80, 60) gives 80.
inline float clamp_size(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// Floored at zero, so 10 minus 24 gives 0; an unknown size stays unknown.
inline std::optional<float> minus(std::optional<float> v, float by) {
    if (!v)
        return std::nullopt;
    return std::max(0.f, *v - by);
}

// Min-content and max-content pass through, having no amount to take from.
inline AvailableSpace shrink_space(AvailableSpace space, float by) {
    if (space.is_definite())
        space.value = std::max(0.f, space.value - by);
    return space;
}

struct Resolved {
    Edges<float> padding, margin, border;
    float horizontal() const { return padding.left + padding.right + border.left + border.right; }
    float vertical() const { return padding.top + padding.bottom + border.top + border.bottom; }
};

// Percentages on all four sides of padding and margin, top and bottom included, resolve against
// the containing width and count as 0 while it is unknown. Borders are taken as they are.
inline Resolved resolve_edges(LayoutStyle const& s, KnownSize containing) {
    auto w = containing.width;
    return {{s.padding.top.resolve_or_zero(w), s.padding.right.resolve_or_zero(w),
             s.padding.bottom.resolve_or_zero(w), s.padding.left.resolve_or_zero(w)},
            {s.margin.top.resolve_or_zero(w), s.margin.right.resolve_or_zero(w), s.margin.bottom.resolve_or_zero(w),
             s.margin.left.resolve_or_zero(w)},
            s.border};
}

inline float min_of(Length l, std::optional<float> basis) { return l.resolve(basis).value_or(0); }
// An auto or unresolvable maximum sets no limit, hence infinity.
inline float max_of(Length l, std::optional<float> basis) { return l.resolve(basis).value_or(infinity); }

// The node's own size from its style, before content: known sizes win, then the style,
// then the aspect ratio from the other axis; each clamped by min and max.
inline KnownSize styled_size(LayoutStyle const& s, KnownSize known, KnownSize containing) {
    auto w = known.width ? known.width : s.width.resolve(containing.width);
    auto h = known.height ? known.height : s.height.resolve(containing.height);
    // A size passed in as known is left unclamped.
    if (!known.width && w)
        w = clamp_size(*w, min_of(s.min_width, containing.width), max_of(s.max_width, containing.width));
    if (!known.height && h)
        h = clamp_size(*h, min_of(s.min_height, containing.height), max_of(s.max_height, containing.height));
    // The ratio is width over height and fills in one missing axis: width 160 at ratio 1.6 gives
    // height 100. With both axes set, or neither, it changes nothing.
    if (s.aspect_ratio && *s.aspect_ratio > 0) {
        if (w && !h)
            h = *w / *s.aspect_ratio;
        else if (h && !w)
            w = *h * *s.aspect_ratio;
    }
    return {w, h};
}


}
