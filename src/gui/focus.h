// focus: handles that elements track so keys can be routed to them.
//
// A FocusHandle is a small value (copy it freely; keep it in the component's state or
// under an element id). An element that calls track_focus(handle) becomes the place of
// the handle in the frame: keys go from there outward, and the handle "contains focus"
// while focus is on it or on any element inside it. Handles with a tab stop take part in
// Tab order, which is the order their elements were laid out in the window (deferred
// layers after the main tree), wrapping at the ends.
#pragma once

#include <compare>
#include <cstdint>

namespace gui {

struct FocusId {
    std::uint64_t value = 0;
    auto operator<=>(FocusId const&) const = default;
};

struct FocusHandle {
    FocusId id;
    bool tab_stop = false;
    bool operator==(FocusHandle const& o) const { return id == o.id; }
};

enum class FocusChange { In, Out };

}
