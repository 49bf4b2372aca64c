// The layout engine's questions to measured leaves.
#include "gui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace gui;

namespace {

// A leaf that wraps like text: five words of 30 px with 6 px spaces, rows of 20 px. Its
// answer depends on the width alone.
Measurement five_words(KnownSize known, AvailableSize available) {
    constexpr float word = 30, space = 6;
    std::optional<float> width = known.width;
    if (!width && available.width.is_definite())
        width = available.width.value;
    if (!width && available.width.kind == AvailableSpace::Kind::MinContent)
        width = word;
    int rows = 1;
    float row = word, widest = word;
    for (int i = 1; i < 5; ++i) {
        if (width && row + space + word > *width + 0.001f) {
            ++rows;
            row = word;
        } else {
            row += space + word;
        }
        widest = std::max(widest, row);
    }
    return {{widest, 20.f * static_cast<float>(rows)}, 15.f};
}

LayoutStyle style(std::function<void(LayoutStyle&)> const& set) {
    LayoutStyle s;
    set(s);
    return s;
}

// Builds a layout around one measured leaf (added by `leaf`) and gives its root.
using Build = std::function<LayoutId(LayoutEngine&, std::function<LayoutId(LayoutStyle)> const& leaf)>;

struct LayoutCase {
    std::string name;
    Build build;
};

std::vector<LayoutCase> const layout_cases = {
    // A settings row: the label takes what the control leaves it and wraps.
    {"label beside a control", [](LayoutEngine& e, auto const& leaf) {
         auto label = leaf(style([](LayoutStyle& s) { s.grow = 1; s.min_width = px(0); }));
         auto control = e.add_box(style([](LayoutStyle& s) { s.width = px(120); s.height = px(30); }), {});
         return e.add_box(style([](LayoutStyle& s) { s.width = px(220); s.column_gap = 10; }), {label, control});
     }},
    // A box of a fixed width inside a padded box sized by its content: the fixed box's
    // automatic minimum asks the leaf at its min-content width and at its own.
    {"fixed width inside an auto box", [](LayoutEngine& e, auto const& leaf) {
         auto text = leaf(style([](LayoutStyle& s) { s.width = percent(100); }));
         auto fixed = e.add_box(style([](LayoutStyle& s) { s.width = px(100); }), {text});
         auto padded = e.add_box(style([](LayoutStyle& s) { s.padding = Edges<Length>::all(px(10)); }), {fixed});
         return e.add_box(style([](LayoutStyle& s) { s.direction = FlexDirection::Column; }), {padded});
     }},
    // A column that stretches the leaf across a box sized by its parent's row.
    {"stretched in a column in a row", [](LayoutEngine& e, auto const& leaf) {
         auto text = leaf(LayoutStyle{});
         auto column = e.add_box(style([](LayoutStyle& s) { s.direction = FlexDirection::Column; s.shrink = 1; }), {text});
         auto side = e.add_box(style([](LayoutStyle& s) { s.width = px(250); s.height = px(40); }), {});
         return e.add_box(style([](LayoutStyle& s) { s.align_items = AlignItems::Start; }), {column, side});
     }},
};

struct Laid {
    std::vector<Bounds> bounds;
    std::vector<AvailableSpace> widths;  // the width of each question the leaf was asked
};

Laid lay_out(LayoutCase const& c, bool by_width) {
    LayoutEngine engine;
    Laid laid;
    MeasureFn counted = [&laid](KnownSize known, AvailableSize available) {
        laid.widths.push_back(known.width ? AvailableSpace::definite(*known.width) : available.width);
        return five_words(known, available);
    };
    auto root = c.build(engine, [&](LayoutStyle s) {
        return by_width ? engine.add_measured_by_width(std::move(s), counted) : engine.add_measured(std::move(s), counted);
    });
    engine.compute(root, {400, 300});
    for (std::uint32_t i = 0; i < engine.node_count(); ++i)
        laid.bounds.push_back(engine.bounds({i}));
    return laid;
}

}  // namespace

// A leaf measured by its width is asked each width once in a layout, and the layout is the
// one it gets when the leaf answers every question.
TEST(LayoutEngine, ALeafMeasuredByItsWidthIsAskedEachWidthOnce) {
    for (auto const& c : layout_cases) {
        SCOPED_TRACE(c.name);
        auto const every = lay_out(c, false);
        auto const once = lay_out(c, true);
        EXPECT_EQ(once.bounds, every.bounds);
        auto widths = once.widths;
        std::sort(widths.begin(), widths.end(), [](auto const& a, auto const& b) {
            return std::pair(a.kind, a.value) < std::pair(b.kind, b.value);
        });
        EXPECT_EQ(std::adjacent_find(widths.begin(), widths.end()), widths.end()) << "a width asked twice";
        EXPECT_LT(once.widths.size(), every.widths.size());
    }
}
