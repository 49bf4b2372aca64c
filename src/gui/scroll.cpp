/*
 * Moves a box's shared scroll offset and measures which part of the box is seen. The moves go
 * through set_offset, which clamps to the maximum currently stored in the state.
 */
#include "gui/scroll.h"

#include <algorithm>

namespace gui {

void ScrollHandle::set_offset(Point offset) {
    auto& s = *m_state;
    s.offset = {std::clamp(offset.x, -s.max.x, 0.f), std::clamp(offset.y, -s.max.y, 0.f)};
}

void ScrollHandle::scroll_to_end() {
    set_offset({m_state->offset.x, -m_state->max.y});
    m_state->end_asked = true;
}

void ScrollHandle::scroll_to_child(std::size_t index) {
    auto& s = *m_state;
    if (index >= s.children.size())
        return;
    // Children bounds are where they are drawn now, so compare in box coordinates.
    auto child = s.children[index];
    float top = child.top() - s.bounds.top(), bottom = child.bottom() - s.bounds.top();
    float y = s.offset.y;
    // A child starting 30 px above the box raises the offset by 30. The top is tested first, so it
    // wins when both edges stick out.
    if (top < 0)
        y -= top;
    else if (bottom > s.bounds.size.height)
        y -= bottom - s.bounds.size.height;
    set_offset({s.offset.x, y});
}

bool ScrollHandle::scroll_by(Point delta) {
    auto before = m_state->offset;
    set_offset(before + delta);
    // Compared after clamping, so a push against the end reports false.
    return !(m_state->offset == before);
}

float overflow(float content, float size) {
    float const over = content - size;
    return over >= 1.f / 16 ? over : 0.f;
}

std::pair<float, float> seen_part(std::optional<ScrollHandle> const& scroll, Size viewport) {
    if (!scroll || scroll->bounds().size.height <= 0)
        return {0.f, viewport.height};
    auto const b = scroll->bounds();
    float const top = std::max(b.top(), 0.f), bottom = std::min(b.bottom(), viewport.height);
    // A box from -20 to 80 in a 50 px viewport gives 20 and 50.
    return {top - b.top(), std::max(0.f, bottom - top)};
}

}
