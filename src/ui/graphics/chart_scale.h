// chart_scale: the value axis of a chart. A round scale chosen from the data with at most
// four intervals of 1, 2, 2.5 or 5 times a power of ten, its tick values, short tick labels
// with a unit letter (2.5k, 1M), and the thinning of category labels so none crowd.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace zorv_ui::graphics::chart::scale {

struct Scale {
    double lo = 0, hi = 1, step = 0.25;

    // The scale for every value of every series; values that are not finite are ignored and
    // 0 is always included. No data or all zeros give the fallback 0..1 by 0.25.
    static Scale of(std::span<double const> values);
    static std::vector<double> ticks(Scale const& scale);

    bool operator==(Scale const&) const = default;
};

std::string tick_label(double value, double step);

struct Span {
    float start = 0, end = 0;
};

// Which labels to show, ascending: the first always, the last whenever it fits, the rest at
// the smallest stride that keeps `gap` between neighbours.
std::vector<std::size_t> shown_labels(std::span<Span const> spans, float gap);

}
