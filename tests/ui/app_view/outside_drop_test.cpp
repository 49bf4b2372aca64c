// Files dragged in from other programs onto an app's drop containers, and presses that
// end outside the box that holds them, from events injected into the headless window.
#include "view_fixture.h"

#include "ui/app_view/drag/board.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
namespace drag = zorv_ui::app_view::drag;
namespace op = tree::op;
using Step = gui::FileDragEvent::Kind;

namespace {

// A row: a column 3 taking files (holding box 4) and a column 5 taking only cards.
struct Drops {
    Scene s;
    gui::Bounds files, cards;

    // Applies the tree and draws it before reading the bounds, because both lookups are
    // dereferenced unchecked and need the two columns laid out. The bounds are copies taken once,
    // so a test that changes the layout has to ask the window again.
    Drops() {
        tree::Batch batch;
        add(batch, 1, tree::Kind::Box, R"({"direction": "row", "gap": 4})");
        add(batch, 3, tree::Kind::Box, R"({"width": 160, "height": 200, "accepts": ["card", "file"], "gap": 4, "onDrop": true})", 1);
        add(batch, 4, tree::Kind::Box, R"({"height": 40, "dragItem": {"id": "a", "kind": "card"}})", 3);
        add(batch, 5, tree::Kind::Box, R"({"width": 160, "height": 200, "accepts": "card", "onDrop": true})", 1);
        s.apply(std::move(batch));
        s.draw();
        files = *s.window->bounds("node#3");
        cards = *s.window->bounds("node#5");
    }
    // Sends one event of a file drag and draws, so that the next check sees a settled frame. The
    // result is what the dispatch returned: true when the point has a container that takes the
    // files. Paths matter for Dropped, and the hovering steps leave them empty.
    bool step(Step kind, gui::Point at, std::vector<std::string> paths = {}) {
        bool taken = s.w().dispatch_file_drag({kind, at, std::move(paths)});
        s.draw();
        return taken;
    }
    // 150 px down the column is well below box 4, which is 40 px high, so a landing here comes
    // after that child, at index 1.
    gui::Point in_files() const { return {files.origin.x + 20, files.origin.y + 150}; }
    gui::Point in_cards() const { return {cards.origin.x + 20, cards.origin.y + 20}; }
    // Reads the board anew on each call, so a test can call it after every step. The board pointer
    // is dereferenced unchecked.
    std::optional<drag::Carry> const& carry() const { return s.read().board()->carry; }
};

}

TEST(AppViewOutsideDrop, FilesLandInAContainerTakingThemAndTheAppsAnswerEndsTheCarry) {
    Drops d;
    EXPECT_TRUE(d.step(Step::Entered, d.in_files()));
    ASSERT_TRUE(d.carry());
    EXPECT_EQ(d.carry()->landing.node, tree::NodeId{3});
    EXPECT_EQ(d.carry()->landing.index, 1u);  // below the one child
    // A refused move does not end the carry. It stays with a landing of kind None, and the move
    // back over column 3 finds a landing again.
    EXPECT_FALSE(d.step(Step::Moved, d.in_cards()));  // cards only: no landing there
    EXPECT_EQ(d.carry()->landing.kind, drag::Mark::None);
    EXPECT_TRUE(d.step(Step::Moved, d.in_files()));
    EXPECT_TRUE(d.step(Step::Dropped, d.in_files(), {"/home/ann/notes.txt", "/tmp/pictures/b.png"}));
    auto events = d.s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].node, tree::NodeId{3});
    EXPECT_EQ(events[0].event, tree::EventName::Drop);
    // Names only: the app never learns where the files lie on this computer.
    EXPECT_EQ(json::compact(events[0].value),
              R"({"id":"notes.txt","kind":"file","data":{"names":["notes.txt","b.png"]},"index":1,"fromIndex":null,"fromApp":""})");
    ASSERT_TRUE(d.carry());  // waiting for the answer
    EXPECT_EQ(d.carry()->state, drag::State::Dropped);
    // The answer names column 5, while the files landed in column 3, so the carry has to go on
    // waiting. Only the answer for node 3 below ends it.
    d.s.apply({op::AnswerDrop{5, true}});  // another container's answer
    d.s.draw();
    ASSERT_TRUE(d.carry());
    d.s.apply({op::AnswerDrop{3, true}});
    d.s.draw();
    EXPECT_FALSE(d.carry());
}

TEST(AppViewOutsideDrop, EveryOtherEndLeavesNoCarryBehind) {
    struct Case {
        char const* name;
        std::function<void(Drops&)> act;
        // Also steers the loop below: when true, the files are dropped on column 3 before `act`
        // runs, and exactly one event is expected at the end.
        bool dropped;  // a drop event went to the app
    } const cases[] = {
        {"refused", [](Drops& d) { d.s.apply({op::AnswerDrop{3, false}}); }, true},
        {"never answered", [](Drops& d) { d.s.window->advance(drag::answer_wait + gui::Duration::ms(100)); }, true},
        {"container gone", [](Drops& d) { d.s.apply({op::Remove{1, 3}}); }, true},
        {"left the window", [](Drops& d) { EXPECT_FALSE(d.step(Step::Exited, {-1, -1})); }, false},
        {"dropped on cards",
         [](Drops& d) { EXPECT_FALSE(d.step(Step::Dropped, d.in_cards(), {"/tmp/a.txt"})); }, false},
        {"dropped on nothing",
         [](Drops& d) { EXPECT_FALSE(d.step(Step::Dropped, {470, 350}, {"/tmp/a.txt"})); }, false},
        {"no files", [](Drops& d) { EXPECT_FALSE(d.step(Step::Dropped, d.in_files(), {})); }, false},
    };
    // Each case gets its own scene, so a carry or an event left by one cannot leak into the next.
    for (auto const& c : cases) {
        Drops d;
        d.step(Step::Entered, d.in_files());
        // These cases start from an accepted drop that waits for its answer, and `act` is then the
        // way that wait ends. The other cases still hover when `act` runs.
        if (c.dropped) {
            ASSERT_TRUE(d.step(Step::Dropped, d.in_files(), {"/tmp/a.txt"})) << c.name;
        }
        c.act(d);
        d.s.draw();
        EXPECT_FALSE(d.carry()) << c.name;
        // The one event is the drop itself. A refusal, a timeout or the removal of the container
        // must not send the app a second one.
        EXPECT_EQ(d.s.take_events().size(), c.dropped ? 1u : 0u) << c.name;
    }
}

TEST(AppViewOutsideDrop, AFaultedAppTakesNoFiles) {
    Drops d;
    d.s.apply({op::Fault{}});
    // Column 3 still accepts files by its props, so it is the fault that makes both the hover and
    // the drop fail.
    EXPECT_FALSE(d.step(Step::Entered, d.in_files()));
    EXPECT_FALSE(d.step(Step::Dropped, d.in_files(), {"/tmp/a.txt"}));
    EXPECT_FALSE(d.carry());
    EXPECT_TRUE(d.s.take_events().empty());
}

TEST(AppViewOutsideDrop, ADropAfterTheHostSaidTheDragLeftStillLands) {
    Drops d;
    d.step(Step::Entered, d.in_files());
    d.step(Step::Exited, {-1, -1});
    // The exit has ended the hover, so the drop cannot lean on an earlier landing and must find
    // column 3 from its own position.
    EXPECT_TRUE(d.step(Step::Dropped, d.in_files(), {"/tmp/a.txt"}));
    EXPECT_EQ(d.s.take_events().size(), 1u);
}

TEST(AppViewOutsideDrop, FilesDoNotDisturbABoxCarriedInTheApp) {
    Drops d;
    auto card = *d.s.window->bounds("node#4");
    d.s.window->press({card.origin.x + 10, card.origin.y + 10});
    // Box 4 is a card and column 5 takes cards, so this carry has a valid landing that the file
    // events below could spoil.
    d.s.window->move_to(d.in_cards(), gui::MouseButton::Left);
    ASSERT_TRUE(d.carry());
    // Column 3 would take these files at any other time. The refusal comes from the carry already
    // under way, whose landing must still be node 5 afterwards.
    EXPECT_FALSE(d.step(Step::Moved, d.in_files()));
    EXPECT_FALSE(d.step(Step::Dropped, d.in_files(), {"/tmp/a.txt"}));
    ASSERT_TRUE(d.carry());
    EXPECT_FALSE(d.carry()->outside);
    EXPECT_EQ(d.carry()->landing.node, tree::NodeId{5});
}

// The press ends where its button comes up, not at the next move.
TEST(AppViewOutsideDrop, AReleaseOutsideTheBoxEndsItsPressAndPutsItsCarryDown) {
    Drops d;
    auto card = *d.s.window->bounds("node#4");
    // Below and to the right of both columns, so it is neither over the pressed box nor over a
    // container that could take the card.
    gui::Point const far{470, 350};
    d.s.window->press({card.origin.x + 10, card.origin.y + 10});
    d.s.window->move_to(far, gui::MouseButton::Left);
    ASSERT_TRUE(d.carry());
    d.s.window->release(far);
    ASSERT_TRUE(d.carry());
    // The carry outlives the release while its ghost travels back, so the state is checked here
    // and the end of the carry only after time has passed.
    EXPECT_EQ(d.carry()->state, drag::State::FlyingBack);
    EXPECT_TRUE(d.s.take_events().empty());  // no drop
    d.s.window->advance(gui::Duration::seconds(1));  // its ghost comes to rest at home
    EXPECT_FALSE(d.carry());

    tree::Batch batch;
    // Listens for onPress as well, so that a press wrongly sent after the drag would show up as a
    // third event.
    add(batch, 9, tree::Kind::Box, R"({"width": 40, "height": 40, "onPointerUp": true, "onPress": true, "onDragEnd": true, "dragItem": {"id": 9, "kind": "card"}})", 1);
    d.s.apply(std::move(batch));
    d.s.draw();
    auto box = *d.s.window->bounds("node#9");
    d.s.window->press({box.origin.x + 5, box.origin.y + 5});
    d.s.window->move_to(far, gui::MouseButton::Left);
    d.s.window->release(far);
    auto events = d.s.take_events();
    // The drag end comes before the pointer up, and no press follows, because the pointer moved
    // far enough to make this a drag.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, tree::EventName::DragEnd);
    EXPECT_EQ(*events[0].value.object()->find("dropped"), json::Value(false));
    EXPECT_EQ(events[1].event, tree::EventName::PointerUp);
}

// Only the container the board chose, when it lands things on a line, shows the line.
TEST(AppViewOutsideDrop, ALineContainerShowsWhereFilesWouldLand) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, tree::Kind::Box, R"({"direction": "row", "gap": 4})");
    add(batch, 3, tree::Kind::Box, R"({"width": 160, "height": 200, "accepts": "file", "landing": "line", "gap": 4})", 1);
    add(batch, 4, tree::Kind::Box, R"({"height": 40, "dragItem": {"id": "a", "kind": "file"}})", 3);
    add(batch, 5, tree::Kind::Box, R"({"width": 160, "height": 200, "accepts": "file"})", 1);
    s.apply(std::move(batch));
    s.draw();
    auto line = *s.window->bounds("node#3");
    auto gap = *s.window->bounds("node#5");
    // Passes no paths: the marker depends on where the files hover, not on what they are called.
    auto step = [&](Step kind, gui::Point at) {
        s.w().dispatch_file_drag({kind, at, {}});
        s.draw();
    };
    step(Step::Entered, {line.origin.x + 20, line.origin.y + 150});
    auto marker = s.window->bounds("landing-marker");
    ASSERT_TRUE(marker);
    // What is drawn must be the very rectangle the board worked out, so the two cannot drift
    // apart.
    EXPECT_EQ(*marker, s.read().board()->carry->landing.marker);
    EXPECT_EQ(marker->size, (gui::Size{160, 2}));
    // The child ends 40 px down and the marker is 2 px thick, so centring it in the gap leaves (8
    // - 2) / 2 = 3 px above it.
    EXPECT_FLOAT_EQ(marker->origin.y, line.origin.y + 40 + 3);  // centred in the 8 px gap (step 4) after the child
    // Column 5 takes files too but has no "landing" prop, so a landing there draws no line.
    step(Step::Moved, {gap.origin.x + 20, gap.origin.y + 20});
    EXPECT_FALSE(s.window->bounds("landing-marker"));
    // Brings the marker back first. Otherwise the last check would hold because of the move to
    // column 5 and say nothing about the exit.
    step(Step::Moved, {line.origin.x + 20, line.origin.y + 150});
    step(Step::Exited, {-1, -1});
    EXPECT_FALSE(s.window->bounds("landing-marker"));
}

// Files said to hover whose drag ended unseen do not keep the app's boxes from being
// carried: a press cannot happen while another program drags files.
TEST(AppViewOutsideDrop, ALiftEndsFilesLeftHoveringUnseen) {
    Drops d;
    d.step(Step::Entered, d.in_files());
    // Makes sure that the hover really left a carry from outside, which the lift below has to
    // replace.
    ASSERT_TRUE(d.carry() && d.carry()->outside);
    auto card = *d.s.window->bounds("node#4");
    d.s.window->press({card.origin.x + 10, card.origin.y + 10});
    d.s.window->move_to(d.in_cards(), gui::MouseButton::Left);
    ASSERT_TRUE(d.carry());
    EXPECT_FALSE(d.carry()->outside);
    // The id comes from box 4's dragItem, which shows that the carry is now the card and not the
    // old one with its flag changed.
    EXPECT_EQ(d.carry()->item.id, "a");
}
