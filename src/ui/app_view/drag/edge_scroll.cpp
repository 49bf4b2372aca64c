/*
 * Moves one view's scroll box by a time-based step while a carry is under way. The smallest box
 * containing the pointer is picked, speed_at gives a signed speed for each axis, and the time
 * since the view's previous call turns it into pixels.
 */
#include "ui/app_view/drag/edge_scroll.h"

#include <algorithm>

namespace zorv_ui::app_view::drag {

namespace {

// Negative near the start edge (towards the start), positive near the end edge.
float speed_at(float pointer, float start, float end) {
    // 12 px from the start edge gives -(1 - 12 / 48) * 900 = -675 px per second. The start edge is
    // tested first, so it wins where both bands overlap.
    float const from_start = pointer - start;
    if (from_start < edge_band)
        return -(1 - from_start / edge_band) * edge_speed;
    float const from_end = end - pointer;
    if (from_end < edge_band)
        return (1 - from_end / edge_band) * edge_speed;
    return 0;
}

}

bool scroll_near_edges(Board& board, ViewId view, std::vector<gui::ScrollHandle> const& boxes, gui::Instant now) {
    if (!board.carry || board.carry->state != State::Carrying) {
        // Without this, the next carry's first step would span the pause instead of 1/60 s.
        board.edge_scrolled.erase(view);
        return false;
    }
    auto const pointer = board.carry->pointer;
    auto const last = board.edge_scrolled.find(view);
    double const step = last == board.edge_scrolled.end() ? 1.0 / 60 : std::min((now - last->second).in_seconds(), longest_step);
    board.edge_scrolled.insert_or_assign(view, now);
    gui::ScrollHandle const* inner = nullptr;
    for (auto const& box : boxes) {
        auto const b = box.bounds();
        if (!b.contains(pointer))
            continue;
        if (!inner || b.size.width * b.size.height < inner->bounds().size.width * inner->bounds().size.height)
            inner = &box;
    }
    if (!inner)
        return false;
    auto const b = inner->bounds();
    auto const max = inner->max_offset();
    auto offset = inner->offset();
    auto const before = offset;
    // Offsets run from 0 at the start to -max at the end, hence the subtraction.
    if (max.x > 0)
        offset.x = std::clamp(static_cast<float>(offset.x - step * speed_at(pointer.x, b.left(), b.right())), -max.x, 0.f);
    if (max.y > 0)
        offset.y = std::clamp(static_cast<float>(offset.y - step * speed_at(pointer.y, b.top(), b.bottom())), -max.y, 0.f);
    if (offset == before)
        return false;
    gui::ScrollHandle(*inner).set_offset(offset);
    return true;
}

}
