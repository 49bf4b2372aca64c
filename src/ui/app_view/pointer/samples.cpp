/*
 * Turns a trail of timed positions into a velocity; samples must be added in time order, since the
 * two ends of the trail stand for oldest and newest.
 */
#include "ui/app_view/pointer/samples.h"

namespace zorv_ui::app_view::pointer {

void keep_sample(Samples& samples, gui::Instant now, gui::Point at) {
    samples.emplace_back(now, at);
    // Two samples always stay, however old, so speed_of has a pair after a pause.
    while (samples.size() >= 3 && (now - samples.front().first).in_seconds() > sample_window)
        samples.pop_front();
}

gui::Point speed_of(Samples const& samples) {
    if (samples.size() < 2)
        return {0, 0};
    auto const& [t0, p0] = samples.front();
    auto const& [t1, p1] = samples.back();
    double const dt = (t1 - t0).in_seconds();
    if (dt <= 0)
        return {0, 0};
    return {static_cast<float>((p1.x - p0.x) / dt), static_cast<float>((p1.y - p0.y) / dt)};
}

}
