#include "ui/graphics/chart_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zorv_ui::graphics::chart;

namespace {

double const gap = std::numeric_limits<double>::quiet_NaN();

gui::Instant chart_ms(std::int64_t ms) { return gui::Instant{} + gui::Duration::ms(ms); }

Shape bar_shape(std::vector<double> values, std::vector<std::string> labels = {}) {
    return Shape::of(ChartKind::Bar, std::move(labels), {std::move(values)});
}

}

TEST(ChartMotion, MissingPointsTweenFromTheBaselineOrTheirNeighbour) {
    struct Case {
        std::vector<double> a, b;
        ChartKind kind;
        std::vector<double> half;
    };
    Case const cases[] = {
        {{1, 2}, {1, 2, 6}, ChartKind::Line, {1, 2, 4}},       // a new last point starts at the old last
        {{1, 2}, {1, 2, 6}, ChartKind::Bar, {1, 2, 3}},        // a new bar grows from 0
        {{gap, 4}, {2, 4}, ChartKind::Area, {3, 4}},           // no point before: the first after
        {{8, 4}, {gap, 4}, ChartKind::Line, {6, 4}},           // vanishing: towards its neighbour in b
        {{gap}, {gap}, ChartKind::Line, {gap}},                // missing on both sides stays missing
        {{}, {gap, 5}, ChartKind::Line, {gap, 2.5}},           // nothing on the old side: from 0
    };
    for (auto const& c : cases) {
        auto const got = tween_series(c.a, c.b, 0.5f, c.kind);
        ASSERT_EQ(got.size(), c.half.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.half[i]))
                EXPECT_TRUE(std::isnan(got[i]));
            else
                EXPECT_DOUBLE_EQ(got[i], c.half[i]) << i;
        }
    }
}

TEST(ChartMotion, BetweenSwitchesLabelsAndStepAtHalfWay) {
    auto const a = Shape::of(ChartKind::Line, {"a", "b"}, {{0, 10}});        // 0..10 by 2.5
    auto const b = Shape::of(ChartKind::Bar, {"x", "y", "z"}, {{0, 100}, {1}});  // 0..100 by 25
    auto const early = Shape::between(a, b, 0.25f);
    EXPECT_EQ(early.labels, a.labels);
    EXPECT_DOUBLE_EQ(early.scale.step, 2.5);
    EXPECT_DOUBLE_EQ(early.scale.hi, 10 + 90 * 0.25);
    EXPECT_FLOAT_EQ(early.slots, 2.25f);
    EXPECT_EQ(early.kind, ChartKind::Bar);
    ASSERT_EQ(early.series.size(), 2u);
    EXPECT_DOUBLE_EQ(early.series[1][0], 0.25);  // a bar series that is new grows from 0
    auto const late = Shape::between(a, b, 0.5f);
    EXPECT_EQ(late.labels, b.labels);
    EXPECT_DOUBLE_EQ(late.scale.step, 25);
}

TEST(ChartMotion, EntryThenGlidesAndInterruptedGlides) {
    Motion m(ChartKind::Bar);
    // An empty chart is at rest.
    EXPECT_FALSE(m.show(Shape::of(ChartKind::Bar, {}, {}), chart_ms(0), true).running());
    // The first data play the entry, not a glide.
    auto moment = m.show(bar_shape({1, 2, 3}), chart_ms(100), true);
    EXPECT_FALSE(moment.from);
    ASSERT_TRUE(moment.appeared);
    EXPECT_EQ(*moment.appeared, gui::Duration{});
    EXPECT_EQ(m.show(bar_shape({1, 2, 3}), chart_ms(400), true).appeared, gui::Duration::ms(300));
    EXPECT_FALSE(m.show(bar_shape({1, 2, 3}), chart_ms(700), true).running());  // 0.6 s: the entry ends

    // New values glide from the old picture.
    moment = m.show(bar_shape({3, 2, 1}), chart_ms(1000), true);
    ASSERT_TRUE(moment.from);
    EXPECT_EQ(moment.from->series[0], (std::vector<double>{1, 2, 3}));
    EXPECT_FLOAT_EQ(moment.t, 0);
    moment = m.show(bar_shape({3, 2, 1}), chart_ms(1200), true);
    EXPECT_FLOAT_EQ(moment.t, ease(static_cast<float>(0.2 / 0.45)));
    // Changed again after 0.2 s: the next glide starts from the bars as drawn then.
    moment = m.show(bar_shape({5, 5, 5}), chart_ms(1200), true);
    ASSERT_TRUE(moment.from);
    float const p = ease(static_cast<float>(0.2 / 0.45));
    EXPECT_NEAR(moment.from->series[0][0], 1 + 2 * p, 1e-6);
    EXPECT_NEAR(moment.from->series[0][2], 3 - 2 * p, 1e-6);
    EXPECT_FLOAT_EQ(moment.t, 0);
    EXPECT_FALSE(m.show(bar_shape({5, 5, 5}), chart_ms(1650), true).running());  // 0.45 s later: at rest

    // A switch of kind with data plays the entry again.
    moment = m.show(Shape::of(ChartKind::Line, {}, {{5, 5, 5}}), chart_ms(2000), true);
    EXPECT_FALSE(moment.from);
    EXPECT_TRUE(moment.appeared);
}

TEST(ChartMotion, SameDataStartsNothingAndAnimateOffDrawsAtOnce) {
    Motion m(ChartKind::Line);
    auto const first = Shape::of(ChartKind::Line, {"a"}, {{1, gap, 3}});
    m.show(first, chart_ms(0), true);
    // The same numbers, and a gap that stays a gap (even as infinity), are no change.
    auto const again = Shape::of(ChartKind::Line, {"a"}, {{1, std::numeric_limits<double>::infinity(), 3}});
    EXPECT_FALSE(m.show(again, chart_ms(700), true).running());
    EXPECT_FALSE(m.show(again, chart_ms(800), true).running());

    // Off: new data show at once, and a running glide ends.
    m.show(Shape::of(ChartKind::Line, {"a"}, {{4}}), chart_ms(900), true);
    auto const off = m.show(Shape::of(ChartKind::Line, {"a"}, {{9}}), chart_ms(950), false);
    EXPECT_FALSE(off.running());
    EXPECT_EQ(m.current.series[0], std::vector<double>{9});
    Motion fresh(ChartKind::Bar);
    EXPECT_FALSE(fresh.show(bar_shape({1, 2}), chart_ms(0), false).running());
}

TEST(ChartMotion, AGlideInterruptedPastHalfWayCarriesTheNewLabels) {
    Motion m(ChartKind::Line);
    m.show(Shape::of(ChartKind::Line, {"a", "b"}, {{1, 2}}), chart_ms(0), true);
    m.show(Shape::of(ChartKind::Line, {"c", "d"}, {{1, 2}}), chart_ms(1000), true);
    // ease(0.2 / 0.45) is past 0.5: the picture on screen has "c", "d".
    auto const moment = m.show(Shape::of(ChartKind::Line, {"e"}, {{1, 2}}), chart_ms(1200), true);
    ASSERT_TRUE(moment.from);
    EXPECT_EQ(moment.from->labels, (std::vector<std::string>{"c", "d"}));
}
