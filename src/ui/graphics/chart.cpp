/*
 * Turns labels and series into an element: a plot surface with a legend under it when there are
 * several series. render settles what depends on the frame, namely colours, target shape and
 * motion, and packs it into a shared Scene. The surface's paint callback runs later, when its
 * bounds are known; it has Scene::draw lay the chart out and hands the result to paint. The axis
 * label helpers serve both measuring and painting, so that the room set aside fits the text drawn.
 */
#include "ui/graphics/chart.h"

#include "ui/kit/style.h"
#include "ui/kit/text.h"

#include "gui/app.h"
#include "gui/text.h"
#include "gui/text_block.h"
#include "gui/window.h"

#include <cmath>
#include <memory>
#include <unordered_map>

namespace zorv_ui::graphics::chart {

namespace {

// Measured label widths by text, valid for the one theme stored beside them.
struct Widths {
    theme::Theme theme;
    std::unordered_map<std::string, float> of;
};

// Tabular figures give the digits equal widths, so value labels line up. The fade scales the alpha
// the theme's colour already has.
gui::TextRun axis_run(theme::Theme const& theme, std::size_t length, float fade) {
    gui::TextRun run;
    run.length = length;
    run.font = theme::Theme::mono_font(theme);
    for (auto& f : kit::tabular_numbers())
        run.font.features.push_back(f);
    run.color = theme.muted;
    run.color.a *= fade;
    return run;
}

}

// Rounds to the nearest half pixel: a text_scale[2] of 15 gives 12.69, which becomes 12.5.
float axis_label_size(theme::Theme const& theme) { return std::round(theme.text_scale[2] * 11 / 13 * 2) / 2; }

float axis_label_width(gui::Window& window, theme::Theme const& theme, std::string const& text) {
    // Measured at full opacity, since fading changes the colour and not the width.
    gui::TextRun const run = axis_run(theme, text.size(), 1);
    return window.text_shaper().shape_line(text, axis_label_size(theme), std::span(&run, 1)).width;
}

void paint(Drawing const& drawing, gui::Bounds bounds, theme::Theme const& theme, gui::Window& window) {
    for (auto const& q : drawing.grid)
        window.paint(q);
    window.paint(gui::PushClip{bounds, {}});
    for (auto const& p : drawing.areas)
        window.paint(p);
    for (auto const& q : drawing.bars)
        window.paint(q);
    for (auto const& p : drawing.lines)
        window.paint(p);
    for (auto const& q : drawing.dots)
        window.paint(q);
    // The clip ends before the labels, which lie around the plot and are not cut at the surface's
    // edge.
    window.paint(gui::PopClip{});
    float const size = axis_label_size(theme);
    for (auto const& label : drawing.texts) {
        std::vector<gui::TextRun> runs{axis_run(theme, label.text.size(), label.fade)};
        gui::WrappedLine line(window.text_shaper().shape_line(label.text, size, runs), label.text, std::nullopt, 14);
        for (auto& p : gui::paint_wrapped_line(line, runs, label.origin, nullptr, 14))
            window.paint(std::move(p));
    }
}

// Consumes the chart: labels and series values are moved into the target shape. Colours and legend
// are built first, while the series are still whole.
gui::Element Chart::render(gui::Window& window, gui::App& app) && {
    auto const theme = theme::Theme::of(window, app);
    float const k = theme.scale;
    auto colours = series_colours(series, theme);

    std::optional<gui::Div> legend;
    // A single series needs no key to tell it from others.
    if (series.size() >= 2) {
        auto row = gui::div().flex().flex_row().flex_wrap().gap_x(14 * k).gap_y(4 * k);
        for (std::size_t i = 0; i < series.size(); ++i) {
            auto name = kit::Text::make(series[i].name);
            name.variant = kit::TextVariant::Caption;
            name.tone = kit::ToneName::Muted;
            auto swatch = gui::div().w(8 * k).h(8 * k).rounded(2 * k).bg(colours[i]);
            row = std::move(row).child(
                gui::div().flex().flex_row().items_center().gap(6 * k).child(std::move(swatch)).child(name.render(theme)));
        }
        legend = std::move(row);
    }

    std::vector<std::vector<double>> values;
    for (auto& s : series)
        values.push_back(std::move(s.values));
    Shape target = Shape::of(kind, std::move(labels), std::move(values));

    bool const moving = animate && !app.reduce_motion();
    auto motion = window.element_state<std::shared_ptr<Motion>>(
        "chart-motion:" + id, [&] { return std::make_shared<Motion>(kind); });
    // Label widths kept from frame to frame: a chart of many categories measures each
    // label on every frame of its entry and glides. Kept per theme, as the font follows it.
    auto widths = window.element_state<std::shared_ptr<Widths>>("chart-widths:" + id, [] { return std::make_shared<Widths>(); });
    if (widths->theme != theme) {
        widths->theme = theme;
        widths->of.clear();
    }
    Moment moment = motion->show(target, window.frame_instant(), moving);
    // Asks for another frame only while something moves, so a settled chart causes no redraws of
    // its own.
    if (moment.running())
        window.request_animation_frame();

    // Shared with the paint callback, which runs after render has returned and its locals are
    // gone.
    auto scene = std::make_shared<Scene>();
    scene->target = std::move(target);
    scene->colours = std::move(colours);
    scene->from = std::move(moment.from);
    scene->t = moment.t;
    scene->appeared = moment.appeared;
    scene->theme = theme;

    auto surface = gui::div().w(gui::percent(100)).flex_1().min_h(gui::px(0)).on_paint(
        [scene, widths](gui::Bounds b, std::any&, gui::Window& w, gui::App&) {
            auto measure = [&](std::string const& text) {
                // One lookup both finds and reserves the entry; the placeholder 0 is replaced at
                // once when the text is new.
                auto [at, fresh] = widths->of.try_emplace(text, 0.0f);
                if (fresh)
                    at->second = axis_label_width(w, scene->theme, text);
                return at->second;
            };
            paint(Scene::draw(*scene, b, w.scale_factor(), measure), b, scene->theme, w);
        });
    // The height covers the whole column. The surface takes what is left, so a legend makes the
    // plot shorter and not the chart taller.
    auto column = gui::div().flex().flex_col().w(gui::percent(100)).h(height * k).flex_shrink_none().gap(10 * k).child(std::move(surface));
    if (!id.empty())
        column = std::move(column).id(id);
    if (legend)
        column = std::move(column).child(std::move(*legend));
    return column;
}

}
