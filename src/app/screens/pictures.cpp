/*
 * Draws small previews of the window layouts, and a little mark, out of plain boxes, so they
 * follow the Theme they are given. picture() chooses a layout, and each one starts from the same
 * frame, which gives them one height. The curves can't be made of boxes: trend() lays out an empty
 * div and paints paths into it once its bounds are known, with trend_paths() turning the points
 * into window coordinates. The shared state is two constant curves and a list of colour names.
 */
#include "app/screens/pictures.h"

#include "app/screens/ui.h"

#include "core/theme/choice.h"
#include "gui/path.h"
#include "gui/window.h"

#include <array>
#include <string>
#include <utility>

namespace zorv_mac::screens::pictures {

namespace {

using ui::edges;
using zorv_ui::theme::with_opacity;

// sidebar() reads these by fixed index, up to 5, so the list must keep at least six names; dock()
// shows one square for each.
constexpr std::array<std::string_view, 6> dock_colors{"orange", "graphite", "violet", "green", "yellow", "blue"};

gui::Div square(float side, float radius, gui::Hsla color) {
    return gui::div().w(side).h(side).flex_shrink_none().rounded(radius).bg(color);
}

// A window of the previews: a rounded panel with a border.
gui::Div window_box(Theme const& t) {
    return gui::div().rounded(6).bg(t.panel).border(1, t.line);
}

// `relative` makes the frame the anchor for the bar in dock() and the switcher in focus().
gui::Div frame(Theme const& t) {
    return gui::div().h(118).flex_shrink_none().relative().p(6).rounded(9).bg(t.bg).border(1, t.line);
}

gui::Div sidebar(Theme const& t) {
    auto rail = gui::div().w(12).flex_shrink_none().padding(edges(8, 0, 0, 0)).flex().flex_col().items_center().gap(4)
                    .child(square(9, 3, t.ink)).child(square(9, 3, app_color(t, "blue"))).child(square(9, 3, app_color(t, "green")));
    auto list = gui::div().w(52).flex_shrink_none().padding(edges(8, 0, 0, 0)).flex().flex_col().gap(5);
    for (std::size_t i = 0; i < 5; ++i)
        list = std::move(list).child(gui::div().flex().flex_row().items_center().gap(4)
                                         .child(square(7, 2, app_color(t, dock_colors[i])))
                                         .child(gui::div().flex_1().h(4).rounded(2).bg(t.line2)));
    auto apps = window_box(t).flex_1().min_w(gui::px(0)).p(7).flex().flex_col().gap(5);
    for (std::size_t row = 0; row < 2; ++row) {
        auto tiles = gui::div().flex_1().flex().flex_row().gap(5);
        // Two rows of three take the six colours in order: row 1, column 2 is index 1 * 3 + 2 = 5,
        // the last one.
        for (std::size_t i = 0; i < 3; ++i)
            tiles = std::move(tiles).child(gui::div().flex_1().min_w(gui::px(0)).p(4).rounded(4).bg(t.raised).border(1, t.line)
                                               .child(square(9, 3, app_color(t, dock_colors[row * 3 + i]))));
        apps = std::move(apps).child(std::move(tiles));
    }
    return frame(t).flex().flex_row().gap(4).child(std::move(rail)).child(std::move(list)).child(std::move(apps));
}

gui::Div card_box(Theme const& t) {
    return gui::div().rounded(4).bg(t.raised).border(1, t.line);
}

gui::Div dock(Theme const& t) {
    auto win = window_box(t).size_full().p(8).flex().flex_row().gap(6)
                   .child(ui::share(2, card_box(t).child(trend(dock_trend(), t))))
                   .child(ui::share(1, gui::div().flex().flex_col().gap(5).child(card_box(t).h(20)).child(card_box(t).h(20))));
    auto bar = gui::div().flex().flex_row().padding(edges(4, 6, 4, 6)).gap(4).rounded(8).bg(t.panel).border(1, t.line2)
                   .shadow({gui::Shadow{with_opacity(gui::black(), 0.12f), {0, 4}, 10, 0}});
    for (auto name : dock_colors)
        bar = std::move(bar).child(square(11, 3, app_color(t, name)));
    // Pinned to both sides and centred inside, the bar sits in the middle without its width being
    // known. It is added after the window, so it lies on top of it.
    auto over = gui::div().absolute().left(gui::px(0)).right(gui::px(0)).bottom(gui::px(10)).flex().justify(gui::Justify::Center)
                    .child(std::move(bar));
    return frame(t).child(std::move(win)).child(std::move(over));
}

gui::Div focus(Theme const& t) {
    // The 22 px of padding at the top keep the title line clear of the place where the switcher's
    // box begins, at 12 px.
    auto win = window_box(t).size_full().padding(edges(22, 10, 8, 10)).flex().flex_col().gap(5)
                   .child(gui::div().w(gui::percent(40)).h(6).rounded(3).bg(t.line2))
                   .child(trend(focus_trend(), t));
    auto switcher = gui::div().padding(edges(2, 8, 2, 8)).rounded(6).bg(t.panel).border(1, t.line2)
                        .child(ui::text(t.muted, "Ctrl+K", 8).font_family(std::string(t.fonts.mono)));
    auto over = gui::div().absolute().left(gui::px(0)).right(gui::px(0)).top(gui::px(12)).flex().justify(gui::Justify::Center)
                    .child(std::move(switcher));
    return frame(t).child(std::move(win)).child(std::move(over));
}

}

// Made on the first call and kept until the program ends, so the reference stays good. y counts
// downwards: going from 48 to 10 draws a rising curve.
Trend const& dock_trend() {
    static Trend const trend{120, 56, {{4, 48}, {24, 40}, {40, 42}, {58, 28}, {76, 30}, {96, 14}, {116, 10}}, false};
    return trend;
}

// Being filled, this one runs from x 0 to its full width of 160, so the sides of the area drop
// straight down to the corners.
Trend const& focus_trend() {
    static Trend const trend{160, 58, {{0, 52}, {20, 44}, {36, 46}, {56, 30}, {76, 34}, {98, 18}, {120, 22}, {160, 6}}, true};
    return trend;
}

gui::Hsla app_color(Theme const& theme, std::string_view name) {
    auto color = zorv_core::theme::app_color(name);
    // Graphite is taken from the theme, while the others keep one fixed colour in each theme. The
    // test is on the entry found, not on the name asked for.
    if (color.name == "graphite")
        return theme.tile_dark;
    return zorv_ui::theme::hsla(color.fill.rgba);
}

// Two bars and the gap fill the width exactly: 7.2 + 1.6 + 7.2 = 16.
gui::Div mark(Theme const& t) {
    auto row = [](gui::Hsla left, gui::Hsla right) {
        return gui::div().flex().flex_row().gap(1.6f).child(square(7.2f, 2.08f, left)).child(square(7.2f, 2.08f, right));
    };
    return gui::div().w(16).h(16).flex_shrink_none().flex().flex_col().gap(1.6f)
        .child(row(t.ink, t.accent)).child(row(t.ink, with_opacity(t.ink, 0.35f)));
}

gui::Div picture(live::LayoutPreset preset, Theme const& theme) {
    switch (preset) {
    case live::LayoutPreset::Sidebar: return sidebar(theme);
    case live::LayoutPreset::Dock: return dock(theme);
    case live::LayoutPreset::Focus: return focus(theme);
    }
    return sidebar(theme);
}

// x is stretched to the width of the bounds, but y stays in pixels because trend() gives the div
// the curve's own height. With an origin of (10, 20) and a width of 240, the point (24, 40) of a
// 120 wide trend lands at x 10 + 24 / 120 * 240 = 58 and y 60.
TrendPaths trend_paths(Trend const& trend, gui::Bounds b) {
    TrendPaths out;
    for (auto p : trend.points)
        out.line.push_back({b.origin.x + p.x / trend.width * b.size.width, b.origin.y + p.y});
    // The line ends at the right, so the lower right corner comes first and then the left one; the
    // other way round the outline would cross itself. An empty area means no fill.
    if (trend.filled) {
        out.area = out.line;
        out.area.push_back({b.origin.x + b.size.width, b.origin.y + trend.height});
        out.area.push_back({b.origin.x, b.origin.y + trend.height});
    }
    return out;
}

gui::Div trend(Trend const& trend, Theme const& theme) {
    auto color = app_color(theme, "green");
    // The handler holds copies of the trend and the colour, since painting happens after this
    // function has returned.
    return gui::div().w(gui::percent(100)).h(trend.height).flex_shrink_none()
        .on_paint([trend, color](gui::Bounds bounds, std::any&, gui::Window& window, gui::App&) {
            auto paths = trend_paths(trend, bounds);
            // One point makes no line, and the calls to front() below need at least one.
            if (paths.line.size() < 2)
                return;
            // The area is painted first, so the line lies over its edge at full strength.
            if (!paths.area.empty()) {
                gui::PathBuilder area;
                area.move_to(paths.area.front());
                for (std::size_t i = 1; i < paths.area.size(); ++i)
                    area.line_to(paths.area[i]);
                area.close();
                window.paint(area.fill(with_opacity(color, 0.16f)));
            }
            gui::PathBuilder line;
            line.move_to(paths.line.front());
            for (std::size_t i = 1; i < paths.line.size(); ++i)
                line.line_to(paths.line[i]);
            window.paint(line.stroke(color, gui::StrokeStyle{2, gui::LineCap::Butt, gui::LineJoin::Miter, {}}));
        });
}

}
