// cursors: other members' pointers on a canvas. Each glides for 0.2 s from where it is
// shown to its newest place, restarting from the shown point when a newer place comes
// mid-glide; a member's first pointer, and every pointer under reduced motion, shows at
// its place at once.
#pragma once

#include "ui/graphics/canvas_geometry.h"

#include "gui/clock.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zorv_ui::graphics::cursors {

using geometry::CanvasPoint;

struct Cursor {
    std::string member;
    std::string name;
    std::string color;  // an app colour name
    float x = 0, y = 0;
    bool operator==(Cursor const&) const = default;
};

struct Glide {
    CanvasPoint from, to;
    gui::Instant start;
};

using Glides = std::map<std::string, Glide>;

struct Placed {
    std::vector<std::pair<Cursor, CanvasPoint>> shown;
    bool moving = false;
};

Placed placed(Glides& glides, std::vector<Cursor> const& cursors, gui::Instant now, bool glide);

inline constexpr double glide_seconds = 0.2;

}
