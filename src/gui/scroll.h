// scroll: the state of one scrolled box, shared between the box and its owner.
//
// Offsets are 0 at the start and negative toward the end, down to -max. The box writes
// its bounds, its children's bounds and the maximum at every prepaint, and clamps the
// offset there; setting the offset is always clamped, so a very large negative value
// means "the end" as the box was last laid out. Asked for its end, the box also moves to
// the end of what it holds when it is next laid out, however much that grew meanwhile,
// while the frame in between is built at a real offset.
#pragma once

#include "gui/geometry.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gui {

struct ScrollState {
    Point offset;
    Point max;  // how far the content reaches past the box, per axis (>= 0)
    Bounds bounds;
    std::vector<Bounds> children;
    // Room kept free beside an element brought into view (at most half the room left).
    float reveal_margin = 0;
    bool end_asked = false;  // the box goes to its end when next laid out
    bool held_at_end = false;  // it went there at this frame's layout: rows measured above keep it there
};

class ScrollHandle {
public:
    ScrollHandle() : m_state(std::make_shared<ScrollState>()) {}

    Point offset() const { return m_state->offset; }
    Point max_offset() const { return m_state->max; }
    Bounds bounds() const { return m_state->bounds; }
    std::vector<Bounds> const& children_bounds() const { return m_state->children; }
    void set_offset(Point offset);
    void scroll_to_top() { set_offset({m_state->offset.x, 0}); }
    void scroll_to_end();
    // Moves no more than needed so the n-th child is inside the box.
    void scroll_to_child(std::size_t index);
    // Moves by a wheel delta; false when the box cannot move that way (the wheel passes on).
    bool scroll_by(Point delta);

    ScrollState& state() { return *m_state; }
    bool operator==(ScrollHandle const& o) const { return m_state == o.m_state; }

private:
    std::shared_ptr<ScrollState> m_state;
};

// How far content of `content` px reaches past a box of `size` px on one axis (>= 0).
// Less than a sixteenth of a pixel is no reach at all: it is what adding float sizes
// leaves over when the content fits exactly, and it would move nothing a screen shows.
// Every box that decides whether it scrolls asks this.
float overflow(float content, float size);

// The part of the box `scroll` moves that lies inside a window of `viewport`: px from the
// box's top down to it, and its height. Without a box (or before it was laid out) the
// window's own height from its top.
std::pair<float, float> seen_part(std::optional<ScrollHandle> const& scroll, Size viewport);

}
