#include "ui/graphics/chart_scale.h"

#include "fixtures/command_output.h"
#include "fixtures/folder.h"

#include "fixtures/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace zorv_ui::graphics::chart::scale;

namespace {

double const not_a_number = std::numeric_limits<double>::quiet_NaN();
double const infinity = std::numeric_limits<double>::infinity();

std::string joined_labels(Scale const& s) {
    std::string out;
    for (double t : Scale::ticks(s))
        out += (out.empty() ? "" : " ") + tick_label(t, s.step);
    return out;
}

}

TEST(ChartScale, RoundScalesFromTheData) {
    struct Case {
        std::vector<double> values;
        Scale scale;
    };
    Case const cases[] = {
        {{3, 7, 12}, {0, 15, 5}},
        {{0, 100}, {0, 100, 25}},
        {{-3, 8}, {-5, 10, 5}},
        {{0.2, 0.9}, {0, 1, 0.25}},
        {{1500, 2300}, {0, 3000, 1000}},
        {{5}, {0, 6, 2}},
        {{-5}, {-6, 0, 2}},           // only negatives end at 0 on top
        {{}, {0, 1, 0.25}},           // no data: the fallback
        {{0, 0, 0}, {0, 1, 0.25}},    // all zeros: the fallback
        {{not_a_number, infinity, -infinity, 4}, {0, 4, 1}},  // values that are not finite are ignored
        {{1e308, -1e308}, {0, 1, 0.25}},   // a range that overflows falls back
    };
    for (auto const& c : cases) {
        auto const s = Scale::of(c.values);
        EXPECT_DOUBLE_EQ(s.lo, c.scale.lo) << testing::PrintToString(c.values);
        EXPECT_DOUBLE_EQ(s.hi, c.scale.hi) << testing::PrintToString(c.values);
        EXPECT_DOUBLE_EQ(s.step, c.scale.step) << testing::PrintToString(c.values);
    }
    EXPECT_EQ(joined_labels(Scale::of(std::vector<double>{0})), "0 0.25 0.5 0.75 1");
}

TEST(ChartScale, TickLabelsAreShortWithAUnitPerValue) {
    struct Case {
        double value, step;
        char const* label;
    };
    Case const cases[] = {
        {2500, 500, "2.5k"},  {1000, 500, "1k"},     {-2000, 1000, "-2k"},   {750, 250, "750"},
        {0.3, 0.1, "0.3"},    {0.01, 0.005, "0.01"}, {-0.005, 0.005, "-0.005"}, {3000000, 1000000, "3M"},
        {0, 5, "0"},          {1e-9, 0.25, "0"},      // within a millionth of a step of 0
        {-0.0000004, 0.000001, "0"},  // rounds to "-0"
        {-0.4, 1, "0"},               // "-0" after rounding to whole steps
        {2.5e12, 5e11, "2.5T"},  {7e9, 1e9, "7B"},
        {1.0 / 3, 1.0 / 3, "0.333333"},  // no short decimal form: six decimals
    };
    for (auto const& c : cases)
        EXPECT_EQ(tick_label(c.value, c.step), c.label) << c.value << " by " << c.step;
    EXPECT_EQ(joined_labels({0, 2000, 500}), "0 500 1k 1.5k 2k");
    // The desktop's decimal comma changes none of them.
    zorv_test::CommaNumbers comma;
    if (!comma.ready())
        return;
    for (auto const& c : cases)
        EXPECT_EQ(tick_label(c.value, c.step), c.label) << c.value << " by " << c.step << " under a comma locale";
}

// Scales and labels of 400 generated value sets against a python3 computation that uses
// Python's own float formatting.
TEST(ChartScale, AgreesWithPython) {
    auto const out = zorv_test::command_output(std::string(ZORV_PYTHON3) + " '" + zorv_fixtures::folder() +
                                               "/graphics/chart_scale.py'");
    std::istringstream lines(out);
    std::string line;
    std::size_t compared = 0;
    while (std::getline(lines, line)) {
        auto const a = line.find('|'), b = line.rfind('|');
        ASSERT_NE(a, b) << line;
        std::vector<double> values;
        std::istringstream vs(line.substr(0, a));
        for (double v; vs >> v;)
            values.push_back(v);
        std::istringstream ss(line.substr(a + 1, b - a - 1));
        Scale want;
        ss >> want.lo >> want.hi >> want.step;
        auto const got = Scale::of(values);
        EXPECT_EQ(got, want) << line;
        EXPECT_EQ(joined_labels(got), line.substr(b + 1)) << line;
        ++compared;
    }
    EXPECT_EQ(compared, 400u);
}

TEST(ChartScale, CategoryLabelsThinOutWithoutCrowding) {
    // Labels 40 px wide, centres 45 px apart: 5 px between neighbours.
    auto spans = [](int n) {
        std::vector<Span> out;
        for (int i = 0; i < n; ++i)
            out.push_back({45.0f * i, 45.0f * i + 40});
        return out;
    };
    using Indices = std::vector<std::size_t>;
    EXPECT_EQ(shown_labels(spans(5), 12), (Indices{0, 2, 4}));
    EXPECT_EQ(shown_labels(spans(4), 12), (Indices{0, 3}));  // the fourth replaces the third
    EXPECT_EQ(shown_labels(spans(1), 12), (Indices{0}));
    EXPECT_EQ(shown_labels({}, 12), Indices{});
    EXPECT_EQ(shown_labels(spans(3), 4), (Indices{0, 1, 2}));  // 5 px apart fits a gap of 4
    // Two labels on top of each other: the first alone.
    std::vector<Span> const same{{0, 40}, {0, 40}};
    EXPECT_EQ(shown_labels(same, 12), (Indices{0}));
}
