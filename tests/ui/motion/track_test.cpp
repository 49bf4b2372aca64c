/*
 * Checks the arithmetic of single tracks, both springs and tweens. Track::play evaluates one
 * numbered play at a time within it, while Track::sample takes an instant and works out delay,
 * play and completion first. Springs are compared with numbers that an external python3 script
 * integrates, so the closed forms are not tested against themselves. The other tests cover
 * settling, repeats, keyframe offsets and the speed carried into a tween.
 */
#include "ui/motion/track.h"

#include "ui/motion/python_oracle.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace zorv_ui::motion;

gui::Instant const t0{1'000'000'000};
gui::Instant at(double seconds) { return t0 + gui::Duration::seconds(seconds); }

// The count is of repeats after the first play, so repeating(1, ...) plays twice. There is no
// delay.
Timing repeating(std::uint32_t times, RepeatType type) { return Timing{Repeat{times, false}, {}, type}; }

// python integrates m·x'' = −k·x − c·v with fourth-order Runge-Kutta; the closed forms of
// every damping regime must follow it.
TEST(MotionTrack, SpringFollowsNumericIntegration) {
    // The regime follows from damping squared against 4 · stiffness · mass. The first case has
    // about 1289.09 on both sides, the second 309.5 against 631.7, the third 3600 against 800, and
    // the last 0.
    struct Case {
        SpringParams params;
        float from, to, velocity;
    } const cases[] = {
        {{322.27286f, 35.903919f, 1}, 100, 0, 0},  // critically damped ("smooth")
        {{157.91368f, 17.592918f, 1}, 0, 50, 300},  // under-damped ("bouncy")
        {{100, 60, 2}, -20, 10, -100},              // over-damped
        {{170, 0, 1}, 10, 0, 0},                    // undamped
    };
    std::ostringstream script;
    script << "cases = [";
    for (auto const& c : cases)
        script << "(" << c.params.stiffness << "," << c.params.damping << "," << c.params.mass << "," << c.from - c.to
               << "," << c.velocity << "),";
    // The script steps by 0.1 ms for one second and prints position and speed at every 500th step,
    // which is each 0.05 s from 0 to 1: 21 samples of two numbers per case.
    script << "]\n"
              "h = 1e-4\n"
              "def f(x, v, k, c, m): return v, (-k*x - c*v) / m\n"
              "for (k, c, m, x, v) in cases:\n"
              "    for step in range(int(1.0 / h) + 1):\n"
              "        if step % 500 == 0: print(repr(x)); print(repr(v))\n"
              "        a1, b1 = f(x, v, k, c, m)\n"
              "        a2, b2 = f(x + h/2*a1, v + h/2*b1, k, c, m)\n"
              "        a3, b3 = f(x + h/2*a2, v + h/2*b2, k, c, m)\n"
              "        a4, b4 = f(x + h*a3, v + h*b3, k, c, m)\n"
              "        x += h/6*(a1 + 2*a2 + 2*a3 + a4); v += h/6*(b1 + 2*b2 + 2*b3 + b4)\n";
    auto expected = zorv_test::python_numbers(script.str(), "spring");
    // Four cases make 168 numbers. Python failing to run gives fewer, and the assertion must then
    // stop the test before the loops index into the list.
    ASSERT_EQ(expected.size(), std::size(cases) * 21 * 2);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        auto const& c = cases[k];
        auto track = Track::spring({c.from}, {c.to}, {c.velocity}, c.params, t0, {}, 0.1f);
        for (int i = 0; i <= 20; ++i) {
            SCOPED_TRACE(testing::Message() << "case " << k << " at " << i * 0.05);
            auto s = Track::play(track, 0, static_cast<float>(i) * 0.05f);
            // Tolerances grow with the size of the motion. The second case covers 50 at speed 300,
            // so the scale is max(1, 50, 30) = 50, allowing 0.1 in position and 1 in speed.
            double scale = std::max({1.0, std::abs(double(c.from - c.to)), std::abs(double(c.velocity)) * 0.1});
            // The script works with the distance from the target, so the target is added back.
            // Sample 2 of case 1 has its position at index (21 + 2) · 2 = 46 and its speed at 47.
            EXPECT_NEAR(s.values[0], c.to + expected[(k * 21 + i) * 2], 2e-3 * scale);
            EXPECT_NEAR(s.velocities[0], expected[(k * 21 + i) * 2 + 1], 2e-2 * scale);
        }
    }
}

TEST(MotionTrack, SpringSettlesThenRestsAtItsTarget) {
    // Starting on the target without speed leaves nothing to settle, so the track is done at its
    // first instant.
    auto still = Track::spring({5}, {5}, {}, {}, t0, {}, 0.1f);
    EXPECT_FLOAT_EQ(std::get<SpringShape>(still.shape).settle, 0);
    EXPECT_TRUE(Track::sample(still, t0).done);

    // Without damping the swing never dies down, so the settling time is cut off at 10 s. After
    // that the track reports the target and zero speed, wherever the swing was.
    auto undamped = Track::spring({10}, {0}, {}, {170, 0, 1}, t0, {}, 0.1f);
    EXPECT_FLOAT_EQ(std::get<SpringShape>(undamped.shape).settle, 10);
    EXPECT_FALSE(Track::sample(undamped, at(9.99)).done);
    auto after = Track::sample(undamped, at(10.01));
    EXPECT_TRUE(after.done);
    EXPECT_EQ(after.values, Channels{0});
    EXPECT_EQ(after.velocities, Channels{0});

    auto smooth = Track::spring({100}, {0}, {}, {322.27286f, 35.903919f, 1}, t0, {}, 0.1f);
    float settle = std::get<SpringShape>(smooth.shape).settle;
    EXPECT_GT(settle, 0.3f);
    EXPECT_LT(settle, 1.5f);
    // The settling time must be long enough: at that moment the spring itself, from 100 away, is
    // within the 0.1 given to Track::spring.
    auto s = spring_at(SpringParams{322.27286f, 35.903919f, 1}, 100, 0, settle);
    EXPECT_LE(std::abs(s.x), 0.1f);
}

TEST(MotionTrack, SpringVelocityOnlyInTheFirstPlay) {
    auto track = Track::spring({0}, {10}, {500}, {}, t0, repeating(1, RepeatType::Loop), 0.1f);
    EXPECT_FLOAT_EQ(Track::play(track, 0, 0).velocities[0], 500);
    // The repeat starts again from 0 but at rest, as the 500 belonged to the motion that came
    // before the first play.
    EXPECT_FLOAT_EQ(Track::play(track, 1, 0).velocities[0], 0);
    EXPECT_FLOAT_EQ(Track::play(track, 1, 0).values[0], 0);
}

TEST(MotionTrack, ReversedRepeatsEndWhereTheirLastPlayEnds) {
    auto tween = [](std::uint32_t repeat) {
        return Track::tween({{0}, {10}}, {}, gui::Duration::ms(100), Ease{Linear{}}, {}, t0,
                            repeating(repeat, RepeatType::Reverse));
    };
    // One repeat means forward and then back. At 125 ms the second play is 25 ms in, which is 10 -
    // 2.5 = 7.5, and both plays end at 0. Two repeats add another forward play and so end at 10.
    auto once_back = tween(1);
    EXPECT_NEAR(Track::sample(once_back, at(0.025)).values[0], 2.5f, 1e-3);
    EXPECT_NEAR(Track::sample(once_back, at(0.125)).values[0], 7.5f, 1e-3);  // the second play runs backward
    EXPECT_EQ(Track::sample(once_back, at(0.25)).values, Channels{0});
    EXPECT_TRUE(Track::sample(once_back, at(0.25)).done);
    EXPECT_EQ(Track::end(tween(2)), Channels{10});

    auto spring = Track::spring({0}, {10}, {}, {}, t0, repeating(1, RepeatType::Reverse), 0.1f);
    EXPECT_EQ(Track::end(spring), Channels{0});
}

TEST(MotionTrack, ALoopStartsItsNextPlayExactlyAtAWholeNumberOfDurations) {
    // 900 ms is three plays of 300 ms, though 0.9f / 0.3f is just under 3.
    auto loop = Track::tween({{0}, {10}}, {}, gui::Duration::ms(300), Ease{Linear{}}, {}, t0, repeating(2, RepeatType::Loop));
    // A boundary between plays belongs to the next one, so 600 ms shows the start of the third
    // play, not the end of the second.
    EXPECT_EQ(Track::sample(loop, t0 + gui::Duration::ms(600)).values, Channels{0});
    auto const third_ends = Track::sample(loop, t0 + gui::Duration::ms(900));
    EXPECT_EQ(third_ends.values, Channels{10});
    EXPECT_TRUE(third_ends.done);
    // An endless loop has no last play to rest in, so the same 900 ms that ended the loop above is
    // the start of a fourth play here.
    auto forever = Track::tween({{0}, {10}}, {}, gui::Duration::ms(300), Ease{Linear{}}, {}, t0, Timing{Repeat{0, true}, {}, RepeatType::Loop});
    EXPECT_EQ(Track::sample(forever, t0 + gui::Duration::ms(900)).values, Channels{0});
}

TEST(MotionTrack, TweenWaitsForItsDelayAndEndsAtOnceWithoutDuration) {
    Timing delayed{{}, gui::Duration::ms(50), RepeatType::Loop};
    // With no duration the track holds its first frame while the delay runs, then stands at its
    // last one as soon as 50 ms have passed.
    auto instant = Track::tween({{0}, {4}}, {}, {}, Ease{Linear{}}, {}, t0, delayed);
    auto before = Track::sample(instant, at(0.01));
    EXPECT_FALSE(before.done);
    EXPECT_EQ(before.values, Channels{0});
    auto after = Track::sample(instant, at(0.05));
    EXPECT_TRUE(after.done);
    EXPECT_EQ(after.values, Channels{4});
}

TEST(MotionTrack, KeyframeTimesThatCannotBeUsedAreSpreadEvenly) {
    Frames frames{{0}, {10}, {20}};
    std::vector<float> even{0, 0.5f, 1};
    // The first list goes backward from 0.8 to 0.2, the second has two times for three frames.
    // Either way the whole list is dropped, not repaired.
    for (auto const& times : {std::vector<float>{0, 0.8f, 0.2f}, std::vector<float>{0, 1}}) {
        auto track = Track::tween(frames, times, gui::Duration::ms(100), Ease{Linear{}}, {}, t0, {});
        EXPECT_EQ(std::get<TweenShape>(track.shape).offsets, even);
    }
    // Times outside 0 to 1 are limited to that range and the list is still used, so -1 and 3
    // become 0 and 1.
    auto uneven = Track::tween(frames, std::vector<float>{-1, 0.2f, 3}, gui::Duration::ms(100), Ease{Linear{}}, {}, t0, {});
    EXPECT_EQ(std::get<TweenShape>(uneven.shape).offsets, (std::vector<float>{0, 0.2f, 1}));
    // The first segment ends at offset 0.2, or 20 ms of the 100, so 10 ms is halfway from 0 to 10.
    EXPECT_NEAR(Track::play(uneven, 0, 0.01f).values[0], 5, 1e-3);  // halfway through the short first segment
}

TEST(MotionTrack, TweenCarriesItsStartSpeedAndFadesIt) {
    auto ease = *Ease::named("ease-out");
    // The carried speed points away from the target, so the start can only match if the tween
    // first moves backward.
    auto track = Track::tween({{0}, {100}}, {}, gui::Duration::ms(300), ease, Channels{-400}, t0, {});
    auto start = Track::play(track, 0, 0);
    EXPECT_FLOAT_EQ(start.values[0], 0);
    EXPECT_NEAR(start.velocities[0], -400, 8);  // finite difference over 0.3 ms
    auto end = Track::play(track, 0, 0.3f);
    EXPECT_NEAR(end.values[0], 100, 1e-3);
    auto plain = Track::tween({{0}, {100}}, {}, gui::Duration::ms(300), ease, {}, t0, {});
    // By the end the carried speed has faded out: the track arrives with about the same speed as a
    // tween that carried none.
    EXPECT_NEAR(end.velocities[0], Track::play(plain, 0, 0.3f).velocities[0], 1);
    EXPECT_TRUE(Track::sample(track, at(0.31)).done);
}

}
