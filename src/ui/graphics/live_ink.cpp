/*
 * Carries a stroke from start through repeated reach calls to finish, which consumes it. Each
 * stretch of path goes through erase_along, which does nothing for a pen. The scale turns window
 * pixels into canvas units, for the spacing of points and for the final tolerance.
 */
#include "ui/graphics/live_ink.h"

#include "ui/graphics/ink.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::graphics::live {

using zorv_core::json::Value;

LiveInk LiveInk::start(Ink ink, std::vector<shapes::Shape> const& shapes, CanvasPoint at) {
    LiveInk live{std::move(ink), {at}, {}, {}};
    erase_along(live, live.points, shapes);
    return live;
}

bool LiveInk::reach(LiveInk& live, std::vector<shapes::Shape> const& shapes, float scale, CanvasPoint at) {
    if (live.points.empty()) {
        live.points.push_back(at);
        return true;
    }
    auto const last = live.points.back();
    // At scale 2 a step is 0.5 canvas units. A rejected move leaves last in place, so slow
    // movement adds up until it is kept.
    float const step = scale > 0 ? 1 / scale : 1;
    if (std::hypot(at.x - last.x, at.y - last.y) < step)
        return false;
    live.points.push_back(at);
    // Tests the whole stretch, so a fast eraser does not skip shapes between two positions.
    CanvasPoint const segment[] = {last, at};
    erase_along(live, segment, shapes);
    return true;
}

void LiveInk::erase_along(LiveInk& live, std::span<CanvasPoint const> path, std::vector<shapes::Shape> const& shapes) {
    if (!live.ink.erase)
        return;
    for (auto& id : shapes::touched_along(shapes, path, live.ink.width / 2))
        if (live.erased_ids.insert(id).second)
            live.erased.push_back(std::move(id));
}

Finished LiveInk::finish(LiveInk live, std::vector<shapes::Shape> const& shapes, float scale) {
    auto points = ink::finished(live.points, scale > 0 ? 0.6f / scale : 0.6f);
    std::vector<Value> erased;
    // Rebuilds the list in the shapes' topmost-first order; ids that are no longer among the
    // shapes drop out.
    for (auto& id : shapes::ids_topmost_first(shapes))
        if (live.erased_ids.contains(id))
            erased.push_back(std::move(id));
    // The record must be built before the next statement moves points and erased away.
    auto record = ink::stroke_record(points, live.ink.color, live.ink.width, live.ink.erase, erased);
    Handed handed{live.ink.erase ? std::vector<CanvasPoint>{} : std::move(points), std::move(erased),
                  shapes::CanvasColor::read(live.ink.color).value_or(shapes::CanvasColor::ink()), live.ink.width};
    return {std::move(record), std::move(handed)};
}

}
