/*
 * Checks the slider's arithmetic with no window. The first part places values on a scale of
 * minimum, maximum and step, and the second moves the thumbs of a value that is either one number
 * or a low and high pair. The operations return a new value and leave the old one alone, and keyed
 * returns nullopt when a key would change nothing.
 */
#include "ui/controls/scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zorv_ui::controls::slider::Scale;

TEST(SliderScale, Snaps) {
    // Steps are counted from the minimum, not from zero: 0.25 with step 0.5 allows 0.25 and 0.75,
    // plus the maximum of 1. A tie between two steps goes up, so 4.5 becomes 6. NaN and infinity
    // both fall back to the minimum, which is why infinity gives -5 and not 5.
    struct Case {
        Scale scale;
        double value;
        double snapped;
    } const cases[] = {
        {{0, 10, 3}, 9.6, 10},   {{0, 10, 3}, 9.4, 9},     {{0, 10, 3}, 9.5, 9},  // the tie goes to the step
        {{0, 10, 3}, 4.5, 6},    {{0, 10, 3}, -4, 0},      {{0, 10, 3}, 40, 10},
        {{0, 1, 0.1}, 0.30000000000000004, 0.3},           {{0, 1, 0.1}, 0.7 + 0.1, 0.8},
        {{0.25, 1, 0.5}, 0.5, 0.75}, {{0.25, 1, 0.5}, 0.3, 0.25}, {{0.25, 1, 0.5}, 0.95, 1},
        {{0, 10, 3}, std::numeric_limits<double>::quiet_NaN(), 0},
        {{-5, 5, 1}, std::numeric_limits<double>::infinity(), -5},
        // A maximum off the steps is taken when nearer, then written with the step's decimals:
        // whole steps give whole numbers; with the maximum's own decimals it is reached.
        {{0, 10.45, 1}, 10.4, 10}, {{0, 10.4, 1}, 10.3, 10}, {{0, 10.4, 1}, 11, 10},
        {{0, 10.4, 1}, 10.1, 10},  {{0, 10.45, 0.01}, 10.449, 10.45}, {{0, 1.05, 0.1}, 1.04, 1.05},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Scale::snap(c.scale, c.value), c.snapped)
            << c.scale.min << ".." << c.scale.max << " step " << c.scale.step << " at " << c.value;
}

TEST(SliderScale, PageAndPointer) {
    EXPECT_EQ(Scale::page({0, 100, 1}), 10);
    // A page is a tenth of the span, but a tenth of 5 is 0.5, less than the step, so one whole
    // step is used.
    EXPECT_EQ(Scale::page({0, 5, 1}), 1);
    EXPECT_EQ(Scale::at({0, 10.4, 1}, 1), 10);
    EXPECT_EQ(Scale::at({0, 10.4, 0.1}, 2), 10.4);
    EXPECT_EQ(Scale::at({0, 10.4, 1}, -1), 0);
    // The pointer's place is a fraction of the track, held between 0 and 1: 0.46 of 10 is 4.6,
    // which snaps to 5.
    EXPECT_EQ(Scale::at({0, 10, 1}, 0.46), 5);
}

}

namespace {

using namespace zorv_ui::controls::slider;

TEST(SliderValue, PressesPickTheNearerThumb) {
    // With both thumbs on 20 the side of the press decides, and a press on 20 itself takes the low
    // one. On 10 to 50, a press at 30 is 20 from each thumb and also goes to the low one, while 35
    // is nearer to the high one.
    struct Case {
        SliderValue value;
        double at;
        Thumb thumb;
        SliderValue after;
    } const cases[] = {
        {Range{20, 20}, 25, Thumb::High, Range{20, 25}}, {Range{20, 20}, 20, Thumb::Low, Range{20, 20}},
        {Range{20, 20}, 15, Thumb::Low, Range{15, 20}},  {Range{10, 50}, 35, Thumb::High, Range{10, 35}},
        {Range{10, 50}, 30, Thumb::Low, Range{30, 50}},  {4.0, 7, Thumb::One, 7.0},
    };
    for (auto const& c : cases) {
        auto const p = pressed(c.value, c.at);
        EXPECT_EQ(p.thumb, c.thumb) << c.at;
        EXPECT_EQ(p.value, c.after) << c.at;
    }
    // A dragged thumb stops at the other one. They neither cross nor swap, so the low end never
    // passes the high end.
    EXPECT_EQ(dragged(Range{20, 30}, Thumb::Low, 45), (SliderValue{Range{30, 30}}));
    EXPECT_EQ(dragged(Range{20, 30}, Thumb::High, 5), (SliderValue{Range{20, 20}}));
    EXPECT_NE(SliderValue{1.0}, (SliderValue{Range{1, 1}}));
    EXPECT_EQ(std::string(thumb_word(Thumb::High)), "high");
}

TEST(SliderValue, KeysStepAndStopAtTheEnds) {
    Scale const tenth{0, 1, 0.1};
    // 0.7 + 0.1 falls just short of 0.8 in doubles, so an exact match needs the result to be
    // snapped.
    EXPECT_EQ(keyed(tenth, 0.7, Thumb::One, KeyStep::Next), (SliderValue{0.8}));
    EXPECT_EQ(keyed(tenth, 0.0, Thumb::One, KeyStep::First), std::nullopt);
    EXPECT_EQ(keyed(tenth, 1.0, Thumb::One, KeyStep::Next), std::nullopt);
    // Next would reach 11, which the scale brings back to 10, so nothing changes. Last goes
    // straight to the maximum and keeps its 10.4.
    EXPECT_EQ(keyed({0, 10.4, 1}, 10.0, Thumb::One, KeyStep::Next), std::nullopt);
    EXPECT_EQ(keyed({0, 10.4, 1}, 10.0, Thumb::One, KeyStep::Last), (SliderValue{10.4}));
    EXPECT_EQ(keyed({0, 100, 1}, 50.0, Thumb::One, KeyStep::PreviousPage), (SliderValue{40.0}));
    EXPECT_EQ(keyed({0, 100, 1}, Range{40, 40}, Thumb::Low, KeyStep::Next), std::nullopt);  // stopped by high
    EXPECT_EQ(keyed({0, 100, 1}, Range{40, 60}, Thumb::High, KeyStep::Last), (SliderValue{Range{40, 100}}));
    EXPECT_EQ(filled({0, 100, 1}, Range{25, 50}), (Filled{0.25f, 0.5f}));
    EXPECT_EQ(filled({0, 100, 1}, 150.0), (Filled{0, 1}));
    // A scale without length fills nothing, where a plain division by its span would be 0 / 0.
    EXPECT_EQ(filled({5, 5, 1}, 5.0), (Filled{0, 0}));
}

}
