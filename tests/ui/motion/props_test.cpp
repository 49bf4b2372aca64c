/*
 * Checks how JSON becomes transitions and goals. Input that can't be used never fails the reading
 * here: a bad field falls back to a default or to the base it is read over, and a bad goal key is
 * left out. Transition::read yields one How for the whole and overrides for single keys, which
 * start from the whole. Goal::read resolves names through the given Tokens and keeps the raw JSON
 * beside the frames.
 */
#include "ui/motion/props.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorv_ui::motion;
namespace json = zorv_core::json;

json::Value parse(std::string_view text) { return json::parse(text).value(); }

// Knows one colour and one radius. Other names give nothing, which lets the goal test check that
// an unresolved name drops its key.
struct FakeTokens final : Tokens {
    std::optional<std::array<float, 4>> bg(std::string_view name) const override {
        if (name == "panel")
            return std::array<float, 4>{0.1f, 0.2f, 0.3f, 1};
        return std::nullopt;
    }
    std::optional<float> radius(std::string_view name) const override {
        if (name == "md")
            return 9.f;
        return std::nullopt;
    }
};

// std::get throws when the variant holds the other kind, so a test that gets a tween where it
// expects a spring fails here.
Spring spring_of(How const& how) { return std::get<Spring>(how.kind); }
Tween tween_of(How const& how) { return std::get<Tween>(how.kind); }
How const smooth = *How::preset("smooth");

TEST(MotionSpec, UnreadableTransitionsAreSmooth) {
    for (auto text : {"null", "\"wobbly\"", "5", "[1]", "true"}) {
        SCOPED_TRACE(text);
        auto t = Transition::read(parse(text));
        EXPECT_EQ(t.all, smooth);
        EXPECT_TRUE(t.keys.empty());
    }
    // Naming the spring type switches to the plain defaults of 170, 26 and 1, while an object with
    // only a delay keeps the smooth spring.
    EXPECT_EQ(spring_of(Transition::read(parse(R"({"type":"spring"})")).all).params, (SpringParams{170, 26, 1}));
    auto delayed = Transition::read(parse(R"({"delay":100})"));
    EXPECT_EQ(spring_of(delayed.all).params, smooth_spring);
    EXPECT_EQ(delayed.all.timing.delay, gui::Duration::ms(100));
}

TEST(MotionSpec, SpringFieldsAreCheckedOneByOne) {
    // Each field falls back alone: a mass that is text leaves mass at 1, but the stiffness of 50
    // beside it still counts. Stiffness must be above zero, whereas zero damping is allowed.
    struct Case {
        char const* text;
        SpringParams params;
    } const cases[] = {
        {R"({"stiffness":300})", {300, 26, 1}},        // not the smooth damping
        {R"({"type":"tween","stiffness":100})", {100, 26, 1}},  // a spring key wins over the type
        {R"({"damping":0})", {170, 0, 1}},              // undamped
        {R"({"damping":-0.0})", {170, 0, 1}},
        {R"({"damping":-3})", {170, 26, 1}},
        {R"({"stiffness":0})", {170, 26, 1}},
        {R"({"mass":1e39})", {170, 26, 1}},             // infinite as a 32-bit float
        {R"({"mass":"heavy","stiffness":50})", {50, 26, 1}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto how = Transition::read(parse(c.text)).all;
        EXPECT_EQ(spring_of(how).params, c.params);
        // Negative zero compares equal to zero, so the check above would let it through; only the
        // sign bit shows that it was normalised.
        EXPECT_FALSE(std::signbit(spring_of(how).params.damping));
    }
}

TEST(MotionSpec, TweenFieldsClampAndRound) {
    // Durations are given in milliseconds, limited to 0 up to 600000 and rounded to whole
    // microseconds: 12.3456 becomes 12.346 ms, stored as 12'346'000 ns. In a Bezier the x values
    // are limited to 0 to 1 but the y values are free, so 1.5 becomes 1 while 2 and -1 stay. Steps
    // are cut to a whole number of at least 1.
    struct Case {
        char const* text;
        gui::Duration duration;
        Ease ease;
    } const cases[] = {
        {R"({"duration":-5})", {}, *Ease::named("ease-out")},
        {R"({"duration":1e9})", gui::Duration::ms(600000), *Ease::named("ease-out")},
        {R"({"duration":12.3456})", {12'346'000}, *Ease::named("ease-out")},
        {R"({"duration":123456.789})", {123'456'789'000}, *Ease::named("ease-out")},  // past a float's microseconds
        {R"({"ease":"ease-in"})", gui::Duration::ms(300), *Ease::named("ease-in")},
        {R"({"ease":"nope"})", gui::Duration::ms(300), *Ease::named("ease-out")},
        {R"({"ease":[0.2,2,1.5,-1]})", gui::Duration::ms(300), Ease{Bezier{0.2f, 2, 1, -1}}},
        {R"({"ease":[0,0,1]})", gui::Duration::ms(300), *Ease::named("ease-out")},
        {R"({"ease":[0,"a",1,1]})", gui::Duration::ms(300), *Ease::named("ease-out")},
        {R"({"ease":{"steps":0}})", gui::Duration::ms(300), Ease{Steps{1, false}}},
        {R"({"ease":{"steps":4.7,"position":"start"}})", gui::Duration::ms(300), Ease{Steps{4, true}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto tween = tween_of(Transition::read(parse(c.text)).all);
        EXPECT_EQ(tween.duration, c.duration);
        EXPECT_EQ(tween.ease, c.ease);
    }
}

TEST(MotionSpec, RepeatsAndTimes) {
    // The base repeats three times so that a value kept from it can be told apart from a default
    // of zero. Counts are cut down to whole numbers and limited to 0 up to 10000.
    auto base = Transition::read(parse(R"({"repeat":3})")).all;
    struct Case {
        char const* text;
        Repeat repeat;
    } const cases[] = {
        {R"({"repeat":2.9})", {2, false}},
        {R"({"repeat":-1})", {0, false}},
        {R"({"repeat":"forever"})", {0, true}},
        {R"({"repeat":"often"})", {3, false}},  // keeps the base's
        {R"({"repeat":1e6})", {10000, false}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(How::read_over(parse(c.text), base, {}).timing.repeat, c.repeat);
    }
    auto how = How::read_over(parse(R"({"times":[0,"x",0.5,1],"repeatType":"reverse","essential":true})"), base, {});
    // An entry that is not a number is skipped, and the usable ones around it stay in order.
    EXPECT_EQ(how.times, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(how.timing.repeat_type, RepeatType::Reverse);
    EXPECT_TRUE(how.essential);
    EXPECT_TRUE(std::holds_alternative<Tween>(how.kind));  // "times" makes a tween
}

TEST(MotionSpec, KeysInheritFromTheWholeUnlessGivenAPreset) {
    // Three ways to override the whole: an object with fields, a preset name, and an empty object.
    // Only the preset replaces everything, the others start from the 200 ms tween with its 50 ms
    // delay.
    auto t = Transition::read(parse(R"({"duration":200,"delay":50,"x":{"type":"spring"},"opacity":"snappy","layout":{}})"));
    EXPECT_EQ(tween_of(t.all).duration, gui::Duration::ms(200));
    EXPECT_EQ(tween_of(t.all).ease, *Ease::named("ease-out"));
    auto x = t.keys.at("x");
    EXPECT_EQ(spring_of(x).params, (SpringParams{170, 26, 1}));
    // Changing the kind to a spring replaces the tween's duration and ease, but the timing is
    // still inherited.
    EXPECT_EQ(x.timing.delay, gui::Duration::ms(50));
    EXPECT_EQ(t.keys.at("opacity"), *How::preset("snappy"));  // the preset drops the delay
    EXPECT_EQ(t.keys.at("layout"), t.all);
    EXPECT_FALSE(t.keys.count("y"));

    auto springy = Transition::read(parse(R"({"stiffness":400,"damping":10,"y":{"mass":2}})"));
    EXPECT_EQ(spring_of(springy.keys.at("y")).params, (SpringParams{400, 10, 2}));  // defaults from the whole

    // The extra delay is added to each entry's own: 50 + 30 gives 80 for the whole, and 0 + 30
    // gives 30 for the preset.
    auto staggered = Transition::delayed(t, gui::Duration::ms(30));
    EXPECT_EQ(staggered.all.timing.delay, gui::Duration::ms(80));
    EXPECT_EQ(staggered.keys.at("opacity").timing.delay, gui::Duration::ms(30));
}

TEST(MotionSpec, GoalsReadEachKeyOrLeaveItOut) {
    FakeTokens tokens;
    // Covers a key in each state: "x" has no usable frame and is left out, "y" loses only its bad
    // entry, opacity is limited to 1, "nope" resolves to nothing, and "lifted" reads as shadow 2.
    auto goal = Goal::read(parse(R"({"x":[null],"y":[0,"x",1],"opacity":1.7,"bg":"nope","radius":"md",
                                     "shadow":"lifted","transition":"bouncy"})"), tokens);
    EXPECT_FALSE(goal.values.count(Key::X));
    EXPECT_EQ(goal.values.at(Key::Y).second, (Frames{{0}, {1}}));
    // The raw value keeps even the entry that was skipped, so it still says what was written, not
    // what it resolved to.
    EXPECT_EQ(goal.values.at(Key::Y).first, parse(R"([0,"x",1])"));
    EXPECT_EQ(goal.values.at(Key::Opacity).second, (Frames{{1}}));
    EXPECT_FALSE(goal.values.count(Key::Bg));
    EXPECT_EQ(goal.values.at(Key::Radius).second, (Frames{{9}}));
    EXPECT_EQ(goal.values.at(Key::Shadow).second, (Frames{{2}}));
    ASSERT_TRUE(goal.transition);
    EXPECT_EQ(goal.transition->all, *How::preset("bouncy"));

    EXPECT_EQ(Goal::read(parse(R"({"bg":"panel","shadow":false})"), tokens).values.at(Key::Bg).second,
              (Frames{{0.1f, 0.2f, 0.3f, 1}}));
    // A goal that is not an object reads as one without values.
    for (auto text : {"[1,2]", "\"x\"", "null"})
        EXPECT_TRUE(Goal::read(parse(text), tokens).values.empty());
}

}
