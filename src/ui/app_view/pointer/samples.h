// samples: the pointer's recent positions while something follows it (a dragged box, a
// carried thing), and the speed read from them when it is let go.
#pragma once

#include "gui/clock.h"
#include "gui/geometry.h"

#include <deque>
#include <utility>

namespace zorv_ui::app_view::pointer {

using Samples = std::deque<std::pair<gui::Instant, gui::Point>>;

inline constexpr double sample_window = 0.08;  // s of samples the release speed is read from

// Appends the position; then drops the oldest while three or more are kept and the
// oldest is older than the window.
void keep_sample(Samples& samples, gui::Instant now, gui::Point at);
// (newest − oldest position) / their time apart, px per second; zero without two samples
// or without time between them.
gui::Point speed_of(Samples const& samples);

}
