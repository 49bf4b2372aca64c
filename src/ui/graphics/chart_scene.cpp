/*
 * Lays out one moment of a chart as primitives, in paint order by kind. Scene::draw turns the
 * target, and the old shape during a glide, into weighted layers; these set the bottom band and,
 * through ticks_of, the left margin, and only then can the Plot be fixed. The grid, category and
 * mark functions each append to the same Drawing. Plot works relative to the surface's corner, and
 * the origin is added as each primitive is made.
 */
#include "ui/graphics/chart_scene.h"

#include "ui/graphics/numbers.h"

#include "gui/path.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::graphics::chart {

namespace {

// One shape taking part in the layout. Weight is its share of the margins, and the weights of all
// layers add up to 1; fade is the opacity of its labels and ticks, and runs on a different curve.
struct Layer {
    Shape const* shape;
    float weight;
    float fade;
};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

gui::Hsla faded(gui::Hsla c, float opacity) {
    c.a *= opacity;
    return c;
}

gui::Fill solid(gui::Hsla c) {
    gui::Fill f;
    f.solid = c;
    return f;
}

// Rounds to a whole device pixel: at scale 2, 10.3 becomes 10.5. Without a positive scale the
// value passes through.
float snap(float v, float s) { return s > 0 ? std::round(v * s) / s : v; }

gui::Hsla tone_of(kit::Tone const& tone, theme::Theme const& t) {
    if (tone.custom)
        return *tone.custom;
    switch (tone.name) {
    case kit::ToneName::Ink: return t.ink;
    case kit::ToneName::Ink2: return t.ink2;
    case kit::ToneName::Muted: return t.muted;
    case kit::ToneName::Faint: return t.faint;
    case kit::ToneName::Accent: return t.accent;
    case kit::ToneName::Ok: return t.ok;
    case kit::ToneName::Warn: return t.warn;
    case kit::ToneName::Bad: return t.bad;
    case kit::ToneName::Blue: return t.blue;
    case kit::ToneName::OnAccent: return t.on_accent;
    }
    // Reached only by a value outside the named tones.
    return t.ink;
}

// The plot area and the value-to-position mapping of the displayed shape, relative to the
// surface's top-left.
struct Plot {
    float left, right, top, bottom;
    // Borrowed: the shape, which may be the blended one local to Scene::draw, must outlive the
    // plot.
    Shape const* shape;

    // Positions grow downwards, so the fraction is taken off the bottom. With scale 0 to 100, top
    // 8 and bottom 108, the value 25 lies at 83. Values beyond the scale land on its edge; a NaN
    // would pass through the clamp, so the mark functions skip values that are not finite.
    float y(double v) const {
        auto const& s = shape->scale;
        double const f = std::clamp((v - s.lo) / (s.hi - s.lo), 0.0, 1.0);
        return bottom - (bottom - top) * static_cast<float>(f);
    }
    // Where bars and areas stand: at zero, or at the nearer edge of a scale that does not contain
    // it.
    float baseline() const { return y(std::clamp(0.0, shape->scale.lo, shape->scale.hi)); }
    // Bars sit in the middle of their slot, while line points run from edge to edge. In a width of
    // 300 with four slots, index 1 lies at 112.5 for bars and at 100 for lines. A single line
    // point is centred, which also avoids dividing by zero slots.
    float x_offset(std::size_t i) const {
        float const width = right - left;
        float const slots = shape->slots;
        if (shape->kind == ChartKind::Bar)
            return width / std::max(slots, 1.0f) * (static_cast<float>(i) + 0.5f);
        if (slots <= 1)
            return width * 0.5f;
        return width * static_cast<float>(i) / std::max(slots - 1, 1.0f);
    }
};

gui::PathPrimitive polyline(std::vector<gui::Point> const& points, gui::Point origin) {
    gui::PathBuilder p;
    for (std::size_t i = 0; i < points.size(); ++i) {
        gui::Point q{points[i].x + origin.x, points[i].y + origin.y};
        if (i == 0)
            p.move_to(q);
        else
            p.line_to(q);
    }
    // The path leaves here without a colour; draw_lines sets the stroke.
    gui::StrokeStyle style;
    style.width = 2;
    style.cap = gui::LineCap::Round;
    style.join = gui::LineJoin::Round;
    return p.stroke({}, style);
}

gui::QuadPrimitive disc(gui::Point centre, float across, gui::Hsla colour) {
    gui::QuadPrimitive q;
    q.bounds = {{centre.x - across / 2, centre.y - across / 2}, {across, across}};
    q.radii = {across / 2, across / 2, across / 2, across / 2};
    q.fill = solid(colour);
    return q;
}

// Draws each series as runs of finite values, so a missing value leaves a gap in the line. During
// the entry, everything right of the reveal edge is held back.
void draw_lines(Scene const& scene, Plot const& plot, gui::Point origin, Drawing& out) {
    // Half a pixel beyond the plot, so that rounding cannot hide the last point once the entry is
    // over.
    float reveal = plot.right + 0.5f;
    if (scene.appeared) {
        float const q = std::min(static_cast<float>(scene.appeared->in_seconds() / entry_seconds), 1.0f);
        reveal = std::min(plot.left + (plot.right - plot.left) * ease(q), plot.right + 0.5f);
    }
    auto const& shape = *plot.shape;
    std::size_t const count = std::min(scene.colours.size(), shape.series.size());
    for (std::size_t j = 0; j < count; ++j) {
        gui::Hsla const colour = scene.colours[j];
        auto const& values = shape.series[j];
        std::optional<gui::Point> tip;
        std::size_t i = 0;
        while (i < values.size()) {
            if (!std::isfinite(values[i])) {
                ++i;
                continue;
            }
            std::vector<gui::Point> run;
            bool clipped = false;
            // After the cut the loop still walks to the end of the run without adding points, so
            // the outer loop goes on at the next gap and not in the middle of this run.
            for (; i < values.size() && std::isfinite(values[i]); ++i) {
                if (clipped)
                    continue;
                gui::Point p{plot.left + plot.x_offset(i), plot.y(values[i])};
                if (p.x <= reveal) {
                    run.push_back(p);
                    continue;
                }
                clipped = true;
                if (!run.empty()) {
                    gui::Point const a = run.back();
                    // Ends the line exactly on the reveal edge. Between (100, 50) and (200, 90)
                    // with the edge at 150, f is 0.5 and the added point is (150, 70).
                    float const f = p.x == a.x ? 0 : (reveal - a.x) / (p.x - a.x);
                    run.push_back({reveal, a.y + (p.y - a.y) * f});
                }
            }
            // The last run with a visible point wins, so the marker rides the reveal edge and
            // comes to rest on the last finite value.
            if (!run.empty())
                tip = run.back();
            // One point makes no line. It shows only as the marker, if no later run has a visible
            // point.
            if (run.size() < 2)
                continue;
            if (shape.kind == ChartKind::Area) {
                float const base = plot.baseline();
                gui::PathBuilder area;
                area.move_to({run.front().x + origin.x, base + origin.y});
                for (auto const& p : run)
                    area.line_to({p.x + origin.x, p.y + origin.y});
                area.line_to({run.back().x + origin.x, base + origin.y}).close();
                out.areas.push_back(area.fill(faded(colour, scene.theme.dark ? 0.18f : 0.14f)));
            }
            auto line = polyline(run, origin);
            line.stroke = colour;
            out.lines.push_back(std::move(line));
            // Inner points get a dot as wide as the stroke; the two ends are left out.
            for (std::size_t k = 1; k + 1 < run.size(); ++k)
                out.dots.push_back(disc({run[k].x + origin.x, run[k].y + origin.y}, 2, colour));
        }
        if (tip) {
            auto marker = disc({tip->x + origin.x, tip->y + origin.y}, 13, colour);
            marker.border = {2, 2, 2, 2};
            marker.border_color = scene.theme.panel;
            out.dots.push_back(marker);
        }
    }
}

void draw_bars(Scene const& scene, Plot const& plot, gui::Point origin, float s, Drawing& out) {
    auto const& shape = *plot.shape;
    float const n = static_cast<float>(std::max<std::size_t>(scene.colours.size(), 1));
    float const w = (plot.right - plot.left) / std::max(shape.slots, 1.0f);
    // A group takes 62% of its slot, up to 28 per bar plus gaps of 2. With two series, a slot of
    // 50 gives a group of 31 and bars of 14.5; a slot of 100 is held to 58 and bars of 28.
    float const g = std::min(0.62f * w, 28 * n + 2 * (n - 1));
    float const b = std::max((g - 2 * (n - 1)) / n, 1.0f);
    std::size_t longest = 0;
    for (auto const& v : shape.series)
        longest = std::max(longest, v.size());
    std::size_t const count = std::min(scene.colours.size(), shape.series.size());
    float const base = plot.baseline();
    for (std::size_t i = 0; i < longest; ++i) {
        float const group = plot.left + (static_cast<float>(i) + 0.5f) * w - g / 2;
        double growth = 1;
        if (scene.appeared) {
            double const e = scene.appeared->in_seconds();
            // Bars further right start later, by at most 0.15 seconds: with four slots, the third
            // starts after 0.1. The max keeps a one-slot chart from dividing by zero.
            double const delay = 0.15 * std::min(static_cast<double>(i) / std::max(scene.target.slots - 1.0, 1.0), 1.0);
            double const grow = std::min(std::max(e - delay, 0.0) / glide_seconds, 1.0);
            // Eases out: halfway through its time a bar has 87.5% of its height.
            growth = 1 - (1 - grow) * (1 - grow) * (1 - grow);
        }
        for (std::size_t j = 0; j < count; ++j) {
            if (i >= shape.series[j].size())
                continue;
            double const v = shape.series[j][i] * growth;
            if (!std::isfinite(v) || v == 0)
                continue;
            float x0 = group + static_cast<float>(j) * (b + 2);
            float x1;
            if (s > 0) {
                x0 = snap(x0, s);
                // The right edge is snapped by itself, and the bar is kept at least 1 wide so that
                // crowded bars do not vanish.
                x1 = std::max(snap(x0 + b, s), x0 + 1);
            } else {
                x1 = std::max(x0 + b, x0 + 1);
            }
            float const y = plot.y(v);
            // Taking min and max lets one path serve both signs, as a negative bar hangs below the
            // baseline.
            float const top = snap(std::min(y, base), s), bottom = snap(std::max(y, base), s);
            if (bottom - top <= 0)
                continue;
            // The radius is held to half the width and to the full height, so a bar that has just
            // begun to grow keeps a valid shape.
            float const r = std::min({(x1 - x0) / 2, 3.0f, bottom - top});
            gui::QuadPrimitive q;
            q.bounds = {{x0 + origin.x, top + origin.y}, {x1 - x0, bottom - top}};
            // Only the end away from the baseline is rounded.
            q.radii = v > 0 ? gui::Corners<float>{r, r, 0, 0} : gui::Corners<float>{0, 0, r, r};
            q.fill = solid(scene.colours[j]);
            out.bars.push_back(q);
        }
    }
}

// Ticks of every layer, each value once, and the left margin their labels need.
std::pair<std::vector<Tick>, float> ticks_of(std::vector<Layer> const& layers, float plot_height, Measure const& measure) {
    std::vector<Tick> ticks;
    float margin = 0;
    for (auto const& l : layers) {
        auto const values = scale::Scale::ticks(l.shape->scale);
        double const step = l.shape->scale.step;
        float const intervals = static_cast<float>(std::max<std::size_t>(values.size(), 2) - 1);
        // Labels need 14 of height each. In a plot 40 high with four intervals the ticks are 10
        // apart, so the stride is 2 and every second tick is labelled. The height may still be
        // zero or less here, as draw checks it afterwards; the max then holds the stride at 1 or
        // more.
        long long const stride =
            std::max(saturating_cast<long long>(std::ceil(14 / (plot_height / intervals))), 1LL);
        bool const data = has_data(*l.shape);
        float widest = 0;
        long long phase = 0;
        for (double v : values) {
            std::optional<std::string> label;
            if (data) {
                label = scale::tick_label(v, step);
                widest = std::max(widest, measure(*label));
            }
            auto same = std::find_if(ticks.begin(), ticks.end(),
                                     [&](Tick const& t) { return std::abs(t.value - v) <= 0.000001 * step; });
            // A tick found in both shapes stays fully opaque through the glide. It keeps the label
            // and shown flag of the layer that came first, which is the target.
            if (same != ticks.end())
                same->fade = 1;
            else
                ticks.push_back({std::move(label), v, l.fade, phase == 0});
            phase = phase + 1 == stride ? 0 : phase + 1;
        }
        // The margin glides with the weights: for widest labels of 40 before and 60 after, at t
        // 0.25 it is 0.75 * 48 + 0.25 * 68 = 53. The 8 is the gap draw_grid leaves between label
        // and plot.
        if (data)
            margin += l.weight * (8 + std::ceil(widest));
    }
    std::erase_if(ticks, [](Tick const& t) { return t.fade <= 0; });
    // More opaque ticks come first because draw_grid gives room to whichever label it meets first.
    std::stable_sort(ticks.begin(), ticks.end(), [](Tick const& a, Tick const& b) { return a.fade > b.fade; });
    return {std::move(ticks), margin};
}

// Gridlines and the value labels beside them.
void draw_grid(Scene const& scene, Plot const& plot, std::vector<Tick> const& ticks, gui::Point origin, float s,
               Measure const& measure, Drawing& out) {
    auto const& shown = *plot.shape;
    double const lo = shown.scale.lo, hi = shown.scale.hi, eps = 0.000001 * std::abs(hi - lo);
    std::vector<float> placed_y;
    for (auto const& tick : ticks) {
        // Ticks of the other scale that fall outside the displayed one are dropped; Plot::y would
        // pile them up on the edge.
        if (tick.value < lo - eps || tick.value > hi + eps)
            continue;
        float const y = plot.y(tick.value);
        gui::QuadPrimitive line;
        line.bounds = {{plot.left + origin.x, snap(y - 0.5f, s) + origin.y}, {plot.right - plot.left, 1}};
        line.fill = solid(faded(scene.theme.line, tick.fade));
        out.grid.push_back(line);
        // Crowding affects the label alone, as the gridline is already added. The limit is a
        // little under 14, so labels spaced exactly 14 apart survive rounding.
        bool const crowded =
            std::any_of(placed_y.begin(), placed_y.end(), [&](float p) { return std::abs(p - y) < 13.5f; });
        if (crowded || !tick.shown || !tick.label)
            continue;
        placed_y.push_back(y);
        float const width = measure(*tick.label);
        out.texts.push_back({*tick.label, {plot.left - 8 - width + origin.x, y - 7 + origin.y}, width, tick.fade});
    }
}

// Category labels: one set when every layer has the target's labels, else a set per
// layer, the more opaque first; a fainter set gives way to the labels already placed.
void draw_categories(Scene const& scene, std::vector<Layer> const& layers, Plot const& plot, gui::Bounds bounds,
                     Measure const& measure, Drawing& out) {
    gui::Point const origin = bounds.origin;
    std::vector<std::pair<std::vector<std::string> const*, float>> sets;
    // When the labels do not change, they are drawn once at full opacity, and so do not dim in the
    // middle of a glide.
    bool const one = std::all_of(layers.begin(), layers.end(),
                                 [&](Layer const& l) { return l.shape->labels == scene.target.labels; });
    if (one) {
        sets.push_back({&scene.target.labels, 1});
    } else {
        for (auto const& l : layers)
            sets.push_back({&l.shape->labels, l.fade});
        std::stable_sort(sets.begin(), sets.end(), [](auto const& a, auto const& b) { return a.second > b.second; });
    }
    std::vector<scale::Span> placed;
    for (auto const& [labels, fade] : sets) {
        if (fade <= 0)
            continue;
        std::vector<std::string> texts;
        std::vector<scale::Span> spans;
        for (std::size_t i = 0; i < labels->size(); ++i) {
            std::string text = (*labels)[i];
            // Done before measuring, so that the width belongs to the single line that is painted.
            std::replace(text.begin(), text.end(), '\n', ' ');
            float const width = measure(text);
            float const centre = plot.left + plot.x_offset(i);
            // Keeps the label inside the surface: one 60 wide and centred at 290 in a width of 300
            // starts at 240. The outer max comes last, so a label wider than the surface starts at
            // 0.
            float const start = std::max(std::min(centre - width / 2, bounds.size.width - width), 0.0f);
            spans.push_back({start, start + width});
            texts.push_back(std::move(text));
        }
        // Held apart until the set is done, so labels are tested against earlier sets only;
        // shown_labels has already spaced those within this one.
        std::vector<scale::Span> added;
        for (std::size_t i : scale::shown_labels(spans, 12)) {
            auto const& span = spans[i];
            bool const clear = std::all_of(placed.begin(), placed.end(), [&](scale::Span const& p) {
                return span.end + 12 <= p.start || span.start >= p.end + 12;
            });
            if (!clear)
                continue;
            added.push_back(span);
            out.texts.push_back(
                {texts[i], {span.start + origin.x, plot.bottom + 7 + origin.y}, span.end - span.start, fade});
        }
        placed.insert(placed.end(), added.begin(), added.end());
    }
}

}

// A series' own paint wins. The palette goes by position and starts over after five, so a sixth
// unpainted series gets the accent again.
std::vector<gui::Hsla> series_colours(std::vector<Series> const& series, theme::Theme const& theme) {
    gui::Hsla const palette[] = {theme.accent, theme.blue, theme.ok, theme.warn, theme.ink2};
    std::vector<gui::Hsla> out;
    for (std::size_t i = 0; i < series.size(); ++i)
        out.push_back(series[i].paint ? tone_of(*series[i].paint, theme) : palette[i % std::size(palette)]);
    return out;
}

Drawing Scene::draw(Scene const& scene, gui::Bounds bounds, float s, Measure const& measure) {
    std::optional<Shape> between;
    std::vector<Layer> layers;
    if (scene.from) {
        between = Shape::between(*scene.from, scene.target, scene.t);
        // The fades overlap only briefly: the old labels are gone at t 0.6 and the new ones begin
        // at 0.4. At 0.5 both stand at about 0.17. The target goes first, which ticks_of relies on
        // when it merges ticks.
        layers.push_back({&scene.target, scene.t, clamp01((scene.t - 0.4f) / 0.6f)});
        layers.push_back({&*scene.from, 1 - scene.t, clamp01(1 - scene.t / 0.6f)});
    } else {
        layers.push_back({&scene.target, 1, 1});
    }
    Shape const& shown = between ? *between : scene.target;

    // Room under the plot, larger when a layer has category labels, and blended by weight so that
    // it does not jump. A labelled chart 200 high keeps 170 for the plot, from 8 to 178.
    float band = 0;
    for (auto const& l : layers)
        band += l.weight * (l.shape->labels.empty() ? 8.0f : 22.0f);
    float const plot_height = bounds.size.height - band - 8;

    auto [ticks, margin] = ticks_of(layers, plot_height, measure);

    // Lines stop 6.5 short of the right edge, half the end marker's 13, so the marker on the last
    // point is not clipped.
    Plot const plot{margin, shown.kind == ChartKind::Bar ? bounds.size.width : bounds.size.width - 6.5f, 8,
                    plot_height + 8, &shown};
    Drawing out;
    // A surface too small for a plot yields an empty drawing, without labels or grid.
    if (plot.right - plot.left < 1 || plot_height < 1)
        return out;
    gui::Point const origin = bounds.origin;

    draw_grid(scene, plot, ticks, origin, s, measure, out);
    draw_categories(scene, layers, plot, bounds, measure, out);
    if (shown.kind == ChartKind::Bar)
        draw_bars(scene, plot, origin, s, out);
    else
        draw_lines(scene, plot, origin, out);
    return out;
}

}
