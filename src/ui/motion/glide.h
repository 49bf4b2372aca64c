// glide: an animated point (layout moves, carried items), continuous when retargeted.
#pragma once

#include "ui/motion/props.h"

#include <array>
#include <optional>

namespace zorv_ui::motion {

using Point2 = std::array<float, 2>;

struct Glide {
    std::optional<Track> track;
    Point2 at{0, 0};
    Point2 velocity{0, 0};  // px per second
    float rest = 0.1f;      // the rest threshold of its springs

    static void aim(Glide& glide, Point2 target, How const& how, gui::Instant now);
    // The point to draw and whether the glide still moves.
    static std::pair<Point2, bool> sample(Glide& glide, gui::Instant now);
};

}
