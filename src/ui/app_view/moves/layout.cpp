/*
 * Makes Boxes glide from where they were drawn to where the layout now puts them, and opens and
 * closes the room of rows. A placement glide holds a difference from the layout and is sent home
 * to zero, while the glides of slide and grow hold the target itself. place records each Box's
 * latest size, and the room methods read those sizes as row heights. open_room, close_room and
 * close_together write the rooms; room samples them and asks for further frames through m_moved.
 */
#include "ui/app_view/moves/motions.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::app_view::moves {

using motion::How;
using motion::Track;

namespace {

Point2 point2(gui::Point p) { return {p.x, p.y}; }
Point2 point2(gui::Size s) { return {s.width, s.height}; }

bool beyond(Point2 a, Point2 b, float by) { return std::abs(a[0] - b[0]) > by || std::abs(a[1] - b[1]) > by; }

// Reduce motion: the glide stands still at no offset instead of aiming.
void jump(Glide& glide) {
    glide.track.reset();
    glide.at = {0, 0};
    glide.velocity = {0, 0};
}

void home(Glide& glide, How const& how, bool jumps, gui::Instant now) {
    if (jumps)
        jump(glide);
    else
        Glide::aim(glide, {0, 0}, how, now);
}

// Adds how far the layout moved something to its glide and sends it home from there.
void moved_by(Glide& glide, Point2 d, How const& how, bool jumps, gui::Instant now) {
    if (!beyond(d, {0, 0}, least_move))
        return;
    // Brings glide.at to its value now, as d is added to what is drawn at this moment. A Box moved
    // from x 100 to 160 while drawn 10 px off gets 10 - 60 = -50 and is still drawn at 110.
    Glide::sample(glide, now);
    glide.at = {glide.at[0] + d[0], glide.at[1] + d[1]};
    home(glide, how, jumps, now);
}

Glide resting(float threshold) {
    Glide glide;
    glide.rest = threshold;
    return glide;
}

}

std::pair<Point2, bool> retarget(Glide& glide, Point2 target, How const& how, bool at_once, gui::Instant now) {
    // The target is compared with the end of a running track, not with the present value, so
    // asking for the same target each frame does not restart the glide.
    Point2 heading = Glide::sample(glide, now).first;
    if (glide.track)
        if (auto end = Track::end(*glide.track); end.size() == 2)
            heading = {end[0], end[1]};
    if (beyond(target, heading, glide.rest)) {
        if (at_once) {
            glide.at = target;
            glide.velocity = {0, 0};
            glide.track.reset();
        } else {
            Glide::aim(glide, target, how, now);
        }
    }
    return Glide::sample(glide, now);
}

Place Motions::place(Placement const& p) {
    auto const now = this->now();
    bool const jumps = m_reduce && !p.layout.essential;
    // Measured from the enclosing tracked Box, a child that merely travels with it keeps its place
    // and starts no glide of its own.
    gui::Point const relative = m_origins.empty() ? p.origin : p.origin - m_origins.back();

    std::optional<gui::Bounds> old;
    if (p.identity)
        if (auto it = m_drawn_last.find(*p.identity); it != m_drawn_last.end())
            old = it->second;

    auto [it, fresh] = m_placed.try_emplace(p.id);
    Placed& placed = it->second;
    if (fresh) {
        placed.offset = resting(place_threshold);
        placed.size = resting(place_threshold);
        if (old) {
            // Last drawn at x 40 and 80 wide, now laid out at x 100 and 120 wide, the Box starts
            // with offset -60 and size -40, which is its old bounds.
            placed.offset.at = point2(old->origin - p.origin);
            placed.size.at = {old->size.width - p.size.width, old->size.height - p.size.height};
            home(placed.offset, p.layout, jumps, now);
            home(placed.size, p.layout, jumps, now);
        }
    }
    if (p.landed) {
        // A landing outranks the tree-change glide below: the slide is dropped and the offset
        // restarts from the drop point.
        m_slides.erase(p.id);
        if (jumps) {
            jump(placed.offset);
        } else {
            placed.offset.at = point2(p.landed->origin - p.origin);
            placed.offset.velocity = point2(p.landed->velocity);
            Glide::aim(placed.offset, {0, 0}, p.layout, now);
        }
    } else if (!fresh && m_tree_changed_before) {
        Point2 const last = placed.last_place;
        moved_by(placed.offset, {last[0] - relative.x, last[1] - relative.y}, p.layout, jumps, now);
        Point2 const size = placed.last_size;
        moved_by(placed.size, {size[0] - p.size.width, size[1] - p.size.height}, p.layout, jumps, now);
    }
    // Stored on every call, after the comparison above, so the next tree change is measured from
    // the latest layout and not from before a scroll.
    placed.last_place = point2(relative);
    placed.last_size = point2(p.size);

    auto const [offset, offset_moves] = Glide::sample(placed.offset, now);
    auto const [grown, size_moves] = Glide::sample(placed.size, now);
    Place out;
    out.offset = {offset[0], offset[1]};
    out.size = {std::max(0.f, p.size.width + grown[0]), std::max(0.f, p.size.height + grown[1])};
    out.size_moving = size_moves;
    out.moving = offset_moves || size_moves;
    return out;
}

bool Motions::may_resize(NodeId id) const {
    auto it = m_placed.find(id);
    return it == m_placed.end() || m_tree_changed_before || it->second.size.track.has_value();
}

std::pair<gui::Point, bool> Motions::slide(NodeId id, gui::Point target, How const& how) {
    auto& glide = m_slides.try_emplace(id, resting(place_threshold)).first->second;
    auto const [at, moves] = retarget(glide, point2(target), how, m_reduce && !how.essential, now());
    return {{at[0], at[1]}, moves};
}

std::pair<gui::Size, bool> Motions::grow(NodeId id, gui::Size target, How const& how) {
    auto& glide = m_grows.try_emplace(id, resting(place_threshold)).first->second;
    auto const [at, moves] = retarget(glide, point2(target), how, m_reduce && !how.essential, now());
    return {{at[0], at[1]}, moves};
}

// Treats the group as one block filled from its first row: rows of 20, 30 and 50 px at fraction
// 0.7 show 70 px, as 20, 30 and 20. A row not in the group counts by its own height alone;
// unplaced members count as 0.
std::optional<float> Motions::opened(NodeId id, Together const& together, float fraction) const {
    auto it = m_placed.find(id);
    if (it == m_placed.end())
        return std::nullopt;
    auto height_of = [&](NodeId n) {
        auto p = m_placed.find(n);
        return p == m_placed.end() ? 0.f : p->second.last_size[1];
    };
    float const own = it->second.last_size[1];
    float total = own, before = 0;
    if (together && std::find(together->begin(), together->end(), id) != together->end()) {
        total = 0;
        bool seen = false;
        for (auto n : *together) {
            seen = seen || n == id;
            float const h = height_of(n);
            total += h;
            if (!seen)
                before += h;
        }
    }
    return std::clamp(fraction * total - before, 0.f, own);
}

RoomShare Motions::room(NodeId id) {
    auto it = m_rooms.find(id);
    if (it == m_rooms.end())
        return {};
    Room& room = it->second;
    auto const [value, moves] = Glide::sample(room.glide, now());
    // An opened room is dropped at rest. A closing one is kept, so a placed row stays at height 0
    // until forget removes it instead of jumping back to full height.
    if (!room.closing && !moves) {
        m_rooms.erase(it);
        return {};
    }
    if (moves)
        m_moved = true;
    float const t = value[0];
    if (auto h = opened(id, room.together, t)) {
        float const own = m_placed.at(id).last_size[1];
        return {RoomShare::Kind::Part, *h, own > 0 ? *h / own : std::clamp(t, 0.f, 1.f)};
    }
    // Without a placement there is no height to divide: a closing row stays whole, an opening one
    // shows nothing yet.
    if (room.closing)
        return {RoomShare::Kind::Whole, 0, 1};
    return {RoomShare::Kind::Part, 0, 0};
}

// Gives the row's own share, not the group's: rows of 20, 30 and 50 px at 0.5 have shares 1, 1 and
// 0.
float Motions::room_fraction(NodeId id, Room& room, gui::Instant now) {
    float const t = Glide::sample(room.glide, now).first[0];
    auto p = m_placed.find(id);
    if (p != m_placed.end() && p->second.last_size[1] > 0)
        return *opened(id, room.together, t) / p->second.last_size[1];
    return std::clamp(t, 0.f, 1.f);
}

void Motions::open_room(NodeId id, Together group, How const& how, gui::Instant now) {
    Room room{how, resting(room_threshold), std::move(group), false};
    Glide::aim(room.glide, {1, 0}, how, now);
    m_rooms.insert_or_assign(id, std::move(room));
}

void Motions::close_room(NodeId id, How const& how, gui::Instant now) {
    // Read before the old room is replaced below, so a row still opening closes from what it shows
    // now.
    float start = 1;
    if (auto it = m_rooms.find(id); it != m_rooms.end())
        start = room_fraction(id, it->second, now);
    Room room{how, resting(room_threshold), std::make_shared<std::vector<NodeId> const>(1, id), true};
    room.glide.at = {start, 0};
    Glide::aim(room.glide, {0, 0}, how, now);
    m_rooms.insert_or_assign(id, std::move(room));
}

void Motions::close_together(std::vector<NodeId> const& run, gui::Instant now) {
    if (run.size() < 2)
        return;
    // Nothing changes unless every row has a room; the at lookups below depend on it.
    for (auto id : run)
        if (!m_rooms.count(id))
            return;
    // Weighting by height keeps the visible total: 20 px fully open and 60 px half open give 50 /
    // 80 = 0.625.
    float heights = 0, open = 0;
    for (auto id : run) {
        auto p = m_placed.find(id);
        float const h = p == m_placed.end() ? 0.f : p->second.last_size[1];
        auto& glide = m_rooms.at(id).glide;
        heights += h;
        open += h * std::clamp(Glide::sample(glide, now).first[0], 0.f, 1.f);
    }
    float const fraction = heights > 0 ? open / heights : 1;
    auto const shared = std::make_shared<std::vector<NodeId> const>(run);
    for (auto id : run) {
        Room& room = m_rooms.at(id);
        room.glide.track.reset();
        room.glide.at = {fraction, 0};
        room.glide.velocity = {0, 0};
        Glide::aim(room.glide, {0, 0}, room.timing, now);
        room.together = shared;
    }
}

}
