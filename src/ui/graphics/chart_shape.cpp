/*
 * Builds chart shapes, blends two of them and times the blend. Motion::show compares the wanted
 * shape with the one it holds, through has_data and same, and picks an entry, a glide or no
 * motion. A glide needs the picture it starts from, so an interrupted one is frozen with
 * Shape::between, which blends each series through tween_series. The state between calls sits in
 * Motion; the other functions depend on their arguments alone.
 */
#include "ui/graphics/chart_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv_ui::graphics::chart {

namespace {

double const missing = std::numeric_limits<double>::quiet_NaN();

// Clamped at 0, so a start later than now counts as just begun instead of giving ease a negative
// progress.
double seconds_since(gui::Instant now, gui::Instant then) { return std::max((now - then).in_seconds(), 0.0); }

// The eased progress of a glide that started at `then`.
float glide_progress(gui::Instant now, gui::Instant then) {
    // Half the glide's time, 0.225 s, already gives 1 - 0.5 × 0.5 × 0.5 = 0.875.
    return ease(static_cast<float>(std::min(seconds_since(now, then) / glide_seconds, 1.0)));
}

// The value a missing point of `values` at i takes in a glide.
double stand_in(std::vector<double> const& values, std::size_t i, ChartKind kind) {
    if (kind == ChartKind::Bar)
        return 0;
    // Looks backwards first, so an earlier value wins even over a closer later one: in {5, NaN,
    // NaN, 9} index 2 gives 5. The min covers an i past the end of a shorter series.
    for (std::size_t k = std::min(i, values.size()); k-- > 0;)
        if (std::isfinite(values[k]))
            return values[k];
    for (std::size_t k = i + 1; k < values.size(); ++k)
        if (std::isfinite(values[k]))
            return values[k];
    return 0;
}

}

std::optional<ChartKind> kind_from_name(std::string_view name) {
    if (name == "line")
        return ChartKind::Line;
    if (name == "area")
        return ChartKind::Area;
    if (name == "bar")
        return ChartKind::Bar;
    return std::nullopt;
}

Shape Shape::of(ChartKind kind, std::vector<std::string> labels, std::vector<std::vector<double>> series) {
    Shape s;
    s.kind = kind;
    std::vector<double> all;
    std::size_t longest = 0;
    for (auto const& values : series) {
        all.insert(all.end(), values.begin(), values.end());
        longest = std::max(longest, values.size());
    }
    s.scale = scale::Scale::of(all);
    // Three labels with a series of five values give 5 slots. The labels are counted here, before
    // the move below empties them.
    s.slots = static_cast<float>(std::max(labels.size(), longest));
    s.labels = std::move(labels);
    s.series = std::move(series);
    return s;
}

Shape Shape::between(Shape const& from, Shape const& to, float t) {
    Shape s;
    bool const late = t >= 0.5f;
    s.labels = late ? to.labels : from.labels;
    s.scale.step = late ? to.scale.step : from.scale.step;
    s.scale.lo = from.scale.lo + (to.scale.lo - from.scale.lo) * t;
    s.scale.hi = from.scale.hi + (to.scale.hi - from.scale.hi) * t;
    s.slots = from.slots + (to.slots - from.slots) * t;
    s.kind = to.kind;
    std::vector<double> const none;
    std::size_t const count = std::max(from.series.size(), to.series.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto const& a = i < from.series.size() ? from.series[i] : none;
        auto const& b = i < to.series.size() ? to.series[i] : none;
        // At the end b is taken as it is: its gaps return, and a series that the target lacks
        // becomes empty.
        s.series.push_back(t >= 1 ? b : tween_series(a, b, t, to.kind));
    }
    return s;
}

std::vector<double> tween_series(std::vector<double> const& a, std::vector<double> const& b, float t, ChartKind kind) {
    std::vector<double> out;
    std::size_t const n = std::max(a.size(), b.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        bool const has_x = i < a.size() && std::isfinite(a[i]);
        bool const has_y = i < b.size() && std::isfinite(b[i]);
        if (!has_x && !has_y) {
            out.push_back(missing);
            continue;
        }
        // With a = {4}, b = {4, 10} and t = 0.5, the second point is 7 for a line (from 4) and 5
        // for a bar (from 0).
        double const x = has_x ? a[i] : stand_in(a, i, kind);
        double const y = has_y ? b[i] : stand_in(b, i, kind);
        out.push_back(x + (y - x) * t);
    }
    return out;
}

bool has_data(Shape const& shape) {
    for (auto const& values : shape.series)
        for (double v : values)
            if (std::isfinite(v))
                return true;
    return false;
}

bool same(Shape const& a, Shape const& b) {
    if (a.kind != b.kind || a.labels != b.labels || a.series.size() != b.series.size())
        return false;
    for (std::size_t i = 0; i < a.series.size(); ++i) {
        auto const& x = a.series[i];
        auto const& y = b.series[i];
        if (x.size() != y.size())
            return false;
        for (std::size_t k = 0; k < x.size(); ++k) {
            bool const gap_x = !std::isfinite(x[k]), gap_y = !std::isfinite(y[k]);
            // NaN is unequal to itself, so gaps are compared as flags; otherwise a series with a
            // gap would restart the glide on every call.
            if (gap_x != gap_y || (!gap_x && x[k] != y[k]))
                return false;
        }
    }
    return true;
}

Moment Motion::show(Shape const& target, gui::Instant now, bool animate) {
    if (animate) {
        // An entry needs data to show; a target without any goes to the branch below and glides
        // out.
        if (has_data(target) && (!has_data(current) || current.kind != target.kind)) {
            appeared = now;
            from.reset();
            current = target;
        } else if (!same(target, current)) {
            if (from) {
                // Freezes the picture now on screen as the new start, so the chart does not jump.
                // This must read started and current before they are overwritten below.
                from = Shape::between(*from, current, glide_progress(now, started));
            } else {
                from = current;
            }
            started = now;
            current = target;
        }
    } else {
        appeared.reset();
        from.reset();
        current = target;
    }
    // Clearing the finished phases is what lets Moment::running turn false.
    if (appeared && seconds_since(now, *appeared) >= entry_seconds)
        appeared.reset();
    if (from && seconds_since(now, started) >= glide_seconds)
        from.reset();
    Moment m;
    m.from = from;
    m.t = glide_progress(now, started);
    if (appeared)
        m.appeared = gui::Duration{std::max<std::int64_t>((now - *appeared).nanos, 0)};
    return m;
}

}
