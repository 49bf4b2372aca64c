// drag: the state of a drag that reorders spaces or apps, kept by the Shell while it is
// under way, and the pure rule of where a dropped item lands.
#pragma once

#include "gui/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::shell::reorder {

// The strip an item or a drop area belongs to; a drag meets only its own place.
enum class Place : std::uint8_t { Rail, AppList, Dock, HomeCards };

// A drag past this distance (strictly, in px) from its start has moved.
inline constexpr float latch_distance = 4;

struct Gap {
    std::string target;
    bool after = false;
    bool operator==(Gap const&) const = default;
};

struct Drag {
    std::string id;
    Place place = Place::Rail;
    std::optional<Gap> gap;
    gui::Point start;
    bool moved = false;
    bool operator==(Drag const&) const = default;
};

// The payload of the framework's drag.
struct Dragged {
    std::string id;
    Place place = Place::Rail;
};

bool beyond_latch(gui::Point start, gui::Point now);

// The order with every occurrence of `dragged` taken out and put before (or after) the
// first occurrence of `target`; unchanged when the target is missing or is the dragged id.
std::vector<std::string> moved(std::vector<std::string> const& order, std::string_view dragged, std::string_view target,
                               bool after);

}
