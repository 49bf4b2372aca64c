/*
 * Computes an overlay's opacity and slide from its start time and direction alone, so drawing
 * needs no per-frame updates.
 */
#include "ui/kit/overlay/presence.h"

#include <algorithm>

namespace zorv_ui::kit::overlay {

namespace {

constexpr double enter_seconds = 0.14;
constexpr double leave_seconds = 0.10;

float progress(gui::Instant start, gui::Instant now, bool entering) {
    double elapsed = std::max(0.0, (now - start).in_seconds());
    return static_cast<float>(std::min(1.0, elapsed / (entering ? enter_seconds : leave_seconds)));
}

float cube(float v) { return v * v * v; }

// Eases out from `from` to the target: opening from 0, half the time gives 1 - 0.125 = 0.875.
float opacity_at(Presence const& p, float t) {
    float target = p.entering ? 1 : 0;
    return p.from + (target - p.from) * (1 - cube(1 - t));
}

}

std::optional<Look> Presence::look(gui::Instant now, bool slides) const {
    if (!start) {
        if (entering)
            return Look{1, 0, false, false};
        return std::nullopt;
    }
    float t = progress(*start, now, entering);
    float opacity = opacity_at(*this, t);
    if (entering)
        return Look{opacity, slides ? 6 * cube(1 - t) : 0, t < 1, false};
    if (t >= 1)
        return std::nullopt;
    return Look{opacity, slides ? 6 * t : 0, true, true};
}

// Repeating the current direction must not restart the fade. A real turn starts from the opacity
// shown now, such as 0.875 halfway through opening.
void Presence::turn(bool enter, gui::Instant now) {
    if (enter == entering)
        return;
    float current = start ? opacity_at(*this, progress(*start, now, entering)) : (entering ? 1.f : 0.f);
    *this = Presence{now, current, enter};
}

}
