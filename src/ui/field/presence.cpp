/*
 * Derives a panel's opacity and slide from the time since its last switch, so nothing has to be
 * advanced between frames. Without a start time the state is settled, fully shown or gone.
 */
#include "ui/field/presence.h"

#include <algorithm>

namespace zorv_ui::field {
namespace {

constexpr double enter_seconds = 0.14;
constexpr double leave_seconds = 0.10;
constexpr float slide_px = 6;

float ease_out_cubic(float u) { return 1 - (1 - u) * (1 - u) * (1 - u); }

}

float Presence::opacity_at(gui::Instant now) const {
    if (!start)
        return entering ? 1.f : 0.f;
    float target = entering ? 1.f : 0.f;
    double d = entering ? enter_seconds : leave_seconds;
    auto u = static_cast<float>(std::min(1.0, (now - *start).in_seconds() / d));
    return start_opacity + (target - start_opacity) * ease_out_cubic(u);
}

void Presence::switch_to(bool enter, gui::Instant now) {
    // Asking again for the current direction must not restart a running fade.
    if (enter == entering)
        return;
    // Read before the fields below change, since opacity_at depends on all of them. Leaving for
    // 0.05 s from full opacity gives u 0.5, eased 0.875, so entering again starts at 0.125.
    float current = opacity_at(now);
    entering = enter;
    start = now;
    start_opacity = current;
}

PresenceLook Presence::look(gui::Instant now, bool slide_allowed) const {
    if (!start)
        return entering ? PresenceLook{} : PresenceLook{0, 0, false, PresenceLook::State::Gone};
    double d = entering ? enter_seconds : leave_seconds;
    auto u = static_cast<float>(std::clamp((now - *start).in_seconds() / d, 0.0, 1.0));
    PresenceLook out;
    out.opacity = opacity_at(now);
    float remaining = 1 - u;
    out.slide = !slide_allowed ? 0 : entering ? slide_px * remaining * remaining * remaining : slide_px * u;
    out.moving = u < 1;
    out.state = entering ? PresenceLook::State::Shown : u < 1 ? PresenceLook::State::Leaving : PresenceLook::State::Gone;
    return out;
}

}
