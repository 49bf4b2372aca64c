// click_counter: click counts from raw presses. GTK 4 reports presses one by one, so the
// host counts repeats itself: a press of the same button within the double-click time
// and distance of the previous one adds one to the count.
#pragma once

#include "gui/clock.h"
#include "gui/geometry.h"
#include "gui/input.h"

#include <cmath>

namespace gui::gtk {

class ClickCounter {
public:
    ClickCounter(Duration interval, float distance) : m_interval(interval), m_distance(distance) {}
    int press(MouseButton button, Point at, Instant when) {
        bool repeat = m_count > 0 && button == m_button && when - m_last <= m_interval &&
                      std::abs(at.x - m_at.x) <= m_distance && std::abs(at.y - m_at.y) <= m_distance;
        m_count = repeat ? m_count + 1 : 1;
        m_button = button;
        m_at = at;
        m_last = when;
        return m_count;
    }
    int count() const { return m_count; }

private:
    Duration m_interval;
    float m_distance;
    int m_count = 0;
    MouseButton m_button = MouseButton::Left;
    Point m_at;
    Instant m_last;
};

}
