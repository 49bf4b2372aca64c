/*
 * Turns raw numbers into a readable axis. Scale::of picks round bounds and a step, ticks lists the
 * multiples of that step, and tick_label uses the same step to decide how many decimals a label
 * needs. shown_labels is independent of the scale: it thins any row of spans given from left to
 * right.
 */
#include "ui/graphics/chart_scale.h"

#include "ui/graphics/numbers.h"

#include <charconv>
#include <cmath>

namespace zorv_ui::graphics::chart::scale {

Scale Scale::of(std::span<double const> values) {
    double lo = 0, hi = 0;
    for (double v : values)
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    Scale const fallback;
    double const range = hi - lo;
    if (!std::isfinite(range) || range <= 0)
        return fallback;
    // A quarter of the range is the smallest step that could do with four intervals, so the search
    // starts at its power of ten. For values 0 to 87 that is 21.75, so e is 1: steps 10 and 20
    // need nine and five intervals, 25 needs four, and the scale is 0 to 100.
    int const e = saturating_cast<int>(std::floor(std::log10(range * 0.25)));
    for (int k = e; k <= e + 2; ++k)
        for (double m : {1.0, 2.0, 2.5, 5.0}) {
            double const step = std::pow(10.0, k) * m;
            // The small slack keeps a maximum that divides to just over a whole number from
            // gaining an empty interval.
            double const top = std::ceil(hi / step - 1e-9);
            double const bottom = std::floor(lo / step + 1e-9);
            if (top - bottom > 4)
                continue;
            Scale s{bottom * step, top * step, step};
            if (!std::isfinite(s.lo) || !std::isfinite(s.hi) || s.hi <= s.lo)
                return fallback;
            return s;
        }
    return fallback;
}

std::vector<double> Scale::ticks(Scale const& s) {
    std::vector<double> out;
    // Written as a negation so that a NaN step is turned away too.
    if (!(s.step > 0))
        return out;
    // Ticks are whole multiples of the step, so rounding errors do not add up from one to the next
    // and zero is exact.
    auto const first = saturating_cast<long long>(round_half_away(s.lo / s.step));
    auto const last = saturating_cast<long long>(round_half_away(s.hi / s.step));
    // A scale has at most four intervals; a hand-made one is held to a sane count.
    for (long long i = first; i <= last && out.size() < 64; ++i)
        out.push_back(s.step * static_cast<double>(i));
    return out;
}

std::string tick_label(double v, double step) {
    if (v == 0 || std::abs(v) < step * 0.000001 || !std::isfinite(v))
        return "0";
    double const a = std::abs(v);
    double divisor = 1;
    char const* suffix = "";
    if (a >= 1e12) {
        divisor = 1e12;
        suffix = "T";
    } else if (a >= 1e9) {
        divisor = 1e9;
        suffix = "B";
    } else if (a >= 1e6) {
        divisor = 1e6;
        suffix = "M";
    } else if (a >= 1000) {
        divisor = 1000;
        suffix = "k";
    }
    double const s = step / divisor;
    int decimals = 6;
    // Finds the fewest decimals that write the step in the value's unit. With step 2500 and value
    // 7500 the step is 2.5k, so one decimal is used and the label is 7.5k; 5000 gives 5.0, trimmed
    // to 5k.
    for (int d = 0; d <= 5; ++d) {
        double const x = s * std::pow(10.0, d);
        if (std::abs(x - std::round(x)) < std::max(std::abs(x), 1.0) * 0.000001) {
            decimals = d;
            break;
        }
    }
    // Wide enough for the largest double: about 1.8e308 over 1e12 leaves 297 digits, plus sign,
    // point and six decimals.
    char buffer[400];
    auto const written = std::to_chars(buffer, buffer + sizeof buffer, v / divisor, std::chars_format::fixed, decimals);
    std::string text(buffer, written.ptr);
    // Zeros are trimmed only after a point, or 100 would become 1.
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0'))
            text.pop_back();
        if (text.ends_with('.'))
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text + suffix;
}

std::vector<std::size_t> shown_labels(std::span<Span const> spans, float gap) {
    std::size_t const n = spans.size();
    if (n == 0)
        return {};
    std::vector<std::size_t> c;
    for (std::size_t k = 1; k <= n; ++k) {
        c.clear();
        for (std::size_t i = 0; i < n; i += k)
            c.push_back(i);
        // The last label is added if it fits, or takes the place of the one before it if that
        // makes it fit. With six labels at stride 2 the choice is 0, 2, 4; if 5 touches 4 but
        // clears 2, it becomes 0, 2, 5.
        if (c.back() != n - 1) {
            if (spans[n - 1].start >= spans[c.back()].end + gap)
                c.push_back(n - 1);
            else if (c.size() >= 2 && spans[n - 1].start >= spans[c[c.size() - 2]].end + gap)
                c.back() = n - 1;
        }
        bool apart = true;
        for (std::size_t i = 1; i < c.size() && apart; ++i)
            apart = spans[c[i]].start >= spans[c[i - 1]].end + gap;
        if (apart)
            return c;
    }
    return c;
}

}
