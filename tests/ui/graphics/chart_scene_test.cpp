#include "ui/graphics/chart_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zorv_ui::graphics::chart;
using zorv_ui::theme::Theme;

namespace {

double const hole = std::numeric_limits<double>::quiet_NaN();

// Labels measure 6 px a byte, as a monospaced face would.
float six_px(std::string const& text) { return 6.0f * static_cast<float>(text.size()); }

Scene scene_of(ChartKind kind, std::vector<std::string> labels, std::vector<std::vector<double>> series) {
    Scene s;
    s.theme = Theme::built_in_light();
    gui::Hsla const palette[] = {s.theme.accent, s.theme.blue, s.theme.ok};
    for (std::size_t i = 0; i < series.size(); ++i)
        s.colours.push_back(palette[i % 3]);
    s.target = Shape::of(kind, std::move(labels), std::move(series));
    return s;
}

gui::Bounds const chart_surface{{10, 20}, {300, 200}};

std::vector<std::string> texts_of(Drawing const& d) {
    std::vector<std::string> out;
    for (auto const& t : d.texts)
        out.push_back(t.text);
    return out;
}

gui::Point centre_of(gui::QuadPrimitive const& q) {
    return {q.bounds.origin.x + q.bounds.size.width / 2, q.bounds.origin.y + q.bounds.size.height / 2};
}

}

TEST(ChartScene, WithoutSeriesGridlinesOnlyFromTheLeftEdge) {
    auto const d = Scene::draw(scene_of(ChartKind::Line, {}, {}), chart_surface, 1, six_px);
    ASSERT_EQ(d.grid.size(), 5u);  // 0, 0.25, 0.5, 0.75, 1
    EXPECT_TRUE(d.texts.empty());
    EXPECT_TRUE(d.lines.empty());
    for (auto const& g : d.grid) {
        EXPECT_EQ(g.bounds.origin.x, 10);  // a left margin of 0
        EXPECT_EQ(g.bounds.size.height, 1);
    }
    // No labels: a bottom band of 8, so the plot runs from 8 to 200 - 8 - 8 + 8 = 192.
    EXPECT_EQ(d.grid[0].bounds.origin.y, 20 + 192);  // 191.5 rounds half away to 192
    EXPECT_EQ(d.grid[4].bounds.origin.y, 20 + 8);                  // 7.5 rounds half away to 8
}

TEST(ChartScene, ALineRunOfOnePointDrawsNothingAndTheMarkerSitsOnTheLast) {
    auto const d = Scene::draw(scene_of(ChartKind::Line, {"a", "b", "c", "d"}, {{1, hole, 3, 4}}), chart_surface, 1, six_px);
    // Values 0..4 by 1: labels "0" to "4" are 6 px wide, so the plot starts at 8 + 6 = 14.
    ASSERT_EQ(d.lines.size(), 1u);
    auto const& verbs = d.lines[0].verbs;
    ASSERT_EQ(verbs.size(), 2u);
    float const left = 14, right = 300 - 6.5f, top = 8, bottom = 200 - 22 - 8 + 8;
    float const width = right - left;
    EXPECT_FLOAT_EQ(verbs[0].points[0].x, 10 + left + width * 2 / 3);
    EXPECT_FLOAT_EQ(verbs[0].points[0].y, 20 + bottom - (bottom - top) * 0.75f);
    EXPECT_FLOAT_EQ(verbs[1].points[0].x, 10 + right);
    EXPECT_EQ(d.lines[0].stroke_width, 2);
    // No interior dots on a run of two; one marker, 13 px across with the panel's border.
    ASSERT_EQ(d.dots.size(), 1u);
    EXPECT_EQ(d.dots[0].bounds.size.width, 13);
    EXPECT_EQ(d.dots[0].border.left, 2);
    EXPECT_EQ(d.dots[0].border_color, Theme::built_in_light().panel);
    EXPECT_FLOAT_EQ(centre_of(d.dots[0]).x, verbs[1].points[0].x);
    EXPECT_FLOAT_EQ(centre_of(d.dots[0]).y, verbs[1].points[0].y);
    // Five value labels and four category labels.
    EXPECT_EQ(texts_of(d), (std::vector<std::string>{"0", "1", "2", "3", "4", "a", "b", "c", "d"}));
}

TEST(ChartScene, AreasAndASingleCategoryInTheMiddle) {
    auto const d = Scene::draw(scene_of(ChartKind::Area, {}, {{2, 3, 5}}), chart_surface, 1, six_px);
    ASSERT_EQ(d.areas.size(), 1u);
    EXPECT_FLOAT_EQ(d.areas[0].fill.a, Theme::built_in_light().accent.a * 0.14f);
    ASSERT_EQ(d.dots.size(), 2u);  // the middle joint, then the marker
    EXPECT_EQ(d.dots[0].bounds.size.width, 2);

    auto const one = Scene::draw(scene_of(ChartKind::Line, {"only"}, {{5}}), chart_surface, 1, six_px);
    EXPECT_TRUE(one.lines.empty());
    ASSERT_EQ(one.dots.size(), 1u);
    float const left = 14;  // "0" to "6" are one character
    EXPECT_FLOAT_EQ(centre_of(one.dots[0]).x, 10 + left + (300 - 6.5f - left) / 2);
}

TEST(ChartScene, BarsHangFromTheBaselineAndSkipZero) {
    auto const d = Scene::draw(scene_of(ChartKind::Bar, {"a", "b", "c"}, {{4, -2, 0}}), chart_surface, 1, six_px);
    ASSERT_EQ(d.bars.size(), 2u);  // the bar of 0 is not drawn
    auto const& up = d.bars[0];
    auto const& down = d.bars[1];
    EXPECT_EQ(up.bounds.size.width, 28);  // one series in a wide slot
    EXPECT_EQ(up.bounds.origin.y + up.bounds.size.height, down.bounds.origin.y);  // both on the baseline
    EXPECT_EQ(up.radii, (gui::Corners<float>{3, 3, 0, 0}));
    EXPECT_EQ(down.radii, (gui::Corners<float>{0, 0, 3, 3}));
    EXPECT_EQ(up.fill.solid, Theme::built_in_light().accent);
    // Two series: groups of two bars 2 px apart.
    auto const two = Scene::draw(scene_of(ChartKind::Bar, {"a"}, {{4}, {2}}), chart_surface, 1, six_px);
    ASSERT_EQ(two.bars.size(), 2u);
    EXPECT_EQ(two.bars[1].bounds.origin.x - (two.bars[0].bounds.origin.x + two.bars[0].bounds.size.width), 2);
}

TEST(ChartScene, ATinySurfaceDrawsNothing) {
    auto const d = Scene::draw(scene_of(ChartKind::Bar, {"a"}, {{4}}), {{0, 0}, {300, 30}}, 1, six_px);
    EXPECT_TRUE(d.grid.empty() && d.texts.empty() && d.bars.empty());
}

TEST(ChartScene, AShortPlotLabelsEveryOtherTick) {
    // Plot height 40 (no labels: 40 + 8 + 8), 0..100 by 25: ticks 10 px apart, stride 2.
    auto const d = Scene::draw(scene_of(ChartKind::Line, {}, {{0, 100}}), {{0, 0}, {300, 56}}, 1, six_px);
    EXPECT_EQ(d.grid.size(), 5u);
    EXPECT_EQ(texts_of(d), (std::vector<std::string>{"0", "50", "100"}));
    // Right-aligned 8 px before the plot, centred on the gridline.
    float const left = 8 + 18;
    EXPECT_FLOAT_EQ(d.texts[2].origin.x, left - 8 - 18);
    EXPECT_FLOAT_EQ(d.texts[2].origin.y, 8 - 7);
}

TEST(ChartScene, CategoryLabelsThinAndAWideOneStartsAtZero) {
    auto const d = Scene::draw(scene_of(ChartKind::Bar, {std::string(80, 'x')}, {{1}}), {{0, 0}, {60, 200}}, 1, six_px);
    ASSERT_EQ(d.texts.size(), 6u);  // five value labels, the one category label
    EXPECT_EQ(d.texts.back().origin.x, 0);
    // Twelve labels of 6 characters on a narrow chart_surface keep only a thinned few, the first
    // among them.
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i)
        many.push_back("label" + std::to_string(i % 10));
    auto const thin = Scene::draw(scene_of(ChartKind::Line, many, {std::vector<double>(12, 1)}), chart_surface, 1, six_px);
    auto const shown = texts_of(thin);
    auto const first = std::find(shown.begin(), shown.end(), "label0");
    ASSERT_NE(first, shown.end());
    EXPECT_LT(shown.end() - first, 12);
    EXPECT_EQ(shown.back(), "label1");  // the last (the twelfth) fits
}

TEST(ChartScene, EntryGrowsBarsAndRevealsLines) {
    auto s = scene_of(ChartKind::Bar, {"a", "b"}, {{4, 4}});
    s.appeared = gui::Duration{};
    EXPECT_TRUE(Scene::draw(s, chart_surface, 1, six_px).bars.empty());
    s.appeared = gui::Duration::ms(150);
    auto d = Scene::draw(s, chart_surface, 1, six_px);
    ASSERT_EQ(d.bars.size(), 1u);  // the last bar starts 0.15 s after the first
    s.appeared = gui::Duration::ms(600);
    d = Scene::draw(s, chart_surface, 1, six_px);
    ASSERT_EQ(d.bars.size(), 2u);
    EXPECT_EQ(d.bars[0].bounds.size.height, d.bars[1].bounds.size.height);

    auto line = scene_of(ChartKind::Line, {}, {{1, 2, 3}});
    line.appeared = gui::Duration::ms(100);
    d = Scene::draw(line, chart_surface, 1, six_px);
    ASSERT_EQ(d.lines.size(), 1u);
    float const left = 14, right = 300 - 6.5f;
    float const q = 1 - std::pow(1 - 0.1f / 0.6f, 3.0f);
    auto const& tip = d.lines[0].verbs.back().points[0];
    EXPECT_NEAR(tip.x, 10 + left + (right - left) * q, 1e-3);
    EXPECT_FLOAT_EQ(centre_of(d.dots.back()).x, tip.x);  // the marker rides the tip
}

TEST(ChartScene, GlidesCrossFadeLabelSets) {
    auto s = scene_of(ChartKind::Bar, {"new"}, {{4}});
    s.from = Shape::of(ChartKind::Bar, {"old"}, {{4}});
    s.t = 0.2f;
    auto d = Scene::draw(s, chart_surface, 1, six_px);
    // The new set's fade is 0 at t = 0.2; the old one's 1 - 0.2 / 0.6.
    auto const old = std::find_if(d.texts.begin(), d.texts.end(), [](Label const& l) { return l.text == "old"; });
    ASSERT_NE(old, d.texts.end());
    EXPECT_FLOAT_EQ(old->fade, 1 - 0.2f / 0.6f);
    EXPECT_EQ(std::count_if(d.texts.begin(), d.texts.end(), [](Label const& l) { return l.text == "new"; }), 0);
    // At t = 0.5 both show, but the fainter set gives way where they would touch.
    s.t = 0.5f;
    d = Scene::draw(s, chart_surface, 1, six_px);
    auto const labels = texts_of(d);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "old") + std::count(labels.begin(), labels.end(), "new"), 1);
    // Shared gridlines (the same scale on both sides) stay at full strength.
    for (auto const& g : d.grid)
        EXPECT_FLOAT_EQ(g.fill.solid.a, Theme::built_in_light().line.a);
}

TEST(ChartScene, SixSeriesCycleThePalette) {
    auto const t = Theme::built_in_light();
    std::vector<Series> series(6);
    series[2].paint = zorv_ui::kit::Tone::of_color(gui::rgb(0xC8371E));
    auto const c = series_colours(series, t);
    EXPECT_EQ(c, (std::vector<gui::Hsla>{t.accent, t.blue, gui::rgb(0xC8371E), t.warn, t.ink2, t.accent}));
}
