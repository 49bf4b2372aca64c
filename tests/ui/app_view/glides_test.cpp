// Layout glides and rooms in the motion store, frame by frame on a clock only the test moves.
#include "ui/app_view/moves/motions.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zorv_ui::app_view::moves;
namespace json = zorv_core::json;
using zorv_core::tree::Props;
using zorv_ui::motion::How;
using zorv_ui::theme::Theme;

// An arbitrary start that is not zero; the other times in these tests are offsets from it.
gui::Instant const t0{1'000'000'000};
gui::Instant at_ms(double ms) { return t0 + gui::Duration::seconds(ms / 1000); }
// Both the parse result and the object are dereferenced unchecked, so the text has to be a valid
// JSON object.
Props props(std::string_view text) { return *json::parse(text).value().object(); }

How smooth() { return *How::preset("smooth"); }
// Keeps the ease of the linear preset and replaces its duration. It relies on that preset being a
// tween: std::get throws on any other kind.
How linear_100() {
    auto how = *How::preset("linear");
    how.kind = zorv_ui::motion::Tween{gui::Duration::ms(100), std::get<zorv_ui::motion::Tween>(how.kind).ease};
    return how;
}

// The smooth preset is critically damped: a glide that starts d away is at
// d (1 + wt) e^(-wt) after t seconds.
double critically_damped(double d, double ms) {
    // The rate w is about 17.95 per second. For a start 40 px away, 100 ms give wt = 1.795 and so
    // 40 * 2.795 * 0.166, about 18.6 px still to go.
    double const w = std::sqrt(322.27286), t = ms / 1000;
    return d * (1 + w * t) * std::exp(-w * t);
}

// Drives the motion store as drawing would: frame() opens a frame at a chosen time, then put()
// reports where each box is laid out in it. A glide comes from the difference between a box's
// place now and the one reported before, so a test needs two frames to start one.
struct Store {
    Motions motions;
    Theme theme = Theme::built_in_light();

    // Starts a frame; `changed` says the app changed the tree before it.
    void frame(double ms, bool changed = false, bool reduce = false) {
        // The mark has to come before the frame starts, because it tells a reorder from a move
        // such as a window resize, which must not glide.
        if (changed)
            motions.mark_tree_changed();
        motions.start_frame(at_ms(ms), reduce, theme, {});
    }
    // The offset that comes back is added to the laid-out origin: -40 means drawn 40 px above it.
    Place put(NodeId id, gui::Point origin, gui::Size size = {100, 40}, How how = smooth(),
              std::optional<std::string> identity = {}) {
        return motions.place(Placement{id, 0, how, origin, size, std::move(identity), {}});
    }
};

TEST(AppViewGlides, AReorderedRowGlidesHomeOnTheSpringTrace) {
    Store s;
    s.frame(0);
    // The first report has nothing to glide from and just sets the starting place.
    s.put(1, {0, 0});
    s.frame(16, true);
    auto const first = s.put(1, {0, 40});  // moved 40 px down: drawn where it was
    EXPECT_FLOAT_EQ(first.offset.y, -40);
    EXPECT_TRUE(first.moving);
    for (double ms : {50.0, 100.0, 200.0, 350.0}) {
        // The glide began in the frame at 16 ms, so its age is counted from there.
        s.frame(16 + ms);
        auto const p = s.put(1, {0, 40});
        EXPECT_NEAR(p.offset.y, -critically_damped(40, ms), 0.05) << ms << " ms";
        EXPECT_FLOAT_EQ(p.offset.x, 0);
    }
    s.frame(2000);
    auto const rest = s.put(1, {0, 40});
    EXPECT_FALSE(rest.moving);
    EXPECT_FLOAT_EQ(rest.offset.y, 0);
}

TEST(AppViewGlides, WhatMovesALaidOutBoxWithoutAGlide) {
    struct Case {
        char const* what;
        float dy;
        bool changed;
        bool reduce;
        bool essential;
        bool glides;
    } const cases[] = {
        {"a reorder of 0.4 px", 0.4f, true, false, false, false},
        {"a reorder of 0.6 px", 0.6f, true, false, false, true},
        {"a window resize (no tree change)", 30, false, false, false, false},
        {"reduce motion", 30, true, true, false, false},
        {"reduce motion, essential", 30, true, true, true, true},
    };
    for (auto const& c : cases) {
        Store s;
        How how = smooth();
        how.essential = c.essential;
        s.frame(0, false, c.reduce);
        s.put(1, {10, 10}, {100, 40}, how);
        s.frame(16, c.changed, c.reduce);
        // The box is reported dy lower than in the frame before. A glide starts at the old place,
        // so its offset is -dy, while a box that does not glide is at its new place at once with
        // offset 0. The limit for a move worth gliding lies between 0.4 and 0.6 px.
        auto const p = s.put(1, {10, 10 + c.dy}, {100, 40}, how);
        EXPECT_EQ(p.moving, c.glides) << c.what;
        EXPECT_NEAR(p.offset.y, c.glides ? -c.dy : 0, 1e-4) << c.what;
    }
}

TEST(AppViewGlides, ABoxMovedByItsParentKeepsItsRelativePlace) {
    Store s;
    s.frame(0);
    s.put(1, {0, 0}, {200, 100});
    // Children are placed against the origin pushed last, so push and pop have to enclose the
    // children of one parent.
    s.motions.push_origin({0, 0});
    s.put(2, {8, 8});
    s.motions.pop_origin();
    s.frame(16, true);
    auto const parent = s.put(1, {0, 40}, {200, 100});
    EXPECT_FLOAT_EQ(parent.offset.y, -40);
    // The child is laid out 40 px lower too, inside its parent drawn where it was.
    s.motions.push_origin({0, 40 + parent.offset.y});
    // The parent's offset is -40, so the child is reported at 48 - 40 = 8 inside an origin of 0,
    // the same 8 px as before. Measured against the window's layout instead, it would glide by 40
    // px on top of its parent's glide.
    auto const child = s.put(2, {8, 48 + parent.offset.y});
    s.motions.pop_origin();
    EXPECT_FALSE(child.moving);
    EXPECT_FLOAT_EQ(child.offset.y, 0);
}

TEST(AppViewGlides, SizeGlidesAndIsNeverNegative) {
    Store s;
    s.frame(0);
    s.put(1, {0, 0}, {100, 10});
    s.frame(16, true);
    auto const p = s.put(1, {0, 0}, {100, 70}, linear_100());
    EXPECT_TRUE(p.size_moving);
    EXPECT_FLOAT_EQ(p.size.height, 10);
    s.frame(66);
    // 50 of the 100 ms have passed, so half of the 60 px has been added: 10 + 30 = 40.
    EXPECT_NEAR(s.put(1, {0, 0}, {100, 70}, linear_100()).size.height, 40, 0.01);
    // Shrinking past zero on the way is drawn as zero.
    s.frame(500, true);
    s.put(1, {0, 0}, {0, 0}, linear_100());
    s.frame(516, true);
    // The target jumps to 200 px while the width is still shrinking from 100 toward 0. Whatever
    // the change of direction does, the drawn width may not fall below 0.
    EXPECT_GE(s.put(1, {0, 0}, {200, 0}, linear_100()).size.width, 0);
}

TEST(AppViewGlides, ANewBoxWithANameSeenLastFrameGlidesFromThere) {
    Store s;
    s.frame(0);
    // Records bounds under a name, not under a node, so that a different node can pick them up in
    // the next frame.
    s.motions.drawn_as("card", {{300, 200}, {80, 20}});
    s.frame(16, true);
    EXPECT_TRUE(s.motions.drawn_last_frame("card"));
    auto const p = s.put(5, {20, 40}, {100, 40}, smooth(), "card");
    // Node 5 has never been placed, so it starts from the bounds under its name: 300 - 20 = 280
    // across and 200 - 40 = 160 down, at the old size of 80 by 20.
    EXPECT_FLOAT_EQ(p.offset.x, 280);
    EXPECT_FLOAT_EQ(p.offset.y, 160);
    EXPECT_FLOAT_EQ(p.size.width, 80);
    EXPECT_FLOAT_EQ(p.size.height, 20);
    s.frame(32);
    EXPECT_FALSE(s.motions.drawn_last_frame("card")) << "a name lasts one frame";
}

TEST(AppViewGlides, ALandedThingFliesIntoPlaceWithItsSpeed) {
    Store s;
    s.frame(0);
    s.put(3, {0, 0});
    s.motions.slide(3, {0, 48}, smooth());
    s.frame(16);
    // The landing gives a distance from the box's place, 30 across and 120 down, and a speed of
    // 900 px per second downward.
    auto const p = s.motions.place(Placement{3, 0, smooth(), {0, 0}, {100, 40}, {}, Landed{{30, 120}, {0, 900}}});
    EXPECT_FLOAT_EQ(p.offset.y, 120);
    s.frame(32);
    // Still heading away at first: it carries the speed it was let go with.
    EXPECT_GT(s.put(3, {0, 0}).offset.y, 120);
    // The slide it had while the thing passed is dropped and starts again at rest.
    EXPECT_FLOAT_EQ(s.motions.slide(3, {0, 0}, smooth()).first.y, 0);
}

TEST(AppViewGlides, RetargetingToTheSameTargetKeepsOneGlide) {
    Store s;
    std::vector<float> trace;
    // Each frame asks for the same target again. At 40 px in 100 ms a step of 25 ms adds 10 px;
    // were the tween started anew by each call, the box would never arrive on time.
    for (double ms = 0; ms <= 125; ms += 25) {
        s.frame(ms);
        trace.push_back(s.motions.slide(1, {0, 40}, linear_100()).first.y);
    }
    EXPECT_EQ(trace, (std::vector<float>{0, 10, 20, 30, 40, 40})) << "one 100 ms tween from the first frame";
    // A glide at rest starts again toward a new target; reduce motion puts it there.
    s.frame(200);
    // The new target is asked for at rest, so the first frame still shows the old place, 40, and
    // the way back starts there.
    EXPECT_FLOAT_EQ(s.motions.slide(1, {0, 0}, linear_100()).first.y, 40);
    s.frame(300, false, true);
    auto const [at, moving] = s.motions.grow(1, {48, 0}, linear_100());
    EXPECT_FLOAT_EQ(at.width, 48);
    EXPECT_FALSE(moving);
}

// ---- rooms ----------------------------------------------------------------------

struct Rooms : Store {
    // With a linear 100 ms transition an open height is simply the elapsed share of the whole,
    // which lets the tests below expect round numbers.
    Props const row = props(R"({"layout": true, "transition": {"duration": 100, "ease": "linear"}})");

    // Shows a row to the store as one frame's drawing would. Pass a Coming for a new row that
    // opens a room together with its group; without one the row is just there.
    void draw(NodeId id, std::optional<Coming> coming = {}) {
        motions.shown(NodeArgs{id, row, NodeId{0}, 0, std::move(coming)});
    }
    // Starts a fade to nothing with the row's own transition and tells whether an exit began.
    bool exit(NodeId id, double ms) {
        return motions.exit(id, ExitArgs{json::Object{}.add("opacity", 0), transition_of(row), {}, at_ms(ms), true, false});
    }
};

TEST(AppViewGlides, NewRowsOpenTheirRoomsAsOneBlock) {
    Rooms s;
    s.frame(0);
    // Both rows share one list of the group's members, in the order in which the block opens.
    auto const group = std::make_shared<std::vector<NodeId> const>(std::vector<NodeId>{2, 3});
    s.draw(2, Coming{0, group});
    s.draw(3, Coming{0, group});
    // Not measured yet: drawn with no height at all.
    auto const unmeasured = s.motions.room(2);
    EXPECT_EQ(unmeasured.kind, RoomShare::Kind::Part);
    EXPECT_FLOAT_EQ(unmeasured.height, 0);
    EXPECT_FLOAT_EQ(unmeasured.fraction, 0);
    s.put(2, {0, 0}, {100, 40});
    s.put(3, {0, 40}, {100, 20});
    s.frame(25);
    // A quarter of the 60 px block is open: 15 px, all in the first row.
    auto const a = s.motions.room(2), b = s.motions.room(3);
    // The fraction is measured against the row's own 40 px, not the block: 15 / 40 = 0.375. Row 3
    // stays shut until row 2 is fully open.
    EXPECT_FLOAT_EQ(a.height, 15);
    EXPECT_FLOAT_EQ(a.fraction, 15.f / 40);
    EXPECT_FLOAT_EQ(b.height, 0);
    s.frame(75);
    // 75 ms open 45 of the 60 px: row 2 takes its full 40 and row 3 gets the remaining 5.
    EXPECT_FLOAT_EQ(s.motions.room(2).height, 40);
    EXPECT_FLOAT_EQ(s.motions.room(3).height, 5);
    s.frame(150);
    EXPECT_EQ(s.motions.room(2).kind, RoomShare::Kind::None) << "an open room is finished";
    EXPECT_FALSE(s.motions.has_room(2));
}

TEST(AppViewGlides, NeighboursRemovedTogetherCloseAsOneBlockFromTheWeightedFraction) {
    Rooms s;
    s.frame(0);
    for (NodeId id : {2, 3, 4}) {
        s.draw(id);
        s.put(id, {0, 40.f * (id - 2)}, {100, 40});
    }
    s.frame(16);
    // Row 3 leaves alone first and closes from 16 ms on, so at 66 ms half of its 40 px is left.
    ASSERT_TRUE(s.exit(3, 16));
    s.frame(66);
    EXPECT_FLOAT_EQ(s.motions.room(3).height, 20) << "row 3 is half closed";
    ASSERT_TRUE(s.exit(2, 66));
    ASSERT_TRUE(s.exit(4, 66));
    // Call this after the exits, since it joins rooms that they have already made. The ids are in
    // the order of the rows from the top.
    s.motions.close_together({2, 3, 4}, at_ms(66));
    // (40 + 20 + 40) of 120 px open: 5/6 of the block, filled from row 2 on.
    s.frame(66);
    EXPECT_FLOAT_EQ(s.motions.room(2).height, 40);
    EXPECT_FLOAT_EQ(s.motions.room(3).height, 40);
    EXPECT_FLOAT_EQ(s.motions.room(4).height, 20);
    s.frame(116);
    // Another 50 ms halve the 100 px that were open. The block empties from its end: row 2 keeps
    // 40, row 3 has 10 and row 4 has none.
    EXPECT_NEAR(s.motions.room(2).height + s.motions.room(3).height + s.motions.room(4).height, 50, 0.01);
    EXPECT_NEAR(s.motions.room(2).height, 40, 0.01);
    EXPECT_NEAR(s.motions.room(4).height, 0, 0.01);
}

TEST(AppViewGlides, ARowNeverMeasuredIsDrawnWholeWhileItsRoomCloses) {
    Rooms s;
    s.frame(0);
    // The row is shown but never placed, so the store has no height from which to work out a part
    // of it.
    s.draw(2);
    s.frame(16);
    ASSERT_TRUE(s.exit(2, 16));
    EXPECT_EQ(s.motions.room(2).kind, RoomShare::Kind::Whole);
    // A run with a member without a room does not close together.
    s.draw(3);
    s.put(3, {0, 0});
    s.motions.close_together({2, 3}, at_ms(16));
    // With a height known at last, the room that is already closing can give a part instead of the
    // whole row.
    s.put(2, {0, 0});
    EXPECT_EQ(s.motions.room(2).kind, RoomShare::Kind::Part);
    // Row 3 never left, and the refused joining must not have made a room for it.
    EXPECT_FALSE(s.motions.has_room(3));
}

TEST(AppViewGlides, AnExitEndsWhenItsRoomHasClosed) {
    Rooms s;
    // The fade takes the general 50 ms and the room the 100 ms under layout, so the two end at
    // different times.
    Props const quick = props(R"({"layout": true, "transition": {"duration": 50, "ease": "linear",
                                  "layout": {"duration": 100, "ease": "linear"}}})");
    s.frame(0);
    s.motions.shown(NodeArgs{2, quick, NodeId{0}, 0, {}});
    s.put(2, {0, 0});
    s.frame(16);
    ASSERT_TRUE(s.motions.exit(
        2, ExitArgs{json::Object{}.add("opacity", 0), transition_of(quick), {}, at_ms(16), true, false}));
    s.frame(86);  // the fade has ended, the room has not
    s.motions.shown(NodeArgs{2, quick, NodeId{0}, 0, {}});
    // The exit began at 16 ms, so the fade ended at 66 and the room closes at 116. At 86 ms the
    // row must not be handed out yet, or its space would vanish with a jump.
    EXPECT_TRUE(s.motions.take_finished_exits().empty());
    EXPECT_TRUE(s.motions.moved());
    s.frame(126);
    s.motions.shown(NodeArgs{2, quick, NodeId{0}, 0, {}});
    EXPECT_EQ(s.motions.take_finished_exits(), (std::vector<NodeId>{2}));
}

}
