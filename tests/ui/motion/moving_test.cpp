/*
 * Drives per-key animation state through aim, sample, appear, hold and throw_key, and checks what
 * each leaves in the keys map. An aim compares the goal with what a key already has and may start
 * a track; a later sample advances the tracks to an instant, writes value and velocity back into
 * the state, and reports whether motion goes on. Time is passed in as offsets from one fixed
 * instant, so results don't depend on a clock. A last test covers Glide, which moves a point the
 * same way.
 */
#include "ui/motion/moving.h"

#include "ui/motion/glide.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_ui::motion;
namespace json = zorv_core::json;

gui::Instant const t0{1'000'000'000};
gui::Instant at(double seconds) { return t0 + gui::Duration::seconds(seconds); }

// Resolves one colour despite its name: "a" is opaque red. The recolour test needs a "bg" that
// resolves, since an unknown name would leave the key out of the goal.
struct NoTokens final : Tokens {
    std::optional<std::array<float, 4>> bg(std::string_view name) const override {
        if (name == "a")
            return std::array<float, 4>{1, 0, 0, 1};
        return std::nullopt;
    }
    std::optional<float> radius(std::string_view) const override { return std::nullopt; }
};

Goal goal(std::string_view text, Tokens const& tokens = NoTokens{}) { return Goal::read(json::parse(text).value(), tokens); }

// Where a key goes when a goal stops naming it. Opacity rests at 1, so an element whose "opacity"
// is removed becomes fully visible, not hidden.
std::map<Key, Channels> const rest{{Key::X, {0}}, {Key::Y, {0}}, {Key::Opacity, {1}}, {Key::Bg, {0, 0, 0, 0}},
                                   {Key::Radius, {0}}, {Key::Shadow, {0}}};
Transition const smooth = Transition::read(nullptr);

Channels value_of(Moving const& m, Key key) { return m.keys.at(key).value; }

TEST(MotionMoving, AimingTwiceAtTheSameGoalChangesNothing) {
    Moving m;
    auto g = goal(R"({"x":10})");
    Aim aim{t0, g, rest, smooth};
    EXPECT_TRUE(Moving::aim(m, aim, smooth, {}));  // first sight: x stands at 10 already
    EXPECT_EQ(value_of(m, Key::X), Channels{10});
    EXPECT_FALSE(Moving::aim(m, aim, smooth, {}));
    auto again = goal(R"({"x":10})");
    // The goal is parsed afresh and the instant is later, so the aim must compare what the goal
    // says, not which object it is or when it came.
    EXPECT_FALSE(Moving::aim(m, Aim{at(0.1), again, rest, smooth}, smooth, {}));
}

TEST(MotionMoving, RetargetingMidFlightKeepsPositionAndSpeed) {
    Moving m;
    auto first = goal(R"({"x":0})");
    // The first aim only places x at 0, without a track. The second, at the same instant, is what
    // starts the flight from 0 to 100.
    Moving::aim(m, Aim{t0, first, rest, smooth}, smooth, {});
    auto second = goal(R"({"x":100})");
    Moving::aim(m, Aim{t0, second, rest, smooth}, smooth, {});
    EXPECT_TRUE(Moving::sample(m, at(0.1)));
    auto value = value_of(m, Key::X)[0];
    auto speed = m.keys.at(Key::X).velocity[0];
    EXPECT_GT(value, 0);
    EXPECT_GT(speed, 0);

    auto third = goal(R"({"x":-50})");
    // Aimed at the instant of the last sample, so the next sample sees the new track at zero
    // elapsed time and must give the old position and speed, though the target now lies the other
    // way.
    EXPECT_TRUE(Moving::aim(m, Aim{at(0.1), third, rest, smooth}, smooth, {}));
    Moving::sample(m, at(0.1));
    EXPECT_FLOAT_EQ(value_of(m, Key::X)[0], value);
    EXPECT_NEAR(m.keys.at(Key::X).velocity[0], speed, std::abs(speed) * 1e-4);
    // Five seconds is far beyond the spring's settling time. Once sample reports no motion, the
    // value is exactly the target and the track is dropped.
    while (Moving::sample(m, at(5)))
        ;
    EXPECT_EQ(value_of(m, Key::X), Channels{-50});
    EXPECT_FALSE(m.keys.at(Key::X).track);
}

TEST(MotionMoving, ReduceMotionJumpsPositionsUnlessEssential) {
    for (bool essential : {false, true}) {
        SCOPED_TRACE(essential);
        Moving m;
        auto start = goal(R"({"x":0,"opacity":0})");
        // The last field of the aim turns reduced motion on. This first aim only places the keys,
        // giving the second something to move from.
        Moving::aim(m, Aim{t0, start, rest, smooth, true}, smooth, {});
        auto transition = Transition::read(json::parse(essential ? R"({"essential":true})" : "null").value());
        auto end = goal(R"({"x":80,"opacity":1})");
        Moving::aim(m, Aim{t0, end, rest, transition, true}, transition, {});
        Moving::sample(m, at(0.05));
        // One line checks both passes: without "essential" x is already 80 after 50 ms, and with
        // it x is still on its way.
        EXPECT_EQ(value_of(m, Key::X)[0] == 80, !essential);
        EXPECT_LT(value_of(m, Key::Opacity)[0], 1);  // fades still animate
    }
}

TEST(MotionMoving, RemovedKeysReturnToRestAndTokenChangesJump) {
    Moving m;
    NoTokens tokens;
    auto g = goal(R"({"opacity":0.5,"bg":"a"})", tokens);
    Moving::aim(m, Aim{t0, g, rest, smooth}, smooth, {});
    Moving::sample(m, at(5));
    // An empty goal names no opacity, so the key is aimed from 0.5 back to its rest value of 1
    // instead of staying where it was.
    auto without = goal("{}");
    EXPECT_TRUE(Moving::aim(m, Aim{at(5), without, rest, smooth}, smooth, {}));
    while (Moving::sample(m, at(10)))
        ;
    EXPECT_EQ(value_of(m, Key::Opacity), Channels{1});

    // The same raw "bg" now resolves to another colour: it jumps, and nothing is re-aimed.
    Moving n;
    Moving::aim(n, Aim{t0, g, rest, smooth}, smooth, {});
    auto recoloured = g;
    // Each goal value pairs the raw JSON with the frames it resolved to. Changing only the frames
    // imitates a theme change under an unchanged "bg".
    recoloured.values.at(Key::Bg).second = {{0, 0, 1, 1}};
    EXPECT_FALSE(Moving::aim(n, Aim{t0, recoloured, rest, smooth}, smooth, {}));
    EXPECT_EQ(value_of(n, Key::Bg), (Channels{0, 0, 1, 1}));
    EXPECT_FALSE(n.keys.at(Key::Bg).track);
}

TEST(MotionMoving, KeyframesStartAtTheirFirstFrameAsADefaultTween) {
    Moving m;
    auto placed = goal(R"({"x":300})");
    Moving::aim(m, Aim{t0, placed, rest, smooth}, smooth, {});
    auto frames = goal(R"({"x":[0,100]})");
    // A list of frames starts at its own first frame, so x leaves 300 for 0 at once. The spring
    // transition passed here is not used for it: the values below are those of a 300 ms ease-out
    // tween, where 150 ms is progress 0.5 and 310 ms is past the end.
    Moving::aim(m, Aim{t0, frames, rest, smooth}, smooth, {});
    Moving::sample(m, t0);
    EXPECT_EQ(value_of(m, Key::X), Channels{0});
    Moving::sample(m, at(0.15));
    EXPECT_NEAR(value_of(m, Key::X)[0], 100 * Ease::at(*Ease::named("ease-out"), 0.5f), 1e-3);
    EXPECT_FALSE(Moving::sample(m, at(0.31)));
}

TEST(MotionMoving, AppearFadesFromTheEnterValues) {
    auto enter = goal(R"({"opacity":0})");
    auto animate = goal(R"({"y":20})");
    // Opacity is only in the enter values, so it starts at 0 and fades to its rest value of 1.
    auto m = Moving::appear(&enter, Aim{t0, animate, rest, smooth});
    EXPECT_EQ(value_of(m, Key::Opacity), Channels{0});
    EXPECT_TRUE(m.keys.at(Key::Opacity).track);
    EXPECT_FALSE(m.keys.at(Key::Y).track);  // not in enter: stands at its target
    EXPECT_EQ(value_of(m, Key::Y), Channels{20});
    while (Moving::sample(m, at(5)))
        ;
    EXPECT_EQ(value_of(m, Key::Opacity), Channels{1});
}

TEST(MotionMoving, HoldThenThrow) {
    Moving m;
    auto home = goal(R"({"x":0})");
    Moving::aim(m, Aim{t0, home, rest, smooth}, smooth, {});
    auto away = goal(R"({"x":200})");
    Moving::aim(m, Aim{t0, away, rest, smooth}, smooth, {});
    Moving::sample(m, at(0.05));
    auto held = value_of(m, Key::X);
    // Holding stops x at its last sampled value and makes that value its only frame, so 200 is no
    // longer its target.
    Moving::hold(m);
    EXPECT_FALSE(m.keys.at(Key::X).track);
    EXPECT_EQ(m.keys.at(Key::X).frames, Frames{held});

    Moving n;
    Moving::aim(n, Aim{t0, home, rest, smooth}, smooth, {});
    // The throw starts a track at 40 with speed 800, heading back to the goal of 0. Sampling that
    // track at its own start must return both numbers unchanged.
    EXPECT_FLOAT_EQ(Moving::throw_key(n, Key::X, smooth.all, false, t0, 40, 800), 40);
    auto s = Track::sample(*n.keys.at(Key::X).track, t0);
    EXPECT_FLOAT_EQ(s.values[0], 40);
    EXPECT_FLOAT_EQ(s.velocities[0], 800);
    // With the fourth argument true nothing flies: x is put at its goal at once, and the track of
    // the earlier throw is gone.
    Moving::throw_key(n, Key::X, smooth.all, true, t0, 40, 800);
    EXPECT_EQ(value_of(n, Key::X), Channels{0});
    EXPECT_FALSE(n.keys.at(Key::X).track);
    Moving empty;
    EXPECT_FLOAT_EQ(Moving::throw_key(empty, Key::X, smooth.all, false, t0, 7, 0), 7);  // nothing shown: the offset
}

TEST(MotionGlide, TweenRetargetCarriesSpeedOnlyWhenMoving) {
    auto tween = Transition::read(json::parse(R"({"duration":200,"ease":"linear"})").value()).all;
    Glide g;
    // A new Glide moves from the origin on its first aim, unlike a key of Moving. With a linear
    // 200 ms tween to 100, 100 ms gives 50.
    Glide::aim(g, {100, 0}, tween, t0);
    auto [p, moving] = Glide::sample(g, at(0.1));
    EXPECT_TRUE(moving);
    EXPECT_NEAR(p[0], 50, 1e-3);
    auto speed = g.velocity[0];
    Glide::aim(g, {0, 0}, tween, at(0.1));
    Glide::sample(g, at(0.1));
    EXPECT_NEAR(g.velocity[0], speed, std::abs(speed) * 0.01);
    auto [end, still] = Glide::sample(g, at(1));
    EXPECT_FALSE(still);
    EXPECT_EQ(end, (Point2{0, 0}));
    EXPECT_EQ(g.velocity, (Point2{0, 0}));

    Glide resting;
    Glide::aim(resting, {10, 10}, tween, t0);
    // A glide at rest has no speed to carry, so its tween gets no carry at all, not one of zeros.
    EXPECT_TRUE(std::get<TweenShape>(resting.track->shape).carry.empty());
}

}
