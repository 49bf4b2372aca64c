#include "ui/graphics/cursors.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::graphics::cursors {

namespace {

CanvasPoint at(Glide const& g, gui::Instant now) {
    double const t = std::min(std::max(0.0, (now - g.start).in_seconds()) / glide_seconds, 1.0);
    // At the end the pointer is its target exactly: from + (to - from) in floats can land
    // a step off it, and the pointer would then count as moving for ever.
    if (t >= 1)
        return g.to;
    float const e = static_cast<float>(1 - std::pow(1 - t, 3));
    return {g.from.x + (g.to.x - g.from.x) * e, g.from.y + (g.to.y - g.from.y) * e};
}

}

Placed placed(Glides& glides, std::vector<Cursor> const& cursors, gui::Instant now, bool glide) {
    std::erase_if(glides, [&](auto const& entry) {
        return std::none_of(cursors.begin(), cursors.end(), [&](Cursor const& c) { return c.member == entry.first; });
    });
    Placed out;
    for (auto const& c : cursors) {
        CanvasPoint const target{c.x, c.y};
        auto [it, fresh] = glides.try_emplace(c.member, Glide{target, target, now});
        auto& g = it->second;
        if (!fresh && !(g.to == target)) {
            g.from = glide ? at(g, now) : g.to;
            g.to = target;
            g.start = now;
        }
        CanvasPoint const shown = glide ? at(g, now) : g.to;
        out.moving = out.moving || shown.x != g.to.x || shown.y != g.to.y;
        out.shown.emplace_back(c, shown);
    }
    return out;
}

}
