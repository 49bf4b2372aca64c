/*
 * Works out where a floating panel goes and moves it there while the frame is prepainted. The
 * geometry in place is a pure function: it tries the preferred side, compares it with the opposite
 * one, clamps the result and adds the slide. Float::render feeds it the container's bounds, the
 * anchor and the panel's laid-out size, through a shared cell written by the holder and read when
 * the panel is placed.
 */
#include "ui/kit/overlay/float.h"

#include "ui/kit/style.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::kit::overlay {

namespace {

bool vertical(Side s) { return s == Side::Top || s == Side::Bottom; }

Side opposite(Side s) {
    switch (s) {
    case Side::Top: return Side::Bottom;
    case Side::Bottom: return Side::Top;
    case Side::Left: return Side::Right;
    case Side::Right: return Side::Left;
    }
    return s;
}

// Centring may put the panel's start before the anchor's: a 100 px panel on a 40 px anchor begins
// 30 px to its left. Correcting that is left to the clamp.
gui::Point position(Side side, gui::Bounds a, gui::Size p, Options const& o) {
    float s = o.gap;
    switch (side) {
    case Side::Top: return {o.centered ? a.left() + (a.size.width - p.width) / 2 : a.left(), a.top() - s - p.height};
    case Side::Bottom: return {o.centered ? a.left() + (a.size.width - p.width) / 2 : a.left(), a.bottom() + s};
    case Side::Left: return {a.left() - s - p.width, o.centered ? a.top() + (a.size.height - p.height) / 2 : a.top()};
    case Side::Right: return {a.right() + s, o.centered ? a.top() + (a.size.height - p.height) / 2 : a.top()};
    }
    return a.origin;
}

// Measures just the axis the side lies on, adding what sticks out at both ends. Overflow across it
// cannot be cured by flipping, so it does not count here.
float overflow(Side side, gui::Point at, gui::Size p, gui::Bounds room) {
    if (vertical(side))
        return std::max(0.f, room.top() - at.y) + std::max(0.f, at.y + p.height - room.bottom());
    return std::max(0.f, room.left() - at.x) + std::max(0.f, at.x + p.width - room.right());
}

float clamp_into(float v, float start, float room, float size) {
    // A panel at least as large as the room is pinned to the start, keeping its top or left edge
    // in view. Otherwise, with start 8, room 384 and size 100, a value of 350 becomes 292.
    if (size >= room)
        return start;
    return std::min(std::max(v, start), start + room - size);
}

}

Placement place(gui::Bounds container, gui::Bounds anchor, gui::Size panel, Options const& o) {
    gui::Bounds room{{container.left() + 8, container.top() + 8},
                     {std::max(0.f, container.size.width - 16), std::max(0.f, container.size.height - 16)}};
    // The offset shifts the anchor first, so the flip test and the clamp both take it into
    // account.
    anchor.origin = {anchor.origin.x + o.offset.x, anchor.origin.y + o.offset.y};
    Side side = o.side;
    auto at = position(side, anchor, panel, o);
    if (float over = overflow(side, at, panel, room); over > 0) {
        auto other = position(opposite(side), anchor, panel, o);
        // In a container 400 px high the room runs from 8 to 392. A 100 px panel below an anchor
        // spanning 300 to 330 would start at 334 and overflow by 42; above, it starts at 196 and
        // fits, so it flips. A tie keeps the preferred side.
        if (overflow(opposite(side), other, panel, room) < over) {
            side = opposite(side);
            at = other;
        }
    }
    at.x = clamp_into(at.x, room.left(), room.size.width, panel.width);
    at.y = clamp_into(at.y, room.top(), room.size.height, panel.height);
    // The slide comes after the clamp, so the movement shows in full even for a panel held at the
    // edge, and it follows the side finally chosen.
    switch (side) {
    case Side::Top: at.y += o.slide; break;
    case Side::Bottom: at.y -= o.slide; break;
    case Side::Left: at.x += o.slide; break;
    case Side::Right: at.x -= o.slide; break;
    }
    return {at, side};
}

gui::Div Float::render(gui::Window&) && {
    // The holder covers the container; its bounds are the room, known at its prepaint,
    // which runs before the panel's. The panel is laid out at its natural size at the
    // holder's top-left and moved to its place when it is prepainted, so it follows an
    // anchor measured earlier in the same frame.
    auto room = std::make_shared<gui::Bounds>();
    auto holder = gui::div().id(id + "-room").absolute().inset(gui::Edges<gui::Length>::all(gui::px(0)))
                      .on_prepaint([room](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
                          *room = b;
                          return {};
                      });
    auto panel = gui::div().id(id).absolute().left(gui::px(0)).top(gui::px(0)).child(std::move(child));
    panel = std::move(panel).on_place([room, target = target, options = options](gui::Bounds b, gui::Window&, gui::App&) {
        // A cell that is null or not yet filled leaves this default anchor in use.
        gui::Bounds anchor;
        if (auto point = std::get_if<gui::Point>(&target))
            anchor.origin = *point;
        else if (auto const& cell = std::get<std::shared_ptr<std::optional<gui::Bounds>>>(target); cell && *cell)
            anchor = **cell;
        auto at = place(*room, anchor, b.size, options);
        // The result is a shift from the laid-out position, not a window position, and it is the
        // shift that is rounded: from 10 to 33.6 is 23.6, so the panel moves 24.
        return gui::Point{round_half_away(at.origin.x - b.left()), round_half_away(at.origin.y - b.top())};
    });
    return std::move(holder).child(std::move(panel));
}

// To anchor a Float to this element, pass the same cell as its target and have the element
// prepainted before the panel is placed.
gui::Div measure_into(gui::Div element, std::shared_ptr<std::optional<gui::Bounds>> cell) {
    return std::move(element).on_prepaint([cell](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
        *cell = b;
        return {};
    });
}

}
