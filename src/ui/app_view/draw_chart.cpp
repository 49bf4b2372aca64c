// Chart nodes, drawn by the graphics kit's chart: "type" line (also for an unknown type),
// area or bar; the "labels" along the bottom; each of "series" with its "name", "values"
// (entries that are not numbers become gaps), "color" ("#RRGGBB") or "tone" (a text tone,
// or "app" for the app's colour); "height" in px (200, within 40 to 1200); "animate"
// (true) for the entry and glides.
#include "ui/app_view/drawing.h"

#include "ui/graphics/chart.h"

#include <limits>

namespace zorv_ui::app_view {

using tree::NodeId;
using zorv_core::json::Value;

gui::Element Drawing::chart(NodeId id, props::Reader const& read) {
    namespace chart = graphics::chart;
    auto const& theme = paint.theme;
    chart::Chart c;
    c.kind = chart::kind_from_name(read.str("type").value_or("")).value_or(chart::ChartKind::Line);
    for (auto const& item : read.list("labels"))
        if (auto text = props::scalar_text(item))
            c.labels.push_back(*text);
    // Every item is a series, so each keeps its place in the chart's turn of colours.
    for (auto const& item : read.list("series")) {
        chart::Series s;
        if (auto const* o = item.object()) {
            props::Reader const series(*o, theme, paint.app_colour);
            s.name = series.text("name").value_or("");
            for (auto const& v : series.list("values"))
                s.values.push_back(props::finite(&v).value_or(std::numeric_limits<double>::quiet_NaN()));
            if (auto colour = series.picked("color"))
                s.paint = kit::Tone::of_color(props::hsla_of(*colour));
            else if (auto tone = series.tone("tone"))
                s.paint = *tone;
        }
        c.series.push_back(std::move(s));
    }
    c.height = static_cast<float>(props::clamp(props::finite(read.value("height")).value_or(200), 40, 1200));
    c.animate = read.boolean("animate").value_or(true);
    c.id = element_id(id);
    return std::move(c).render(window, app);
}

}
