// chart_shape: the drawn geometry of a chart (labels, series values, scale, slots, kind),
// its interpolation for glides, and the motion state that a chart keeps between frames
// to play its entry and glide from old data to new.
#pragma once

#include "ui/graphics/chart_scale.h"

#include "gui/clock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::graphics::chart {

enum class ChartKind { Line = 0, Area = 1, Bar = 2 };

// "line", "area" or "bar"; any other name gives none.
std::optional<ChartKind> kind_from_name(std::string_view name);

struct Shape {
    std::vector<std::string> labels;
    std::vector<std::vector<double>> series;  // missing points as NaN
    scale::Scale scale;
    float slots = 0;  // category positions
    ChartKind kind = ChartKind::Line;

    static Shape of(ChartKind kind, std::vector<std::string> labels, std::vector<std::vector<double>> series);
    // Part way from one shape to another: values, scale bounds and slots move with t; the
    // labels and step switch at half way.
    static Shape between(Shape const& from, Shape const& to, float t);
};

// Same kind, labels and series, values equal or both missing.
bool same(Shape const& a, Shape const& b);
bool has_data(Shape const& shape);

// Values part way from a to b. A point missing on one side starts (or ends) at 0 for bars,
// at its nearest neighbour's value for lines and areas.
std::vector<double> tween_series(std::vector<double> const& a, std::vector<double> const& b, float t, ChartKind kind);

inline constexpr double entry_seconds = 0.6;
inline constexpr double glide_seconds = 0.45;

// Ease-out cubic.
inline float ease(float x) { return 1 - (1 - x) * (1 - x) * (1 - x); }

struct Moment {
    std::optional<Shape> from;
    float t = 1;
    std::optional<gui::Duration> appeared;
    bool running() const { return from || appeared; }
};

struct Motion {
    Shape current;
    std::optional<Shape> from;
    gui::Instant started;
    std::optional<gui::Instant> appeared;

    explicit Motion(ChartKind kind) : current(Shape::of(kind, {}, {})) {}
    Moment show(Shape const& target, gui::Instant now, bool animate);
};

}
