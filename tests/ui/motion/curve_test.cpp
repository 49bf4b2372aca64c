/*
 * Checks easing curves by name, at their ends and between them. Ease::named gives an optional
 * curve, and Ease::at evaluates a linear, stepped or Bezier one at a given progress. Bezier values
 * are compared with those of a generated python script, which prints 21 per curve in the order of
 * the list, so both sides must walk curves and progress alike.
 */
#include "ui/motion/curve.h"

#include "ui/motion/python_oracle.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using zorv_ui::motion::Bezier;
using zorv_ui::motion::Ease;
using zorv_ui::motion::Steps;

TEST(MotionCurve, NamedCurves) {
    EXPECT_EQ(Ease::named("linear"), Ease{zorv_ui::motion::Linear{}});
    EXPECT_EQ(Ease::named("ease-out"), (Ease{Bezier{0, 0, 0.58f, 1}}));
    EXPECT_EQ(Ease::named("ease-in-out"), (Ease{Bezier{0.42f, 0, 0.58f, 1}}));
    // Names match exactly: a capital or an underscore gives no curve.
    EXPECT_FALSE(Ease::named("Ease"));
    EXPECT_FALSE(Ease::named("ease_in"));
}

TEST(MotionCurve, ClampsProgressAndHitsTheEnds) {
    auto ease = *Ease::named("ease");
    for (float t : {-0.5f, 0.f})
        EXPECT_FLOAT_EQ(Ease::at(ease, t), 0);
    for (float t : {1.f, 1.5f})
        EXPECT_FLOAT_EQ(Ease::at(ease, t), 1);
}

TEST(MotionCurve, StepsJumpAtTheEndOrTheStart) {
    // With four steps jumping at the end, 0.24 × 4 = 0.96 has finished no step and gives 0, while
    // 0.25 gives 1/4. Jumping at the start counts the step under way: 0.8 × 4 = 3.2 is in the
    // fourth, so 4/4 = 1.
    struct Case {
        Steps steps;
        float t;
        float eased;
    } const cases[] = {
        {{4, false}, 0.24f, 0}, {{4, false}, 0.25f, 0.25f}, {{4, false}, 0.99f, 0.75f}, {{4, false}, 1, 1},
        {{4, true}, 0, 0.25f},  {{4, true}, 0.8f, 1},      {{0, false}, 0.5f, 0},       // a count of 0 is one step
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(Ease::at(Ease{c.steps}, c.t), c.eased);
    }
}

// python solves each curve for x by bisection in double precision.
TEST(MotionCurve, BezierMatchesAnIndependentSolver) {
    std::vector<Bezier> const curves = {
        {0.25f, 0.1f, 0.25f, 1}, {0.42f, 0, 1, 1}, {0, 0, 0.58f, 1}, {0.42f, 0, 0.58f, 1},
        {0.2f, 2, 1, -1},  // overshoots both ways
        {0, 1, 0, 1},      // vertical start: Newton's slope vanishes
    };
    std::ostringstream script;
    script << "curves = [";
    for (auto const& b : curves)
        script << "(" << b.x1 << "," << b.y1 << "," << b.x2 << "," << b.y2 << "),";
    // Bisection needs x to rise with u, which holds as x1 and x2 lie within 0 to 1; y may
    // overshoot freely.
    script << "]\n"
              "def c(u, p1, p2): return 3*(1-u)**2*u*p1 + 3*(1-u)*u*u*p2 + u**3\n"
              "for (x1, y1, x2, y2) in curves:\n"
              "    for i in range(21):\n"
              "        t = i / 20; lo, hi = 0.0, 1.0\n"
              "        for _ in range(200):\n"
              "            mid = (lo + hi) / 2\n"
              "            if c(mid, x1, x2) < t: lo = mid\n"
              "            else: hi = mid\n"
              "        print(repr(c((lo + hi) / 2, y1, y2)))\n";
    auto expected = zorv_test::python_numbers(script.str(), "bezier");
    // Stops here if python printed too little, before the loop indexes past the end.
    ASSERT_EQ(expected.size(), curves.size() * 21);
    for (std::size_t k = 0; k < curves.size(); ++k)
        for (int i = 0; i <= 20; ++i) {
            SCOPED_TRACE(testing::Message() << "curve " << k << " t " << i / 20.0);
            EXPECT_NEAR(Ease::at(Ease{curves[k]}, static_cast<float>(i) / 20), expected[k * 21 + i], 2e-4);
        }
}

}
