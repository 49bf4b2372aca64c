// Boxes leaving with a motion: kept aside and drawn until their exit ends.
#include "view_fixture.h"

#include "ui/app_view/moves/motions.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

// This is a bare JSON member without braces, so that with() can put it after a row's own members.
// A linear ease over 100 ms makes an exit's end predictable, which is why the tests can look at
// 110 or 150 ms.
auto const linear_100 = R"("transition": {"duration": 100, "ease": "linear"})";

// The comma goes in only when there is something before it, because an object that opens with a
// comma is not valid JSON. Pass members, not a whole object: an empty text gives an object holding
// the transition alone.
std::string with(std::string_view own) {
    return "{" + std::string(own) + (own.empty() ? "" : ", ") + linear_100 + "}";
}

// A column (node 1) of rows 2, 3 and 4 with the given props (row 3 with its own when
// given), drawn once.
void column_of(Scene& s, std::string_view row, std::string_view column = R"({})",
               std::optional<std::string_view> middle = std::nullopt) {
    tree::Batch batch;
    add(batch, 1, Kind::Box, column);
    // A middle that holds an empty text still counts as given, so row 3 then gets the transition
    // alone instead of the props of rows 2 and 4.
    for (tree::NodeId id : {2, 3, 4})
        add(batch, id, Kind::Box, with(id == 3 && middle ? *middle : row), 1);
    s.apply(std::move(batch));
    s.draw();
}

// A removed row stays in the mirror while its exit plays, so for a removed id this tells a running
// exit (true) from one that has ended or never began (false).
bool held(Scene const& s, tree::NodeId id) { return s.read().mirror().holds(id); }

}

TEST(AppViewExits, WhichRemovalsLeaveWithAMotion) {
    struct Case {
        char const* row;
        char const* column;
        // Whether row 3 should still be held right after its removal, before time moves.
        bool kept;
    } const cases[] = {
        {"", "{}", false},                                  // nothing to glide with
        {R"("layout": true)", "{}", true},                   // fades out in a column
        {R"("layout": true)", R"({"direction": "row"})", true},
        {R"("layoutId": "a")", "{}", true},
        {R"("dragItem": {"id": 7, "kind": "card"})", "{}", true},
        {"", R"({"accepts": "card"})", true},                // a drop target's child
        {R"("exit": {"x": 40})", R"({"direction": "row"})", true},
    };
    for (auto const& c : cases) {
        Scene s;
        // Rows 2 and 4 get no props but the transition, so the outcome for row 3 depends on its
        // own props and the column's.
        column_of(s, "", c.column, c.row);
        s.apply({op::Remove{1, 3}});
        EXPECT_EQ(held(s, 3), c.kept) << c.row << c.column;
        // The column's child list loses row 3 at once, whether or not it is kept: a leaving row
        // lives on outside its old parent's children.
        EXPECT_EQ(s.read().mirror().node(1)->children, (std::vector<tree::NodeId>{2, 4}));
        if (!c.kept)
            continue;
        EXPECT_TRUE(s.read().motions().is_leaving(3));
        s.draw();
        EXPECT_TRUE(s.window->bounds("node#3")) << "drawn among its old siblings";
        // 150 ms outlasts the 100 ms exit. The extra 16 ms frame leaves room for the row to be let
        // go after the frame in which its motion ended.
        s.window->advance(gui::Duration::ms(150));
        s.window->advance(gui::Duration::ms(16));
        EXPECT_FALSE(held(s, 3)) << c.row << c.column;
        // Both records have to go with the node: the list of boxes kept aside and the motion kept
        // under the row's id.
        EXPECT_TRUE(s.read().asides().empty());
        EXPECT_FALSE(s.read().motions().has(3));
    }
}

TEST(AppViewExits, ExitsStartedInOneBatchStaggerInRemovalOrder) {
    Scene s;
    column_of(s, R"("exit": {"opacity": 0})", R"({"stagger": 40})");
    // The order 4, 2, 3 matches neither the ids nor the places in the column, so the times below
    // come out right only if the stagger follows the removals.
    s.apply({op::Remove{1, 4}, op::Remove{1, 2}, op::Remove{1, 3}});
    // Each exit takes 100 ms, starting 0, 40 and 80 ms after the batch.
    s.window->advance(gui::Duration::ms(110));
    // Row 4 runs from 0 to 100 ms, row 2 from 40 to 140 and row 3 from 80 to 180. The checks fall
    // at 110, 150 and 190 ms, 10 ms after each end.
    EXPECT_FALSE(held(s, 4));
    EXPECT_TRUE(held(s, 2));
    s.window->advance(gui::Duration::ms(40));
    EXPECT_FALSE(held(s, 2));
    EXPECT_TRUE(held(s, 3));
    s.window->advance(gui::Duration::ms(40));
    EXPECT_FALSE(held(s, 3));
}

// A stagger too long for the clock holds the later exits back as long as any delay may
// last; the first still starts at once.
TEST(AppViewExits, AStaggerBeyondTheClockHoldsTheLaterExits) {
    // 1e13 ms is about 317 years, a little more than the 292 years that a signed 64-bit count of
    // nanoseconds can hold; 1e300 fits no built-in integer at all. The two values try a near and a
    // far overflow.
    for (auto const* stagger : {R"({"stagger": 1e300})", R"({"stagger": 1e13})"}) {
        Scene s;
        column_of(s, R"("exit": {"opacity": 0})", stagger);
        s.apply({op::Remove{1, 4}, op::Remove{1, 2}, op::Remove{1, 3}});
        s.window->advance(gui::Duration::ms(110));
        s.window->advance(gui::Duration::ms(16));
        EXPECT_FALSE(held(s, 4)) << stagger;
        EXPECT_TRUE(held(s, 2)) << stagger;
        EXPECT_TRUE(held(s, 3)) << stagger;
    }
}

TEST(AppViewExits, AsidesThatEndAtOnce) {
    {
        // A new row with the same layoutId: the old one is not drawn leaving.
        Scene s;
        column_of(s, "", "{}", R"("layoutId": "same")");
        // The removal and the new row travel in one batch, so the shared layoutId is already taken
        // over when the batch has been applied, with no frame drawn in between.
        tree::Batch batch{op::Remove{1, 3}};
        add(batch, 9, Kind::Box, R"({"layoutId": "same"})", 1);
        s.apply(std::move(batch));
        EXPECT_FALSE(held(s, 3));
    }
    {
        // Reordering drops a default fade at once; an explicit exit still plays.
        Scene s;
        tree::Batch batch;
        add(batch, 1, Kind::Box, "{}");
        add(batch, 2, Kind::Box, R"({"layout": true})", 1);
        add(batch, 3, Kind::Box, R"({"layout": true})", 1);
        add(batch, 4, Kind::Box, R"({"exit": {"opacity": 0}})", 1);
        add(batch, 5, Kind::Box, "{}", 1);
        s.apply(std::move(batch));
        s.draw();
        // Row 2 has just the default fade of a layout box and row 4 an exit of its own. The last
        // operation puts row 5 before row 3, which is the reorder that makes the two differ.
        s.apply({op::Remove{1, 2}, op::Remove{1, 4}, op::InsertBefore{1, 5, 3}});
        EXPECT_FALSE(held(s, 2));
        EXPECT_TRUE(held(s, 4));
    }
    {
        // Making again an id held inside an exiting subtree ends that exit first.
        Scene s;
        column_of(s, R"("layout": true)");
        tree::Batch inner;
        // Node 7 sits inside row 3, so it is held by row 3's exit without having been removed
        // itself.
        add(inner, 7, Kind::Box, "{}", 3);
        s.apply(std::move(inner));
        s.draw();
        tree::Batch batch{op::Remove{1, 3}};
        add(batch, 7, Kind::Box, R"({"gap": 2})", 1);
        EXPECT_FALSE(s.apply(std::move(batch)));
        EXPECT_FALSE(held(s, 3));
        // The parent is the column and no longer row 3, which shows that this is the newly made
        // node and not the one from the ended exit.
        EXPECT_EQ(s.read().mirror().node(7)->parent, tree::NodeId{1});
    }
    {
        // Removing the old parent for good takes its leaving children with it.
        Scene s;
        column_of(s, R"("layout": true)");
        s.apply({op::Remove{1, 3}});
        ASSERT_TRUE(held(s, 3));
        // The column has neither a layout nor an exit prop, so it leaves without a motion, and row
        // 3, still fading, has no parent left to be drawn in.
        s.apply({op::Remove{0, 1}});
        EXPECT_FALSE(held(s, 3));
        EXPECT_TRUE(s.read().asides().empty());
    }
}

TEST(AppViewExits, AFaultedViewPlaysNoExits) {
    Scene s;
    column_of(s, R"("layout": true)");
    s.apply({op::Fault{}});
    // The removal comes with another Fault so that the view is still faulted after this batch; a
    // batch without one can set it running again, as the Note does in the handler test further
    // down.
    s.apply({op::Remove{1, 3}, op::Fault{}});
    EXPECT_FALSE(held(s, 3));
}

TEST(AppViewExits, AnExitingSubtreeStopsItsMediaAtOnce) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"layout": true})");
    add(batch, 2, Kind::Audio, R"({"src": "ding.ogg"})", 1);
    s.apply(std::move(batch));
    s.draw();
    ASSERT_TRUE(s.read().media_player(2));
    s.apply({op::Remove{0, 1}});
    // The audio node is still held as part of the leaving box, yet its player is already gone: a
    // subtree may fade on screen, but its sound stops with the removal.
    ASSERT_TRUE(held(s, 2));
    EXPECT_FALSE(s.read().media_player(2));
}

TEST(AppViewExits, HandlersOfAFaultedAppsLastScreenSendNothing) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Button, R"({"onPress": true})");
    s.apply(std::move(batch));
    s.draw();
    // The handler is fetched once, before the fault, and called twice. It has to look at the app's
    // state when it is called, since the same handler sends nothing while faulted and one event
    // after the Note.
    auto handler = s.read().press(1, EventName::Press, nullptr);
    s.apply({op::Fault{}});
    (*handler)(s.w(), s.host.app());
    EXPECT_TRUE(s.take_events().empty());
    s.apply({op::Note{std::nullopt}});  // running again
    (*handler)(s.w(), s.host.app());
    EXPECT_EQ(s.take_events().size(), 1u);
}

TEST(AppViewExits, AMotionEndReachesTheAppAfterTheFrame) {
    Scene s;
    column_of(s, R"("layout": true)");
    tree::Batch batch;
    add(batch, 8, Kind::Box, with(R"("enter": {"opacity": 0}, "onMotionEnd": true)"), 1);
    s.apply(std::move(batch));
    s.draw();
    // The draw starts the 100 ms enter motion, and no end may be reported yet; the event is due by
    // 120 ms.
    EXPECT_TRUE(s.take_events().empty());
    s.window->advance(gui::Duration::ms(120));
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].node, tree::NodeId{8});
    EXPECT_EQ(events[0].event, EventName::MotionEnd);
}

TEST(AppViewExits, ARowAppearingAmongOthersFadesIn) {
    Scene s;
    column_of(s, R"("layout": true)");
    tree::Batch batch;
    add(batch, 8, Kind::Box, with(R"("layout": true)"), 1);
    s.apply(std::move(batch));
    // Row 2 was drawn with the column, so the store knows it before the next draw. Row 8 is
    // checked after the draw that first shows it.
    s.with([&](AppView& v, auto&) { EXPECT_TRUE(v.motions().has(2)); });
    s.draw();
    EXPECT_TRUE(s.read().motions().has(8));
    EXPECT_TRUE(s.read().motions().moved());
    s.window->advance(gui::Duration::ms(120));
    EXPECT_FALSE(s.read().motions().moved());
}
