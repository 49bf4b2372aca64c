// Chart nodes, drawn by the graphics kit's chart: "type" line (also for an unknown type),
// area or bar; the "labels" along the bottom; each of "series" with its "name", "values"
// (entries that are not numbers become gaps), "color" ("#RRGGBB") or "tone" ("app" for
// the app's colour); "height" in px (200, within 40 to 1200); "animate" (true) for the
// entry and glides.
#include "ui/graphics/canvas_shapes.h"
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
    for (auto const& item : read.list("series")) {
        auto const* o = item.object();
        if (!o)
            continue;
        chart::Series s;
        if (auto const* name = o->find("name"); name && name->string())
            s.name = *name->string();
        if (auto const* values = o->find("values"); values && values->array())
            for (auto const& v : *values->array())
                s.values.push_back(props::finite(&v).value_or(std::numeric_limits<double>::quiet_NaN()));
        auto const* colour = o->find("color");
        auto const* tone = o->find("tone");
        if (colour && colour->string() && colour->string()->size() == 7 && colour->string()->starts_with('#')) {
            if (auto c2 = graphics::shapes::CanvasColor::read(*colour->string()))
                s.paint = kit::Tone::of_color(graphics::shapes::CanvasColor::resolve(*c2, theme, paint.app_colour));
        } else if (tone && tone->string()) {
            if (auto c2 = graphics::shapes::CanvasColor::read(*tone->string()))
                s.paint = kit::Tone::of_color(graphics::shapes::CanvasColor::resolve(*c2, theme, paint.app_colour));
        }
        c.series.push_back(std::move(s));
    }
    c.height = static_cast<float>(props::clamp(props::finite(read.value("height")).value_or(200), 40, 1200));
    c.animate = read.boolean("animate").value_or(true);
    c.id = element_id(id);
    return std::move(c).render(window, app);
}

}
