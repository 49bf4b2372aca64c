// follow: follow mode of a Scroll, for a chat, a log or a feed. The view opens at its
// end and, while the person is at the end, children that arrive or grow keep the newest
// in view; once the person scrolls away the view stays where they are, and children
// added before what they read (older messages) do not move it either: the first visible
// keyed child keeps its place.
//
// The app is told when following stops and starts again (the follow handler), keeps the
// flag and passes it back each frame (ask). A value passed back is an echo and changes
// nothing; a value the app sets on its own is an instruction: true glides back to the
// end over 0.24 s with ease-out (or jumps there under reduced motion).
//
// Per frame: the Scroll calls ask(), then anchor() with its children's keys (empty unless
// every child is keyed); the anchor child is marked with measure(); scrolling() wraps the
// scroll box in followed(), whose prepaint moves the offset before the box lays its
// children out at it, and records the offsets the box ended with after it.
#pragma once

#include "gui/clock.h"
#include "gui/element.h"
#include "gui/scroll.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zorv_ui::kit {

using FollowHandler = std::shared_ptr<std::function<void(bool following, gui::Window&, gui::App&)> const>;

namespace follow {

inline constexpr std::size_t max_echoes = 64;
inline constexpr float glide_seconds = 0.24f;

struct Follow {
    std::deque<bool> echoes;  // reported to the app, not yet passed back
    std::vector<std::uint64_t> last_keys;
    std::optional<std::pair<gui::Instant, float>> glide;  // start and the offset it started from
    bool measured = false;
    float last_offset = 0;  // on the axis, after last frame's prepaint (<= 0)
    float last_max = 0;
    bool sticks = false;
    bool glide_asked = false;
    std::optional<bool> last_wanted;
};

}

// The child to keep in place: its key, where it started in the viewport last frame
// (px from the viewport's start) and the mark it is laid out under this frame.
struct AnchorCell {
    gui::LayoutMark mark;
    std::uint64_t key = 0;
    float position = 0;
};
using Anchor = std::shared_ptr<AnchorCell>;  // null: no anchor

class Following {
public:
    Following() : m_follow(std::make_shared<follow::Follow>()) {}
    // The flag the app passed this frame.
    void ask(bool wanted);
    // The first child not wholly scrolled out last frame, unless the view sticks to its
    // end or some child was unkeyed.
    Anchor anchor(gui::ScrollHandle const& handle, bool horizontal, std::vector<std::uint64_t> const& keys);
    follow::Follow& state() { return *m_follow; }
    std::shared_ptr<follow::Follow> const& shared() const { return m_follow; }

private:
    std::shared_ptr<follow::Follow> m_follow;
};

// The child marked so the anchor finds it after layout.
gui::Element measure(Anchor const& anchor, gui::Element child);

struct Follows {
    Following following;
    Anchor anchor;
    FollowHandler handler;
};

// The scroll box wrapped by the element that moves its offset at prepaint.
gui::Div followed(gui::Div scroll_box, gui::ScrollHandle handle, Follows follows, bool horizontal);

}
