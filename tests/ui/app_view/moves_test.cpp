// The motion store of app view boxes, on a clock only the test moves.
#include "ui/app_view/moves/motions.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorv_ui::app_view::moves;
namespace json = zorv_core::json;
using zorv_core::tree::EventName;
using zorv_core::tree::Props;
using zorv_ui::theme::Theme;

// Time zero of the tests: at_ms counts from here, so an exit or a throw given t0 happens at the
// same instant as a frame drawn at 0 ms.
gui::Instant const t0{1'000'000'000};
gui::Instant at_ms(double ms) { return t0 + gui::Duration::seconds(ms / 1000); }

json::Value parse(std::string_view text) { return json::parse(text).value(); }
// Returned by value, because the parsed value the object belongs to is gone at the end of the
// statement.
Props props(std::string_view text) { return *parse(text).object(); }

gui::Hsla const app_colour = gui::hsla(0.08f, 0.9f, 0.5f, 1);

// One motion store with the theme it is drawn in. Each frame hands the current theme over again,
// so a test changes the theme by setting the field between two draws.
struct Store {
    Motions motions;
    Theme theme = Theme::built_in_light();

    // Starts a new frame and draws a single node in it. Tests where siblings must appear in the
    // same frame call start_frame once and then shown for each node instead.
    Shown frame(double ms, NodeArgs const& args) {
        motions.start_frame(at_ms(ms), false, theme, app_colour);
        return motions.shown(args);
    }
    // A node with no parent and no stagger, so its motions start without waiting for siblings.
    Shown draw(double ms, Props const& p, NodeId id = 1) { return frame(ms, NodeArgs{id, p, std::nullopt, 0, {}}); }
};

Looks const light_looks(Theme::built_in_light(), app_colour);

// ---- reading plans -------------------------------------------------------------

Goal goal_of(std::string_view text, Theme const& theme = Theme::built_in_light()) {
    return Goal::read(parse(text), Looks(theme, app_colour));
}

TEST(AppViewMovesPlan, KeyValuesOfTheWrongShapeNameNoKey) {
    struct Case {
        char const* text;
        Key key;
        // Empty when the key must be missing from the goal. Otherwise the frames as read: opacity
        // is held to 0 to 1, so 2 gives 1, and a bad entry in a list is dropped while its
        // neighbours stay, so [0,"a",8] gives 0 and 8.
        std::optional<Frames> frames;
    } const cases[] = {
        {R"({"x":"10"})", Key::X, std::nullopt},
        {R"({"opacity":2})", Key::Opacity, Frames{{1}}},
        {R"({"opacity":-1})", Key::Opacity, Frames{{0}}},
        {R"({"radius":"full"})", Key::Radius, Frames{{9999}}},
        {R"({"radius":"huge"})", Key::Radius, std::nullopt},
        {R"({"shadow":"lifted"})", Key::Shadow, Frames{{2}}},
        {R"({"shadow":"high"})", Key::Shadow, std::nullopt},
        {R"({"x":[]})", Key::X, std::nullopt},
        {R"({"x":[0,"a",8]})", Key::X, Frames{{0}, {8}}},
        {R"({"bg":3})", Key::Bg, std::nullopt},
        // Numbers beyond the float range are as infinite as Infinity would be.
        {R"({"x":1e39})", Key::X, std::nullopt},
        {R"({"y":1e308})", Key::Y, std::nullopt},
        {R"({"x":-3.5e38})", Key::X, std::nullopt},
        {R"({"x":[0,1e39,8]})", Key::X, Frames{{0}, {8}}},
        {R"({"x":3e38})", Key::X, Frames{{3e38f}}},
    };
    for (auto const& c : cases) {
        auto goal = goal_of(c.text);
        // The goal maps a key to a pair whose second part is the list of frames. A value that
        // can't be read must leave no entry at all, not an entry with an empty list.
        auto it = goal.values.find(c.key);
        if (!c.frames)
            EXPECT_EQ(it, goal.values.end()) << c.text;
        else if (it == goal.values.end())
            ADD_FAILURE() << c.text;
        else
            EXPECT_EQ(it->second.second, *c.frames) << c.text;
    }
}

TEST(AppViewMovesPlan, AppSoftInADarkWindowIsTheAppColourAtAlpha018Premultiplied) {
    auto goal = goal_of(R"({"bg":"app-soft"})", Theme::built_in_dark());
    auto const rgb = gui::to_rgba(app_colour);
    // A background is four channels, red, green, blue and alpha, with the colours already
    // multiplied by the alpha. That is why red is expected at 0.18 of the app colour's red.
    Channels const& bg = goal.values.at(Key::Bg).second.at(0);
    ASSERT_EQ(bg.size(), 4u);
    EXPECT_NEAR(bg[3], 0.18f, 1e-6);
    EXPECT_NEAR(bg[0], rgb.r * 0.18f, 1e-6);
    EXPECT_NEAR(bg[2], rgb.b * 0.18f, 1e-6);
}

TEST(AppViewMovesPlan, ASequenceCarriesEarlierKeysAndNamesOnlyItsOwn) {
    auto plan = Plan::read(parse(R"([{"x":10},{"opacity":0.5},{}])"), light_looks);
    auto const& steps = std::get<std::vector<Step>>(plan.what);
    ASSERT_EQ(steps.size(), 3u);
    // `keys` holds what a step names itself, `targets` everything in force by then. The second
    // step names opacity alone but still carries x 10 from the first; the empty third step names
    // nothing and carries both.
    EXPECT_EQ(steps[1].keys, std::vector<Key>{Key::Opacity});
    EXPECT_EQ(steps[1].targets.at(Key::X).second, Frames{{10}});
    EXPECT_EQ(steps[1].targets.at(Key::Opacity).second, Frames{{0.5f}});
    EXPECT_TRUE(steps[2].keys.empty());
    EXPECT_EQ(steps[2].targets.size(), 2u);
    // An empty list is still read as a sequence, one with no steps.
    EXPECT_TRUE(std::get<std::vector<Step>>(Plan::read(parse("[]"), light_looks).what).empty());
}

TEST(AppViewMovesPlan, OnlyAWholeNonNegativeRunMakesAMotionHandle) {
    // Zero is a valid run, so a handle must not be told apart by its counter being non-zero.
    EXPECT_TRUE(Controls::read(parse(R"({"run":0})"), light_looks));
    auto handle = Controls::read(parse(R"({"run":3,"to":{"x":5},"stop":1})"), light_looks);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->run, 3u);
    EXPECT_FALSE(handle->stop);  // only JSON true stops
    // Without a usable run the value is no handle: none given, a negative one, a fraction, a
    // number in a string, or a list instead of an object.
    for (auto text : {R"({"x":5})", R"({"run":-1})", R"({"run":1.5})", R"({"run":"1"})", "[1]"})
        EXPECT_FALSE(Controls::read(parse(text), light_looks)) << text;
}

TEST(AppViewMovesPlan, RestValuesComeFromTheBoxsOwnLooks) {
    auto rest = rest_values(props(R"({"bg":"panel","radius":"md","shadow":true})"), light_looks);
    // The expected colour is premultiplied as well, since rest values are kept in the same
    // channels that motions run on.
    auto const panel = premultiplied(light_looks.bg("panel").has_value() ? Theme::built_in_light().panel : gui::Hsla{});
    EXPECT_EQ(rest.at(Key::Bg), Channels(panel.begin(), panel.end()));
    EXPECT_EQ(rest.at(Key::Radius), Channels{Theme::built_in_light().radii.md});
    // Shadows are levels on a number scale: true is level 1, and "lifted" reads as level 2.
    EXPECT_EQ(rest.at(Key::Shadow), Channels{1});
    // A box that sets nothing still has rest values: a fully clear background and full opacity.
    auto bare = rest_values(Props{}, light_looks);
    EXPECT_EQ(bare.at(Key::Bg), (Channels{0, 0, 0, 0}));
    EXPECT_EQ(bare.at(Key::Opacity), Channels{1});
}

// ---- golden traces -------------------------------------------------------------

// The default spring is critically damped with stiffness (2 pi / 0.35)^2: from 0 to 100 it
// follows 100 (1 - (1 + w t) e^(-w t)) with w = 2 pi / 0.35.
TEST(AppViewMoves, TheDefaultSpringFollowsTheCriticallyDampedCurve) {
    Store s;
    // The first draw shows x 0 at once, without a motion. The goal then changes at the same
    // instant, so the spring starts from rest at exactly 0 ms and the curve needs no offset.
    s.draw(0, props(R"({"animate":{"x":0}})"));
    auto const p = props(R"({"animate":{"x":100}})");
    s.draw(0, p);
    // At 100 ms, for example, w t is about 1.795 and the box should be near 53.6.
    double const w = 2 * M_PI / 0.35;
    for (double ms : {50.0, 100.0, 200.0, 350.0, 600.0}) {
        double t = ms / 1000;
        double expected = 100 * (1 - (1 + w * t) * std::exp(-w * t));
        EXPECT_NEAR(s.draw(ms, p).x, expected, 0.05) << ms;
    }
    // Once settled, the spring must stop asking for frames and sit on exactly 100, not merely
    // close to it.
    s.draw(5000, p);
    EXPECT_FALSE(s.motions.moved());
    EXPECT_FLOAT_EQ(s.draw(5000, p).x, 100);
}

TEST(AppViewMoves, ALinearTweenIsSampledAtFixedTimes) {
    Store s;
    // Sets the starting opacity. The tween begins with the first sample at 0 ms, so 50 ms is a
    // quarter of the 200 and shows 0.75; the sample at 300 checks that the end value holds.
    s.draw(0, props(R"({"animate":{"opacity":1}})"));
    auto const p = props(R"({"animate":{"opacity":0},"transition":{"duration":200,"ease":"linear"}})");
    struct Sample {
        double ms;
        float opacity;
    } const golden[] = {{0, 1}, {50, 0.75f}, {100, 0.5f}, {150, 0.25f}, {200, 0}, {300, 0}};
    for (auto const& g : golden)
        EXPECT_NEAR(s.draw(g.ms, p).opacity, g.opacity, 1e-4) << g.ms;
}

TEST(AppViewMoves, ReduceMotionJumpsPlacesToTheEnd) {
    Store s;
    // The frames are started by hand here because Store::frame always passes false for reduced
    // motion.
    s.motions.start_frame(t0, true, s.theme, app_colour);
    auto first = props(R"({"animate":{"x":0}})");
    s.motions.shown(NodeArgs{1, first, std::nullopt, 0, {}});
    auto moved = props(R"({"animate":{"x":80,"y":-20}})");
    // Just 16 ms later the default spring would have brought x to about 2.7 of 80, so the full
    // values can only come from a jump.
    s.motions.start_frame(at_ms(16), true, s.theme, app_colour);
    auto shown = s.motions.shown(NodeArgs{1, moved, std::nullopt, 0, {}});
    EXPECT_FLOAT_EQ(shown.x, 80);
    EXPECT_FLOAT_EQ(shown.y, -20);
}

// A parent's stagger too long for the clock (1e39 ms is past a float) delays its second
// child as long as any delay may last, and its first not at all.
TEST(AppViewMoves, AStaggerBeyondTheClockHoldsTheLaterChildren) {
    Store s;
    auto const p = props(R"({"enter":{"opacity":0},"transition":{"duration":100,"ease":"linear"}})");
    auto const shown = [&](NodeId id) {
        // Both nodes share parent 9 and are drawn in id order, which makes 1 the first child and 2
        // the second. The first child is the delicate one: in float arithmetic, zero steps of an
        // infinite stagger is not a number, yet it must start without delay.
        return s.motions.shown(NodeArgs{id, p, NodeId{9}, std::numeric_limits<float>::infinity(), {}});
    };
    s.motions.start_frame(t0, false, s.theme, app_colour);
    EXPECT_FLOAT_EQ(shown(1).opacity, 0);
    EXPECT_FLOAT_EQ(shown(2).opacity, 0);
    s.motions.start_frame(at_ms(50), false, s.theme, app_colour);
    EXPECT_NEAR(shown(1).opacity, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(shown(2).opacity, 0);
    // A minute later the second child still shows its enter value, because its delay is far longer
    // than that.
    s.motions.start_frame(at_ms(60'000), false, s.theme, app_colour);
    EXPECT_FLOAT_EQ(shown(1).opacity, 1);
    EXPECT_FLOAT_EQ(shown(2).opacity, 0);
}

// ---- starting and reporting ----------------------------------------------------

std::vector<json::Value> ends(Motions& motions) {
    std::vector<json::Value> out;
    for (auto& e : motions.take_motion_ends()) {
        EXPECT_EQ(e.event, EventName::MotionEnd);
        out.push_back(e.value);
    }
    return out;
}

TEST(AppViewMoves, AFirstDrawShowsTheTargetAtOnceAndReportsNothing) {
    Store s;
    auto p = props(R"({"animate":{"x":40},"onMotionEnd":true})");
    // Without an enter there is nothing to glide from, so the box stands on its target at once.
    EXPECT_FLOAT_EQ(s.draw(0, p).x, 40);
    EXPECT_FALSE(s.motions.moved());
    s.draw(16, p);  // the same value again starts nothing
    EXPECT_FALSE(s.motions.moved());
    EXPECT_TRUE(ends(s.motions).empty());
}

TEST(AppViewMoves, AnEnterGlidesInAndReportsOnceAtRest) {
    Store s;
    auto p = props(R"({"enter":{"opacity":0},"onMotionEnd":true})");
    EXPECT_FLOAT_EQ(s.draw(0, p).opacity, 0);
    EXPECT_TRUE(s.motions.moved());
    // One late frame is enough to settle the glide and report it. The run is null because plain
    // props carry no counter.
    s.draw(2000, p);
    EXPECT_EQ(ends(s.motions), std::vector<json::Value>{parse(R"({"run":null,"finished":true})")});
    s.draw(3000, p);
    EXPECT_TRUE(ends(s.motions).empty());
}

TEST(AppViewMoves, HandleRunsReportByTheirCounter) {
    Store s;
    auto idle = props(R"({"animate":{"x":0},"onMotionEnd":true})");
    s.draw(0, idle);
    // A stop while nothing plays reports nothing.
    s.draw(10, props(R"({"animate":{"run":0,"stop":true},"onMotionEnd":true})"));
    EXPECT_TRUE(ends(s.motions).empty());

    auto run1 = props(R"({"animate":{"run":1,"to":{"x":100}},"onMotionEnd":true})");
    s.draw(20, run1);
    // Run 1 started at 20 ms, so this is 100 ms into it and the box is still on its way.
    auto mid = s.draw(120, run1).x;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 100);
    // Run 1 again with another transition is the same run: it is not restarted.
    s.draw(130, props(R"({"animate":{"run":1,"to":{"x":100},"transition":"snappy"},"onMotionEnd":true})"));
    EXPECT_TRUE(ends(s.motions).empty());

    // A stop during the run cuts it short and holds the box where it is drawn.
    auto stop = props(R"({"animate":{"run":1,"stop":true},"onMotionEnd":true})");
    // `held` is the x drawn in the frame that brings the stop. The same x 860 ms later shows that
    // the box neither went on to 100 nor fell back to 0.
    auto held = s.draw(140, stop).x;
    EXPECT_EQ(ends(s.motions), std::vector<json::Value>{parse(R"({"run":1,"finished":false})")});
    EXPECT_FLOAT_EQ(s.draw(1000, stop).x, held);

    // A new run reports when it rests; new plain values during a run cut it short.
    auto run2 = props(R"({"animate":{"run":2,"to":{"x":0}},"onMotionEnd":true})");
    s.draw(1000, run2);
    // Only 50 ms into run 2, plain values take over. Run 2 is reported as unfinished, while the
    // new glide to 30 is still playing and has no report yet.
    s.draw(1050, props(R"({"animate":{"x":30},"onMotionEnd":true})"));
    EXPECT_EQ(ends(s.motions), std::vector<json::Value>{parse(R"({"run":2,"finished":false})")});
}

TEST(AppViewMoves, NewValuesDuringAMotionReportOnlyTheLastOne) {
    Store s;
    s.draw(0, props(R"({"animate":{"x":0},"onMotionEnd":true})"));
    s.draw(0, props(R"({"animate":{"x":50},"onMotionEnd":true})"));
    auto last = props(R"({"animate":{"x":90},"onMotionEnd":true})");
    // The glide to 50 is replaced on its way. Unlike a handle's run, a plain motion that is cut
    // short is not reported; the one to 90 reports when it rests.
    s.draw(100, last);
    EXPECT_TRUE(ends(s.motions).empty());
    s.draw(3000, last);
    EXPECT_EQ(ends(s.motions).size(), 1u);
}

TEST(AppViewMoves, ASequenceOfThreeStepsReportsOnceAfterTheLast) {
    Store s;
    s.draw(0, props(R"({"animate":{"x":0},"onMotionEnd":true})"));
    auto p = props(R"({"animate":[{"x":10},{"y":10},{"opacity":0.5}],"transition":{"duration":100,"ease":"linear"},"onMotionEnd":true})");
    s.draw(0, p);
    s.draw(100, p);  // the first step rests: the second starts
    // Halfway through the second step y is at 5 of 10, and x keeps the first step's 10 although
    // this step names just y.
    auto second = s.draw(150, p);
    EXPECT_FLOAT_EQ(second.x, 10);
    EXPECT_NEAR(second.y, 5, 1e-3);
    EXPECT_TRUE(ends(s.motions).empty());
    // The second step rests in this frame and the third starts, so at 250 ms opacity is halfway
    // from 1 to 0.5, which is 0.75.
    s.draw(200, p);
    auto third = s.draw(250, p);
    EXPECT_NEAR(third.opacity, 0.75f, 1e-3);
    EXPECT_TRUE(ends(s.motions).empty());
    s.draw(300, p);
    EXPECT_EQ(ends(s.motions), std::vector<json::Value>{parse(R"({"run":null,"finished":true})")});
}

TEST(AppViewMoves, ANodeWithoutOnMotionEndProducesNoEvents) {
    Store s;
    auto p = props(R"({"enter":{"x":-20},"animate":[{"x":10},{"x":0}]})");
    s.draw(0, p);
    // The frames lie seconds apart to give each step time to settle, so an empty list here does
    // not just mean that nothing has ended yet.
    s.draw(5000, p);
    s.draw(9000, p);
    EXPECT_TRUE(ends(s.motions).empty());
}

TEST(AppViewMoves, ChildrenAppearingTogetherStartTheirStaggerApart) {
    Store s;
    auto p = props(R"({"enter":{"x":-100},"transition":{"duration":100,"ease":"linear"}})");
    // All five are drawn within this one frame, which makes them appear together. A start_frame
    // for each would put them in different frames.
    s.motions.start_frame(t0, false, s.theme, app_colour);
    for (NodeId id = 1; id <= 5; ++id)
        s.motions.shown(NodeArgs{id, p, NodeId{100}, 50, {}});
    s.motions.start_frame(at_ms(125), false, s.theme, app_colour);
    // At 125 ms child k (starting at 50 k ms) is (125 - 50 k) / 100 of the way.
    float const expected[] = {0, -25, -75, -100, -100};
    // Child k has id k + 1. Id 3, for instance, starts at 100 ms and is a quarter of the way at
    // 125, so it has come from -100 to -75.
    for (NodeId id = 1; id <= 5; ++id)
        EXPECT_NEAR(s.motions.shown(NodeArgs{id, p, NodeId{100}, 50, {}}).x, expected[id - 1], 1e-3) << id;
}

TEST(AppViewMoves, ABoxAtRestGlidesToTheNewPanelColourWhenTheThemeChanges) {
    Store s;
    auto p = props(R"({"animate":{"bg":"panel"}})");
    s.draw(0, p);
    // The props stay the same; only what "panel" stands for changes, and the box treats that as a
    // new target.
    s.theme = Theme::built_in_dark();
    auto midway = s.draw(16, p);
    EXPECT_TRUE(s.motions.moved());
    ASSERT_TRUE(midway.background);
    EXPECT_NE(*midway.background, s.theme.panel);
    auto settled = s.draw(3000, p);
    ASSERT_TRUE(settled.background);
    // Compared within a tolerance, as the colour has been through the premultiplied channels and
    // back.
    EXPECT_NEAR(settled.background->l, s.theme.panel.l, 1e-3);
}

// ---- exits ---------------------------------------------------------------------

TEST(AppViewMoves, AnExitPlaysUntilItRestsAndIsThenReportedFinished) {
    Store s;
    auto p = props(R"({"animate":{"x":0}})");
    // Opacity goes linearly from 1 to 0 in 100 ms, so the frame at 50 ms shows 0.5 and the one at
    // 100 ms ends the exit.
    ExitArgs args{parse(R"({"opacity":0})"), Transition::read(parse(R"({"duration":100,"ease":"linear"})")),
                  gui::Duration::ms(0), t0, false, false};
    EXPECT_FALSE(s.motions.exit(1, args));  // before any frame
    s.draw(0, p);
    EXPECT_FALSE(s.motions.exit(2, args));  // never drawn
    // True means that the exit plays and the node has to be drawn until it ends. False, as in the
    // two calls above, means there is nothing to wait for.
    EXPECT_TRUE(s.motions.exit(1, args));
    EXPECT_TRUE(s.motions.is_leaving(1));
    EXPECT_NEAR(s.draw(50, p).opacity, 0.5f, 1e-3);
    EXPECT_TRUE(s.motions.take_finished_exits().empty());
    s.draw(100, p);
    EXPECT_EQ(s.motions.take_finished_exits(), std::vector<NodeId>{1});
    // The store hands out the finished id, and the caller then has it forget the node, after which
    // the node no longer counts as leaving.
    s.motions.forget(1);
    EXPECT_FALSE(s.motions.is_leaving(1));
}

TEST(AppViewMoves, AThrownBoxCarriesItsSpeedBackToItsPlace) {
    Store s;
    auto p = props(R"({"animate":{"x":0,"y":0}})");
    s.draw(0, p);
    // The first pair is how far the box is from its place when let go. A frame at the same instant
    // shows exactly that offset, so the box does not jump before it glides back.
    s.motions.thrown(1, {60, -30}, {0, 0}, t0);
    auto start = s.draw(0, p);
    EXPECT_FLOAT_EQ(start.x, 60);
    EXPECT_FLOAT_EQ(start.y, -30);
    auto back = s.draw(3000, p);
    EXPECT_NEAR(back.x, 0, 0.01);
    EXPECT_NEAR(back.y, 0, 0.01);
}

// ---- drawing values ------------------------------------------------------------

TEST(AppViewMovesShown, ShadowLevelsBlendFromPanelToPop) {
    auto const& theme = Theme::built_in_light();
    // Below a tiny level no shadow is drawn at all, rather than one too faint to see.
    EXPECT_TRUE(shadows_at(0.0005f, theme).empty());
    auto const panel = Theme::shadow_panel(theme);
    auto const pop = Theme::shadow_pop(theme);
    // Level 1 is the panel shadow and level 2 the pop shadow, so 1.5 is the even mix of the two.
    auto half = shadows_at(1.5f, theme);
    // The lists may differ in length; the mix is as long as the longer one, so no shadow is lost.
    ASSERT_EQ(half.size(), std::max(panel.size(), pop.size()));
    ASSERT_FALSE(panel.empty());
    ASSERT_FALSE(pop.empty());
    EXPECT_NEAR(half[0].blur, (panel[0].blur + pop[0].blur) / 2, 1e-4);
    EXPECT_NEAR(half[0].offset.y, (panel[0].offset.y + pop[0].offset.y) / 2, 1e-4);
    EXPECT_NEAR(half[0].color.a, (panel[0].color.a + pop[0].color.a) / 2, 1e-4);
    // Below level 1 the panel shadow fades through its alpha: level 0.5 has half of it.
    auto faint = shadows_at(0.5f, theme);
    EXPECT_NEAR(faint[0].color.a, panel[0].color.a / 2, 1e-6);
    // Levels above 2 are held at the pop shadow.
    EXPECT_EQ(shadows_at(7, theme), shadows_at(2, theme));
}

TEST(AppViewMovesShown, BlendingMixesRedGreenAndBlue) {
    gui::Shadow red{gui::rgb(0xff0000), {0, 0}, 0, 0, false};
    gui::Shadow blue{gui::rgb(0x0000ff, 0.5f), {0, 8}, 16, 2, true};
    // Mixing by hue would go wrong here: halfway between the hues of red and blue lies green. The
    // mix is made in red, green and blue instead, giving 0.5 red and 0.5 blue, with the alpha
    // averaged from 1 and 0.5 to 0.75.
    auto mid = blend(red, blue, 0.5f);
    auto rgb = gui::to_rgba(mid.color);
    EXPECT_NEAR(rgb.r, 0.5f, 1e-4);
    EXPECT_NEAR(rgb.b, 0.5f, 1e-4);
    EXPECT_NEAR(rgb.a, 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(mid.offset.y, 4);
    EXPECT_FLOAT_EQ(mid.blur, 8);
    // Inset is a yes or no and can't be mixed; at the halfway point it is already the second
    // shadow's.
    EXPECT_TRUE(mid.inset);
}

TEST(AppViewMovesShown, ANearlyClearBackgroundIsNotDrawn) {
    // Getting the colour back means dividing by the alpha, which is meaningless near zero, so such
    // a background gives no colour.
    EXPECT_FALSE(unpremultiplied(0.0005f, 0, 0, 0.0005f));
    // Red 0.5 over alpha 0.5 comes back as full red at half alpha.
    auto half_red = unpremultiplied(0.5f, 0, 0, 0.5f);
    ASSERT_TRUE(half_red);
    EXPECT_NEAR(gui::to_rgba(*half_red).r, 1, 1e-5);
    EXPECT_NEAR(half_red->a, 0.5f, 1e-6);
}

}
