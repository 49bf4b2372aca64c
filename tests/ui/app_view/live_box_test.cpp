// Live boxes in a headless window: rows gliding to their new places, rooms opening and
// closing, the looks a live box paints, and boxes making way for a carried thing.
#include "view_fixture.h"

#include "ui/app_view/drag/board.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace app_view_tests;
using tree::Kind;
namespace op = tree::op;
namespace drag = zorv_ui::app_view::drag;

namespace {

// A bare member without braces, to be spliced into a props object. With linear easing the share of
// time is the share of the way: 25 ms is a quarter, 50 ms is half.
auto const linear_100 = R"("transition": {"duration": 100, "ease": "linear"})";

// The text in own must be one or more members without outer braces or a trailing comma, because
// the commas around it are added here. The default gives a row of height 40 with "layout" and the
// 100 ms transition.
std::string row_props(std::string_view own = R"("layout": true)") {
    return "{\"height\": 40, " + std::string(own) + ", " + linear_100 + "}";
}

// A column (node 1) of 40 px rows 2, 3 and 4, drawn once.
void column_of(Scene& s, std::string_view column = "{}", std::string_view row = R"("layout": true)") {
    // The column text is a whole JSON object, while the row text is a bare member list that goes
    // through row_props. The column itself therefore gets no transition unless the caller writes
    // one.
    tree::Batch batch;
    add(batch, 1, Kind::Box, column);
    for (tree::NodeId id : {2, 3, 4})
        add(batch, id, Kind::Box, row_props(row), 1);
    s.apply(std::move(batch));
}

// Gives the top edge as last drawn, so in mid-glide it is the place on the way and not the final
// one. A node that is not drawn fails the test and yields NAN, which equals nothing, so the
// caller's comparison fails too.
float top_of(Scene& s, tree::NodeId id) {
    auto b = s.window->bounds("node#" + std::to_string(id));
    EXPECT_TRUE(b) << id;
    return b ? b->origin.y : NAN;
}

// Ordered by node id and not by place on the screen: after row 4 has moved to the top, its value
// is still the last one.
std::vector<float> tops(Scene& s) { return {top_of(s, 2), top_of(s, 3), top_of(s, 4)}; }

}

TEST(AppViewLiveBox, AReorderedRowGlidesFromWhereItWas) {
    Scene s;
    column_of(s);
    EXPECT_EQ(tops(s), (std::vector<float>{0, 40, 80}));
    s.apply({op::InsertBefore{1, 4, 2}});  // 4, 2, 3
    // Sampled at fixed times of a 100 ms linear glide.
    EXPECT_EQ(tops(s), (std::vector<float>{0, 40, 80}));
    s.window->advance(gui::Duration::ms(25));
    // A quarter of the way: row 2 has gone 10 of its 40 px down, row 3 the same from 40, and row 4
    // has gone 20 of its 80 px up.
    EXPECT_EQ(tops(s), (std::vector<float>{10, 50, 60}));
    s.window->advance(gui::Duration::ms(50));
    EXPECT_EQ(tops(s), (std::vector<float>{30, 70, 20}));
    // This makes 125 ms in total, past the end of the glide, so the rows must stop at their places
    // and not overshoot.
    s.window->advance(gui::Duration::ms(50));
    EXPECT_EQ(tops(s), (std::vector<float>{40, 80, 0}));
    EXPECT_FALSE(s.w().needs_draw()) << "resting rows ask for no frame";
}

TEST(AppViewLiveBox, MovesThatAreNoTreeChangeOrTooSmallStartNoGlide) {
    // A resize of the window moves centred rows with no glide.
    Scene s;
    // The rows are centred in a column that fills the window, so the window's height alone decides
    // where they stand.
    column_of(s, R"({"height": "fill", "justify": "center"})");
    float const before = top_of(s, 2);
    s.window->window().resize({480, 200});
    s.draw();
    // A centred block moves by half the change in height, so 80 px up means that the window became
    // 160 px lower.
    EXPECT_FLOAT_EQ(top_of(s, 2), before - 80);
    // A reorder under reduce motion puts the rows in place at once, unless the layout
    // motion is essential.
    for (bool essential : {false, true}) {
        Scene r;
        r.host.app().set_reduce_motion(true);
        std::string row = essential ? R"("layout": true, "transition": {"duration": 100, "ease": "linear", "essential": true})"
                                    : R"("layout": true)";
        tree::Batch batch;
        add(batch, 1, Kind::Box, "{}");
        for (tree::NodeId id : {2, 3})
            add(batch, id, Kind::Box, "{\"height\": 40, " + row + "}", 1);
        r.apply(std::move(batch));
        r.apply({op::InsertBefore{1, 3, 2}});
        // Read straight after the batch, with no time passed. An essential glide is still at its
        // start, 40, while under reduced motion the other row already stands at 0.
        EXPECT_FLOAT_EQ(top_of(r, 3), essential ? 40 : 0) << essential;
    }
}

TEST(AppViewLiveBox, ABoxInsideAMovingBoxGetsNoGlideOfItsOwn) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    for (tree::NodeId id : {2, 3})
        add(batch, id, Kind::Box, row_props(), 1);
    // The inner box asks for layout motion as well, so it would be free to glide by itself if the
    // move of its parent were not taken into account.
    add(batch, 5, Kind::Box, R"({"height": 10, "width": 10, "layout": true})", 3);
    s.apply(std::move(batch));
    s.apply({op::InsertBefore{1, 3, 2}});
    s.window->advance(gui::Duration::ms(50));
    // Row 3 goes from 40 to 0, so it is at 20 halfway. A second glide on the inner box would be
    // added to this and part the two.
    EXPECT_FLOAT_EQ(top_of(s, 3), 20);
    EXPECT_FLOAT_EQ(top_of(s, 5), top_of(s, 3)) << "the child rides with its parent";
}

TEST(AppViewLiveBox, ARemovedRowClosesItsRoomAndTheRowsBelowSlideUp) {
    Scene s;
    column_of(s);
    s.apply({op::Remove{1, 3}});
    // At the moment of removal the room of row 3 is still fully open, so row 4 has not jumped.
    EXPECT_FLOAT_EQ(top_of(s, 4), 80);
    s.window->advance(gui::Duration::ms(50));
    // Half of the 40 px room is closed: 80 - 20.
    EXPECT_NEAR(top_of(s, 4), 60, 0.01);
    s.window->advance(gui::Duration::ms(60));
    EXPECT_FLOAT_EQ(top_of(s, 4), 40);
    // The mirror goes on holding a removed node while its exit plays, so this also checks that the
    // node is let go afterwards.
    EXPECT_FALSE(s.read().mirror().holds(3)) << "the exit ended with its room";
    // In a row the removed box keeps its room until it has faded.
    Scene r;
    column_of(r, R"({"direction": "row"})", R"("layout": true, "width": 40)");
    r.apply({op::Remove{1, 3}});
    r.window->advance(gui::Duration::ms(50));
    // Each box is 40 wide, so 80 is the old place of the third one: halfway through the exit
    // nothing has moved along the row.
    EXPECT_FLOAT_EQ(r.window->bounds("node#4")->origin.x, 80);
}

TEST(AppViewLiveBox, TheGapBeforeARowClosesWithItsRoom) {
    Scene s;
    column_of(s, R"({"gap": 4})");
    // The gap is measured from the drawn rows, so the sums below hold whatever number of pixels a
    // gap of 4 comes to.
    float const gap = top_of(s, 3) - 40;
    ASSERT_GT(gap, 0);
    s.apply({op::Remove{1, 3}});
    s.window->advance(gui::Duration::ms(50));
    // The row and one gap close together as one length of 40 + gap. If the gap were 4 px, row 4
    // would start at 88 and stand at 88 - 22 = 66 halfway.
    EXPECT_NEAR(top_of(s, 4), 2 * (40 + gap) - (40 + gap) / 2, 0.01);
    // The first row closes the gap after it.
    s.window->advance(gui::Duration::ms(100));
    s.apply({op::Remove{1, 2}});
    s.window->advance(gui::Duration::ms(50));
    // Row 2 has no gap before it, so the one after it must close, or row 4 would end one gap below
    // the top. With 4 px this is 44 / 2 = 22.
    EXPECT_NEAR(top_of(s, 4), (40 + gap) / 2, 0.01);
}

TEST(AppViewLiveBox, NewRowsOpenTheirRoomTogetherFromZeroHeight) {
    Scene s;
    column_of(s);
    tree::Batch batch;
    batch.push_back(op::Create{5, Kind::Box, props(row_props())});
    batch.push_back(op::Create{6, Kind::Box, props(row_props())});
    // Both go in before row 3, one after the other, so the order becomes 2, 5, 6, 3, 4.
    batch.push_back(op::InsertBefore{1, 5, 3});
    batch.push_back(op::InsertBefore{1, 6, 3});
    s.apply(std::move(batch));
    // Never measured: drawn with no height, so nothing below moves yet.
    EXPECT_FLOAT_EQ(top_of(s, 3), 40);
    s.window->advance(gui::Duration::ms(25));
    // The two rooms open as one block of 80 px filled from the top. The first 20 px belong to row
    // 5, so row 3 stands at 40 + 20.
    EXPECT_NEAR(top_of(s, 3), 60, 0.01) << "a quarter of the 80 px block";
    EXPECT_NEAR(top_of(s, 6), 60, 0.01) << "the second row is still shut: row 3 follows it at once";
    s.window->advance(gui::Duration::ms(100));
    EXPECT_EQ((std::vector<float>{top_of(s, 5), top_of(s, 6), top_of(s, 3)}), (std::vector<float>{40, 80, 120}));
}

TEST(AppViewLiveBox, ANewRowWithTheNameOfARemovedOneGlidesFromItsPlace) {
    Scene s;
    column_of(s);
    // The name is given in a batch of its own, so row 2 has been drawn under it before it is
    // removed.
    s.apply({op::SetProps{2, props(R"({"layoutId": "a"})")}});
    // The removal and the new box with the same name must come in one batch for the place to be
    // handed on. Row 7 is appended after rows 3 and 4, so its own place is 80.
    s.apply({op::Remove{1, 2}, op::Create{7, Kind::Box, props(row_props(R"("layoutId": "a", "width": 100)"))},
             op::Append{1, 7}});
    EXPECT_FALSE(s.read().mirror().holds(2)) << "no fade for a name that lives on";
    EXPECT_FLOAT_EQ(top_of(s, 7), 0) << "drawn first where the old row was";
    s.window->advance(gui::Duration::ms(50));
    // Halfway from the old place at 0 to its own at 80.
    EXPECT_NEAR(top_of(s, 7), 40, 0.01);
}

// Another page forgets where named boxes stood: a box of the new page with the name of
// one on the old page stands at its own place instead of gliding over from the old one.
TEST(AppViewLiveBox, ABoxOnANewPageDoesNotGlideFromTheOldPagesBoxOfItsName) {
    // Builds the same two pages each time and varies only which one is shown, so going from
    // pages(0) to pages(1) is purely a change of page.
    auto pages = [](std::size_t at) {
        op::Pages p;
        for (auto name : {"list", "item"})
            p.entries.push_back({name, {}, name});
        p.first = "list";
        p.at = at;
        p.framed = true;  // no slide of the page: the places are the boxes' own
        return p;
    };
    Scene s;
    s.apply({pages(0)});
    column_of(s);
    s.apply({op::SetProps{2, props(R"({"layoutId": "a"})")}});
    // The same swap of named boxes as in the test before, with the page change added to the batch.
    // That alone turns the first place from 0 into 80.
    s.apply({pages(1), op::Remove{1, 2}, op::Create{7, Kind::Box, props(row_props(R"("layoutId": "a", "width": 100)"))},
             op::Append{1, 7}});
    EXPECT_FLOAT_EQ(top_of(s, 7), 80) << "drawn at once at its own place, under rows 3 and 4";
    s.window->advance(gui::Duration::ms(50));
    // Looks again later, so a glide that started one frame late would show up as well.
    EXPECT_FLOAT_EQ(top_of(s, 7), 80);
}

TEST(AppViewLiveBox, PaintedLooks) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"direction": "row"})");
    add(batch, 2, Kind::Box, R"({"width": 40, "height": 20, "bg": "panel", "animate": {"radius": "full"}})", 1);
    add(batch, 3, Kind::Box, R"({"width": 40, "height": 20, "onPress": true, "layout": true})", 1);
    s.apply(std::move(batch));
    // Finds the first painted rectangle with this exact left edge and a size of 40 × 20. It
    // returns a copy, because the list belongs to one drawing and is read afresh on every call.
    auto quad_at = [&](float x) -> std::optional<gui::QuadPrimitive> {
        for (auto const& item : s.window->display_list().items)
            if (auto const* q = std::get_if<gui::QuadPrimitive>(&item); q && q->bounds.origin.x == x && q->bounds.size == gui::Size{40, 20})
                return *q;
        return std::nullopt;
    };
    auto const limited = quad_at(0);
    ASSERT_TRUE(limited);
    // A full radius on a box of 40 × 20 is limited to half the shorter side, 20 / 2.
    EXPECT_FLOAT_EQ(limited->radii.top_left, 10) << "half the height";
    // The second box starts at 40, right after the first. It has no background of its own, so a
    // rectangle there can come only from hovering or pressing.
    EXPECT_FALSE(quad_at(40)) << "nothing to paint at rest";
    auto const theme = zorv_ui::theme::Theme::for_apps(s.w(), s.host.app());
    s.window->move_to({50, 10});
    auto const hover = quad_at(40);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->fill.solid, theme.sel);
    EXPECT_FLOAT_EQ(hover->radii.top_left, theme.radii.sm);
    // The button is held down and not released, since the pressed look is what is compared.
    s.window->press({50, 10});
    s.draw();
    ASSERT_TRUE(quad_at(40));
    EXPECT_EQ(quad_at(40)->fill.solid, theme.line);
}

TEST(AppViewLiveBox, ChildrenOfAnAcceptingContainerSlideAsideForTheCarriedThing) {
    Scene s;
    // These rows have no "layout" member, so their sliding comes from the container that accepts
    // the card.
    column_of(s, R"({"accepts": "card"})", R"("width": 100)");
    auto& board = *s.read().board();
    drag::Carry carry;
    carry.item = {"x", "card", {}};
    carry.source = {999, 1};  // from elsewhere
    carry.size = {100, 30};
    // The landing names this view, container 1 and index 1, so the thing would come between rows 2
    // and 3, at 40 px from the top.
    carry.landing = {s.read().view_id(), 1, 1, {0, 40}, drag::Mark::Gap, {}};
    board.carry = std::move(carry);
    // The board was changed directly and not through a batch, so the window has to be told to draw
    // again before the rows can react.
    s.w().refresh();
    s.draw();
    s.window->advance(gui::Duration::ms(50));
    // Rows from the landing place on glide 30 px down; the container grows by as much.
    EXPECT_FLOAT_EQ(top_of(s, 2), 0);
    // Halfway through 30 px: row 3 is at 40 + 15 and row 4 at 80 + 15. Row 2 lies before the
    // landing index and stays.
    EXPECT_NEAR(top_of(s, 3), 55, 0.01);
    EXPECT_NEAR(top_of(s, 4), 95, 0.01);
    s.window->advance(gui::Duration::ms(100));
    EXPECT_EQ(tops(s), (std::vector<float>{0, 70, 110}));
    // With the carry gone there is no room to keep, so the rows must glide back to where they
    // began.
    board.carry.reset();
    s.w().refresh();
    s.draw();
    s.window->advance(gui::Duration::ms(150));
    EXPECT_EQ(tops(s), (std::vector<float>{0, 40, 80}));
}

TEST(AppViewLiveBox, ALandedThingFliesFromWhereItWasLetGo) {
    Scene s;
    column_of(s, R"({"accepts": "card"})", R"("width": 100, "dragItem": {"id": 7, "kind": "card"})");
    // The board keeps landed things under the id as text, so the number 7 in "dragItem" is looked
    // up here as "7".
    s.read().board()->landed["7"] = drag::Landed{{200, 300}, {0, 0}};
    s.apply({op::InsertBefore{1, 4, 2}});
    auto const b = s.window->bounds("node#4");
    ASSERT_TRUE(b);
    // Without the landed entry row 4 would start from its old place in the column; the entry takes
    // precedence for the row that the batch moves.
    EXPECT_EQ(b->origin, (gui::Point{200, 300}));
    EXPECT_TRUE(s.read().board()->landed.empty()) << "taken by the box with its key";
    s.window->advance(gui::Duration::ms(100));
    EXPECT_EQ(s.window->bounds("node#4")->origin, (gui::Point{0, 0}));
}

TEST(AppViewLiveBox, AnAcceptedDropMovedByTheAppFliesInFromWhereItWasLetGo) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"direction": "row", "align": "start"})");
    add(batch, 2, Kind::Box, R"({"width": 80, "height": 40, "dragItem": {"id": 7, "kind": "card"}, )" +
                                 std::string(linear_100) + "}",
        1);
    add(batch, 3, Kind::Box, R"({"width": 160, "height": 200, "accepts": "card", "onDrop": true})", 1);
    s.apply(std::move(batch));
    // Grabs the card 10 px in from its top left corner. The short move that follows starts the
    // carry, and the next one ends inside the container, which covers x from 80 to 240 and y from
    // 0 to 200.
    s.window->press({10, 10});
    s.window->move_to({20, 10}, gui::MouseButton::Left);
    s.window->move_to({150, 110}, gui::MouseButton::Left);
    ASSERT_TRUE(s.read().board()->carry);
    s.window->release({150, 110});
    ASSERT_EQ(s.take_events().size(), 1u) << "the drop";
    // The app moves the card into the container in the batch that answers.
    s.apply({op::Append{3, 2}, op::AnswerDrop{3, true}});
    s.draw();
    EXPECT_FALSE(s.read().board()->carry);
    // Let go 140 px right and 100 px down of where it was lifted; laid out at the
    // container's top left, where the container now starts.
    auto near = [](gui::Point a, gui::Point b) { return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1; };
    // The card stood at (0, 0) and the pointer went from (10, 10) to (150, 110), so the card was
    // let go at (140, 100). A difference under 1 px is allowed.
    EXPECT_PRED2(near, s.window->bounds("node#2")->origin, (gui::Point{140, 100}));
    // On its way (how it gets there depends on the speed it was let go with), then home.
    s.window->advance(gui::Duration::ms(50));
    auto const halfway = s.window->bounds("node#2")->origin;
    // Checks only that the card is strictly between start and end in both directions, since the
    // speed of the release bends the curve and no exact point can be given.
    EXPECT_GT(halfway.x, 0);
    EXPECT_LT(halfway.x, 140);
    EXPECT_GT(halfway.y, 0);
    EXPECT_LT(halfway.y, 100);
    // At 110 ms the flight of 100 ms is over, whatever speed it began with.
    s.window->advance(gui::Duration::ms(60));
    EXPECT_EQ(s.window->bounds("node#2")->origin, (gui::Point{0, 0}));
}

TEST(AppViewLiveBox, ARowThatGrowsIsDrawnClippedToItsGlidingSize) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    add(batch, 2, Kind::Box, std::string(R"({"layout": true, "width": 100, "height": 20, )") + linear_100 + "}", 1);
    s.apply(std::move(batch));
    s.apply({op::SetProps{2, props(R"({"height": 60})")}});
    s.window->advance(gui::Duration::ms(50));
    // The window's own clip aside, the row's: its size 40 px on the way from 20 to 60.
    auto row_clip = [&]() -> std::optional<gui::Bounds> {
        // The clip is recognised by the row's width of 100, which is why the row is given a width
        // of its own.
        for (auto const& item : s.window->display_list().items)
            if (auto const* c = std::get_if<gui::PushClip>(&item); c && c->bounds.size.width == 100)
                return c->bounds;
        return std::nullopt;
    };
    ASSERT_TRUE(row_clip()) << "the children are clipped while the size glides";
    // Halfway from 20 to 60 the height is 40. The clip must follow the gliding size and not the
    // final one, or children would show below the row's edge.
    EXPECT_EQ(*row_clip(), (gui::Bounds{{0, 0}, {100, 40}}));
    s.window->advance(gui::Duration::ms(60));
    EXPECT_FALSE(row_clip()) << "no clip at rest";
}

TEST(AppViewLiveBox, ARemovalAfterALongIdleStillPlaysItsExit) {
    Scene s;
    column_of(s);
    s.window->advance(gui::Duration::seconds(5));  // nothing moves, nothing is drawn
    s.apply({op::Remove{1, 3}});
    s.window->advance(gui::Duration::ms(50));
    // The exit has to be timed from the removal. If the idle five seconds counted as time passed,
    // the exit would be over in its first frame and row 3 already gone.
    EXPECT_TRUE(s.read().mirror().holds(3)) << "halfway through its exit";
    EXPECT_NEAR(top_of(s, 4), 60, 0.01);
}

TEST(AppViewLiveBox, RemovalsDuringACarryGoAtOnce) {
    // The carried box itself, and a row among siblings that slide for the carried thing.
    Scene s;
    column_of(s, R"({"accepts": "card"})", R"("width": 100, "dragItem": {"id": "a", "kind": "card"})");
    auto& board = *s.read().board();
    drag::Carry carry;
    carry.item = {"a", "card", {}};
    // The source is row 2 of this same view, which makes it the carried box itself; row 3 is then
    // one of its siblings.
    carry.source = {s.read().view_id(), 2};
    carry.size = {100, 40};
    carry.landing = {s.read().view_id(), 1, 0, {0, 0}, drag::Mark::Gap, {}};
    board.carry = std::move(carry);
    s.w().refresh();
    s.draw();
    s.apply({op::Remove{1, 2}});
    // No time has passed since the batch, so row 2 left without any exit.
    EXPECT_FALSE(s.read().mirror().holds(2));
    s.apply({op::Remove{1, 3}});
    // Row 3 is not the carried box, yet it goes at once too, as its container is making room for
    // the carry.
    EXPECT_FALSE(s.read().mirror().holds(3));
}

TEST(AppViewLiveBox, AGrowingContainerIsRegisteredAtItsDrawnSize) {
    Scene s;
    column_of(s, R"({"accepts": "card", "width": 200})", R"("width": 100)");
    auto& board = *s.read().board();
    drag::Carry carry;
    carry.item = {"x", "card", {}};
    carry.source = {999, 1};
    carry.size = {100, 30};
    // Index 3 is the place after the last row, at 3 × 40 = 120 px.
    carry.landing = {s.read().view_id(), 1, 3, {0, 120}, drag::Mark::Gap, {}};
    board.carry = std::move(carry);
    s.w().refresh();
    s.draw();
    // The column has no transition of its own, so it grows on the default motion; a full second is
    // long enough for it to come to rest.
    s.window->advance(gui::Duration::ms(1000));
    auto const& registered = board.containers.at({s.read().view_id(), 1});
    // Three rows of 40 and the 30 px of the carried thing make 150. The registered bounds must
    // include the added room, so that a pointer over it still counts as inside the container.
    EXPECT_EQ(registered.bounds.size, (gui::Size{200, 150})) << "three rows and the one coming";
}

TEST(AppViewLiveBox, NeighboursRemovedInOneBatchCloseAsOneBlock) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    for (tree::NodeId id : {2, 4, 5})
        add(batch, id, Kind::Box, row_props(), 1);
    s.apply(std::move(batch));
    // Row 3 is created afterwards so that its room is still opening when the removals arrive.
    s.apply({op::Create{3, Kind::Box, props(row_props())}, op::InsertBefore{1, 3, 4}});
    s.window->advance(gui::Duration::ms(50));
    // Row 2 takes 40, row 3 has 20 of its 40 open and row 4 takes 40.
    EXPECT_NEAR(top_of(s, 5), 100, 0.01) << "row 3 is half open";
    // Rows 2, 3 and 4 go together: their 100 visible px of 120 close as one block.
    s.apply({op::Remove{1, 2}, op::Remove{1, 3}, op::Remove{1, 4}});
    // The block starts closing from the 100 px that show and not from the full 120, or row 5 would
    // jump down by 20.
    EXPECT_NEAR(top_of(s, 5), 100, 0.01);
    // Halfway: 50 px of the block are open, filled from row 2 on (40 px, then 10 of row 3).
    s.window->advance(gui::Duration::ms(50));
    EXPECT_NEAR(top_of(s, 3), 40, 0.01);
    EXPECT_NEAR(top_of(s, 4), 50, 0.01);
    // Row 4 is shut by now, so row 5 stands at the same height.
    EXPECT_NEAR(top_of(s, 5), 50, 0.01);
    s.window->advance(gui::Duration::ms(60));
    EXPECT_FLOAT_EQ(top_of(s, 5), 0);
    // Once the block has closed, the removed nodes must be gone from the children and nothing may
    // be left over in the asides.
    EXPECT_EQ(s.read().mirror().node(1)->children, (std::vector<tree::NodeId>{5}));
    EXPECT_TRUE(s.read().asides().empty());
}

TEST(AppViewLiveBox, NeighboursRemovedInAnyOrderAreDrawnWhereTheyStood) {
    using Order = std::array<tree::NodeId, 3>;
    // The order matters because each removal in a batch takes away a neighbour by which a later
    // one could have been placed: after 4 and 3, row 2 has only row 5 following it.
    for (auto const& order : {Order{2, 3, 4}, Order{4, 3, 2}, Order{3, 2, 4}, Order{2, 4, 3}}) {
        Scene s;
        tree::Batch batch;
        add(batch, 1, Kind::Box, "{}");
        for (tree::NodeId id : {2, 3, 4, 5})
            add(batch, id, Kind::Box, row_props(R"("exit": {"opacity": 0})"), 1);
        s.apply(std::move(batch));
        s.apply({op::Remove{1, order[0]}, op::Remove{1, order[1]}, op::Remove{1, order[2]}});
        // Checked before any time passes: each leaving row is still drawn in its old place, and
        // row 5 below them has not moved.
        EXPECT_EQ(tops(s), (std::vector<float>{0, 40, 80})) << order[0] << order[1] << order[2];
        EXPECT_FLOAT_EQ(top_of(s, 5), 120);
    }
}

TEST(AppViewLiveBox, APlainChildOfAnAcceptingContainerSlidesOnTheSmoothSpring) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"accepts": "card"})");
    // These children name neither a layout motion nor a transition, so the slide falls back on the
    // default spring.
    for (tree::NodeId id : {2, 3})
        add(batch, id, Kind::Box, R"({"height": 40, "width": 100})", 1);
    s.apply(std::move(batch));
    auto& board = *s.read().board();
    drag::Carry carry;
    carry.item = {"x", "card", {}};
    carry.source = {999, 1};
    carry.size = {100, 30};
    carry.landing = {s.read().view_id(), 1, 1, {0, 40}, drag::Mark::Gap, {}};
    board.carry = std::move(carry);
    s.w().refresh();
    s.draw();
    s.window->advance(gui::Duration::ms(100));
    // The smooth preset is critically damped: 30 (1 - (1 + wt) e^(-wt)) of the way.
    double const w = std::sqrt(322.27286), t = 0.1;
    EXPECT_NEAR(top_of(s, 3), 40 + 30 * (1 - (1 + w * t) * std::exp(-w * t)), 0.05);
    EXPECT_FLOAT_EQ(top_of(s, 2), 0);
}

// A container no longer drawn (its tab closed) takes no drop: the card goes to the one
// shown where the pointer is, though the hidden one was drawn there before.
TEST(AppViewLiveBox, AContainerNoLongerDrawnTakesNoDrop) {
    Scene s({480, 400});
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"direction": "row", "align": "start"})");
    add(batch, 2, Kind::Box, R"({"width": 80, "height": 40, "dragItem": {"id": 7, "kind": "card"}})", 1);
    add(batch, 3, Kind::Tabs, R"({"value": "a"})", 1);
    add(batch, 4, Kind::Tab, R"({"value": "a", "label": "A"})", 3);
    add(batch, 5, Kind::Box, R"({"width": 200, "height": 200, "accepts": "card", "onDrop": true})", 4);
    add(batch, 6, Kind::Tab, R"({"value": "b", "label": "B"})", 3);
    add(batch, 7, Kind::Box, R"({"width": 200, "height": 200, "accepts": "card", "onDrop": true})", 6);
    s.apply(std::move(batch));
    auto const first = s.window->bounds("node#5");
    ASSERT_TRUE(first);
    // Changing the value switches the shown tab from "a" to "b", so node 5 stops being drawn while
    // its node stays in the tree.
    s.apply({op::SetProps{3, props(R"({"value": "b"})")}});
    auto const second = s.window->bounds("node#7");
    ASSERT_TRUE(second);
    ASSERT_FALSE(s.window->bounds("node#5"));
    // The two containers must share ground on the screen, otherwise the hidden one could not
    // compete for the drop and the test would prove nothing.
    ASSERT_TRUE(first->intersects(*second));
    // A point 40 px in from the top left corner of the container now shown.
    gui::Point const into{second->origin.x + 40, second->origin.y + 40};
    s.window->press({10, 10});
    s.window->move_to({20, 10}, gui::MouseButton::Left);
    s.window->move_to(into, gui::MouseButton::Left);
    s.window->release(into);
    auto const events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    // The event names the container that took the drop, so a 5 here would mean that the old place
    // of the hidden one was still in use.
    EXPECT_EQ(events[0].node, tree::NodeId{7});
}
