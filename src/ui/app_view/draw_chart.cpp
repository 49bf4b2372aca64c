// Chart nodes, drawn as paths until the graphics kit's chart takes their place: "type"
// line (also for an unknown type), area or bar; the "labels" along the bottom; each of
// "series" as a line, a filled area or a bar per label, scaled between the smallest value
// (0 at most) and the largest, with values that are not numbers left as gaps; "height" in
// px (200, within 40 to 1200). The series take their "color" ("#RRGGBB"), the app's
// colour for the "tone" "app", a theme colour for a tone name, else the chart's own turn
// of colours.
#include "ui/app_view/canvas_shapes.h"
#include "ui/app_view/drawing.h"

#include "ui/kit/text.h"

#include "gui/path.h"
#include "gui/window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace zorv_ui::app_view {

using tree::NodeId;
using zorv_core::json::Value;

namespace {

enum class ChartType { Line, Area, Bar };

struct Series {
    std::vector<double> values;  // NaN for a gap
    gui::Hsla colour;
};

struct ChartData {
    ChartType type = ChartType::Line;
    std::vector<Series> series;
    std::size_t slots = 0;  // the labels, or the longest series without labels
};

void paint_chart(ChartData const& chart, gui::Bounds b, gui::Window& window) {
    double low = 0, high = -std::numeric_limits<double>::infinity();
    for (auto const& s : chart.series)
        for (double v : s.values)
            if (std::isfinite(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    if (!std::isfinite(high) || chart.slots == 0)
        return;
    if (high <= low)
        high = low + 1;
    auto const y_of = [&](double v) { return b.bottom() - static_cast<float>((v - low) / (high - low)) * b.size.height; };
    float const base = y_of(std::max(low, 0.0));
    float const band = b.size.width / static_cast<float>(chart.slots);
    auto const x_of = [&](std::size_t i) { return b.left() + band * (static_cast<float>(i) + 0.5f); };

    for (std::size_t k = 0; k < chart.series.size(); ++k) {
        auto const& s = chart.series[k];
        std::size_t const n = std::min(s.values.size(), chart.slots);
        if (chart.type == ChartType::Bar) {
            float const width = band * 0.8f / static_cast<float>(chart.series.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (!std::isfinite(s.values[i]))
                    continue;
                float const left = b.left() + band * static_cast<float>(i) + band * 0.1f + width * static_cast<float>(k);
                float const top = std::min(y_of(s.values[i]), base), bottom = std::max(y_of(s.values[i]), base);
                gui::PathBuilder bar;
                bar.move_to({left, top}).line_to({left + width, top}).line_to({left + width, bottom}).line_to({left, bottom}).close();
                window.paint(bar.fill(s.colour));
            }
            continue;
        }
        // Each run of numbers between gaps is one stretch of line (and of area beneath).
        gui::PathBuilder line;
        std::size_t i = 0;
        while (i < n) {
            if (!std::isfinite(s.values[i])) {
                ++i;
                continue;
            }
            std::size_t const start = i;
            line.move_to({x_of(i), y_of(s.values[i])});
            for (++i; i < n && std::isfinite(s.values[i]); ++i)
                line.line_to({x_of(i), y_of(s.values[i])});
            if (chart.type == ChartType::Area) {
                gui::PathBuilder area;
                area.move_to({x_of(start), base});
                for (std::size_t j = start; j < i; ++j)
                    area.line_to({x_of(j), y_of(s.values[j])});
                area.line_to({x_of(i - 1), base}).close();
                auto soft = s.colour;
                soft.a *= 0.2f;
                window.paint(area.fill(soft));
            }
        }
        if (!line.is_empty()) {
            gui::StrokeStyle style;
            style.width = 2;
            style.cap = gui::LineCap::Round;
            style.join = gui::LineJoin::Round;
            window.paint(line.stroke(s.colour, style));
        }
    }
}

}

gui::Element Drawing::chart(NodeId id, props::Reader const& read) {
    auto const& theme = paint.theme;
    auto data = std::make_shared<ChartData>();
    auto const type = read.str("type");
    data->type = type == "bar" ? ChartType::Bar : type == "area" ? ChartType::Area : ChartType::Line;
    std::vector<std::string> labels;
    for (auto const& item : read.list("labels"))
        if (auto text = props::scalar_text(item))
            labels.push_back(*text);
    gui::Hsla const turn[] = {theme.accent, theme.blue, theme.ok, theme.warn, theme.bad};
    std::size_t longest = 0;
    for (auto const& item : read.list("series")) {
        auto const* o = item.object();
        if (!o)
            continue;
        Series s;
        if (auto const* values = o->find("values"); values && values->array())
            for (auto const& v : *values->array())
                s.values.push_back(props::finite(&v).value_or(std::numeric_limits<double>::quiet_NaN()));
        s.colour = turn[data->series.size() % std::size(turn)];
        auto const* colour = o->find("color");
        auto const* tone = o->find("tone");
        if (colour && colour->string() && colour->string()->size() == 7 && colour->string()->starts_with('#')) {
            if (auto c = canvas::colour_of(*colour->string(), theme, paint.app_colour))
                s.colour = *c;
        } else if (tone && tone->string()) {
            if (auto c = canvas::colour_of(*tone->string(), theme, paint.app_colour))
                s.colour = *c;
        }
        longest = std::max(longest, s.values.size());
        data->series.push_back(std::move(s));
    }
    data->slots = labels.empty() ? longest : labels.size();
    float const height = static_cast<float>(props::clamp(props::finite(read.value("height")).value_or(200), 40, 1200));

    auto plot = gui::div().w(gui::percent(100)).h(height).on_paint(
        [data](gui::Bounds b, std::any&, gui::Window& w, gui::App&) { paint_chart(*data, b, w); });
    auto chart = gui::div().id(element_id(id)).flex().flex_col().w(gui::percent(100)).gap(4).child(std::move(plot));
    if (!labels.empty()) {
        auto row = gui::div().flex().flex_row().w(gui::percent(100));
        for (auto& label : labels)
        {
            auto text = kit::Text::make(std::move(label));
            text.variant = kit::TextVariant::Small;
            text.align = kit::TextAlign::Center;
            text.truncate = true;
            row = std::move(row).child(gui::div().flex_1().min_w(gui::px(0)).child(text.render(theme)));
        }
        chart = std::move(chart).child(std::move(row));
    }
    return chart;
}

}
