// motion: the kit's small retargetable tween. A value glides toward its target over a
// fixed duration with ease-out (1 - (1 - t)^3), and restarts from wherever it is when the
// target changes mid-way. It is kept as state between frames and asked once per frame;
// nothing runs on a timer: the owner asks for another frame while a tween runs.
//
// A value type T moves when between(from, to, t) is defined for it (numbers and Filled
// here; other owners add theirs) and targets compare exactly with ==.
#pragma once

#include "gui/clock.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace zorv_ui::kit {

// The filled span of a slider's track: start and end.
struct Filled {
    float start = 0;
    float end = 0;
    bool operator==(Filled const&) const = default;
};

inline float between(float from, float to, float t) { return from + (to - from) * t; }
inline Filled between(Filled from, Filled to, float t) { return {between(from.start, to.start, t), between(from.end, to.end, t)}; }

// What one frame draws: while a tween runs, its from value and the eased progress.
template<class T>
struct Moment {
    std::optional<std::pair<T, float>> tween;
};

// The eased fraction of a tween `elapsed` into `duration` (1 for a zero duration).
inline float eased(gui::Duration elapsed, gui::Duration duration) {
    if (duration.nanos <= 0)
        return 1;
    double t = std::clamp(static_cast<double>(std::max<std::int64_t>(elapsed.nanos, 0)) / static_cast<double>(duration.nanos), 0.0, 1.0);
    double rest = 1 - t;
    return static_cast<float>(1 - rest * rest * rest);
}

template<class T>
class Motion {
public:
    Motion(T first, gui::Duration duration) : m_target(std::move(first)), m_from(m_target), m_duration(duration) {}

    T const& target() const { return m_target; }

    Moment<T> show(T target, gui::Instant now, bool animate) {
        if (!animate) {
            m_start.reset();
            m_target = std::move(target);
        } else if (!(target == m_target)) {
            T current = m_start ? between(m_from, m_target, eased(now - *m_start, m_duration)) : m_target;
            m_from = std::move(current);
            m_target = std::move(target);
            m_start = now;
        }
        if (m_start && now - *m_start >= m_duration)
            m_start.reset();
        if (!m_start)
            return {};
        return {std::pair<T, float>{m_from, eased(now - *m_start, m_duration)}};
    }

    // The value to draw this frame for a moment it gave.
    T value(Moment<T> const& moment) const {
        return moment.tween ? between(moment.tween->first, m_target, moment.tween->second) : m_target;
    }

private:
    T m_target;
    T m_from;
    std::optional<gui::Instant> m_start;
    gui::Duration m_duration;
};

}
