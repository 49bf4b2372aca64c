// pages: the way back through an app's pages and the motion of changing pages.
//
// WayBack is the trail the page header draws: a back button, and above the title a row
// of crumbs naming the pages behind. PageMotion is the slide of a new page (in from 24 px
// to the side, fading in) and the return of a page let go after a swipe; Swipe follows a
// two-finger horizontal scroll over the page and decides whether it turns the page.
//
// PageMotion's phases, and what moves between them (the app view drives it):
//   Rest       --page shown changes-->        SlidingIn (offset +24 ahead, -24 behind)
//   Rest       --SwipeStep Track-->           Tracking (the offset given)
//   Tracking   --SwipeStep Go or Settle-->    Settling (from the current offset)
//   SlidingIn, Settling --shown offset 0 and opacity 1--> Rest (shift() does this)
#pragma once

#include "ui/kit/style.h"

#include "gui/clock.h"
#include "gui/element.h"
#include "gui/input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_ui::kit {

// Steps the page history: negative goes back that many pages, positive forward.
using StepHandler = std::shared_ptr<std::function<void(std::int64_t step, gui::Window&, gui::App&)> const>;

struct WayBack {
    std::vector<std::string> labels;  // one per page of the trail; pages after `depth` lie ahead
    std::size_t depth = 0;            // the current page

    // "Back to <label of the page behind>", or "Back" on a page without one.
    std::string back_label() const;
    // An icon button stepping back one page; none on the first page.
    std::optional<gui::Div> back_button(std::string const& id, StepHandler const& handler, gui::Window& window,
                                        gui::App& app) const;
    // The crumbs of the pages behind; none unless two or more lie behind.
    std::optional<gui::Div> crumbs(StepHandler const& handler, Theme const& theme) const;
};

struct PageMotion {
    enum class Phase : std::uint8_t { Rest, Tracking, SlidingIn, Settling } phase = Phase::Rest;
    float offset = 0;  // px
    gui::Instant start;

    // The offset (px) and opacity to draw this frame; animate is false with reduce motion.
    std::pair<float, float> shift(gui::Instant now, bool animate);
};

namespace swipe {
struct Nothing {
    bool operator==(Nothing const&) const = default;
};
struct Track {
    float offset = 0;
    bool operator==(Track const&) const = default;
};
struct Go {
    std::int64_t step = 0;  // -1 back, +1 forward
    bool operator==(Go const&) const = default;
};
struct Settle {
    bool operator==(Settle const&) const = default;
};
}
using SwipeStep = std::variant<swipe::Nothing, swipe::Track, swipe::Go, swipe::Settle>;

struct Swipe {
    enum class Decision : std::uint8_t { None, Undecided, Vertical, Horizontal } decision = Decision::None;
    float dx = 0, dy = 0;

    // One event of a two-finger scroll over a page `width` px wide (at least 1).
    SwipeStep track(gui::TouchPhase phase, float event_dx, float event_dy, WayBack const& way_back, float width);
};

}
