/*
 * Drives headless windows with made-up mouse and file-drag input and compares what the callbacks
 * logged with an exact list, so both the handlers that ran and their order are checked. Input
 * points follow from the layout: in the first test the row covers x from 0 to 40, the list 40 to
 * 140, the slot inside it 40 to 60. The callbacks capture the test's locals by reference, so those
 * are declared before the window that uses them. What a callback draws or registers belongs to a
 * frame, so a changed flag counts from the next draw on.
 */
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
// The payload of a row drag. Drop and drag-move handlers name this type to choose the drags they
// hear, and the index shows which value arrived.
struct DraggedRow {
    int index = 0;
};
}

TEST(Drag, PastTheThresholdAPressBecomesADragThatTheInnermostDropTargetTakes) {
    headless::Host host;
    std::vector<std::string> log;
    auto w = host.open({300, 200}, [&](Window&, App&) {
        return div().flex_row()
            .child(div().id("row").size(40)
                       .on_click([&](ClickEvent const&, EventControl&, Window&, App&) { log.push_back("click"); })
                       .on_drag(DraggedRow{7}, [](Point, Window&, App&) { return Element(div().id("ghost").size(10)); }))
            .child(div().id("list").size(100).on_drop<DraggedRow>([&](DraggedRow const& r, Window&, App&) {
                       // Would add "list 7" if the list took the drop. The slot takes it first, so
                       // none of the expected logs has this entry.
                       log.push_back("list " + std::to_string(r.index));
                   })
                       .on_drag_move<DraggedRow>([&](DraggedRow const&, DragMoveEvent const& e, Window&, App&) {
                           // Moves are heard outside the list's own bounds too: "over 200" is
                           // logged below although the list ends at x = 140.
                           log.push_back("over " + std::to_string(static_cast<int>(e.position.x)));
                       })
                       .child(div().id("slot").size(20).on_drop<DraggedRow>([&](DraggedRow const&, Window&, App&) {
                           log.push_back("slot");
                       })))
            .child(div().id("elsewhere").size(40));
    });
    w->press({10, 10});
    w->move_to({12, 11}, MouseButton::Left);  // under the threshold
    EXPECT_FALSE(w->window().is_dragging());
    w->move_to({50, 10}, MouseButton::Left);
    EXPECT_TRUE(w->window().is_dragging());
    EXPECT_EQ(w->bounds("ghost")->origin, (Point{40, 0}));  // the pointer (50, 10) minus the grab offset (10, 10)
    w->move_to({45, 5}, MouseButton::Left);
    w->release({45, 5});
    // There is no "over 12", as the drag had not begun, and no "click", as the press became a
    // drag. The point (45, 5) lies in both the list and the slot, and the inner one alone gets the
    // drop.
    EXPECT_EQ(log, (std::vector<std::string>{"over 50", "over 45", "slot"}));
    EXPECT_FALSE(w->bounds("ghost"));
    log.clear();
    // A release away from any drop target ends the drag and sends nothing, nor a click.
    w->press({10, 10});
    // One jump both starts the drag and counts as its first move. The last element ends at x =
    // 180, so nothing lies under the pointer.
    w->move_to({200, 10}, MouseButton::Left);
    w->release({200, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"over 200"}));
    log.clear();
    // The finished drag must leave nothing behind that swallows a later plain click.
    w->click({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
}

TEST(Drag, FileDropsGoToTheInnermostTargetWithItsLook) {
    headless::Host host;
    std::vector<std::string> dropped;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().id("zone").size(100).bg(rgb(0xeeeeee)).file_drag_over({Fill{rgb(0x0000ff), {}}, {}, {}, {}})
            .on_file_drop([&](std::vector<std::string> const& paths, Window&, App&) { dropped = paths; });
    });
    w->window().dispatch_file_drag({FileDragEvent::Kind::Entered, {10, 10}, {}});
    // The drag-over look is painted with a frame, so the display list shows it after this draw.
    w->run_until_idle();
    EXPECT_EQ(w->display_list().all<QuadPrimitive>()[0]->fill.solid, rgb(0x0000ff));
    w->drop_files({10, 10}, {"/tmp/b.png", "/tmp/a.png"});
    // The paths keep the order they were dropped in; b before a would show any sorting.
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/b.png", "/tmp/a.png"}));
    // Nothing is pumped after drop_files, so that call itself must leave a frame with the plain
    // fill.
    EXPECT_EQ(w->display_list().all<QuadPrimitive>()[0]->fill.solid, rgb(0xeeeeee));
}

// The element that holds a press asks for the window's releases while it paints: a
// release outside it, or outside every element, still reaches it; one frame's listeners
// hear only the next input.
TEST(Drag, AReleaseAnywhereReachesTheWindowListenerOfTheElementHoldingThePress) {
    headless::Host host;
    std::vector<std::string> log;
    bool listening = true;
    auto w = host.open({300, 200}, [&](Window&, App&) {
        return div().flex_row()
            .child(div().id("held").size(40).on_prepaint([&](Bounds, Window& window, App&) {
                // Each frame that finds the flag set registers the listener anew. It refers to the
                // test's log, which outlives this prepaint call.
                if (listening)
                    window.on_mouse_up([&](MouseUpEvent const& e, Window&, App&) {
                        log.push_back("up " + std::to_string(static_cast<int>(e.position.x)));
                    });
                return std::any();
            }))
            .child(div().id("other").size(40).on_mouse_up(MouseButton::Left, [&](MouseUpEvent const&, EventControl& c, Window&, App&) {
                log.push_back("other");
                c.stop_propagation();
            }));
    });
    w->press({10, 10});
    w->release({50, 10});  // over another element that stops the release
    w->press({10, 10});
    w->release({250, 150});  // over nothing
    // "up 50" comes before "other": the window listener runs ahead of the element's handler, so
    // stopping propagation there cannot silence it.
    EXPECT_EQ(log, (std::vector<std::string>{"up 50", "other", "up 250"}));
    log.clear();
    listening = false;
    // Clearing the flag does not remove the listener of the frame already drawn; a new frame has
    // to replace that one.
    w->window().refresh();
    w->run_until_idle();
    w->press({10, 10});
    w->release({250, 150});
    EXPECT_TRUE(log.empty());
}

// File-drag listeners hear every step with its point and say whether they take the files
// there; the host answers the drag's source with that. Files that the innermost drop
// target takes reach the listeners as the drag leaving.
TEST(Drag, FileDragListenersHearEveryStepAndSayWhetherTheyTakeTheFiles) {
    headless::Host host;
    std::vector<std::string> log;
    std::vector<std::string> zone_got;
    auto w = host.open({300, 200}, [&](Window&, App&) {
        return div().flex_row().on_prepaint([&](Bounds, Window& window, App&) {
                   window.on_file_drag([&](FileDragEvent const& e, Window&, App&) {
                       // Indexed by the event kind's value, so the names must stay in the order of
                       // FileDragEvent::Kind.
                       static char const* const kinds[] = {"entered", "moved", "dropped", "exited"};
                       std::string line = kinds[static_cast<int>(e.kind)];
                       line += " " + std::to_string(static_cast<int>(e.position.x));
                       for (auto const& p : e.paths)
                           line += " " + p;
                       log.push_back(line);
                       return e.position.x >= 200;  // it takes files on the right
                   });
                   return std::any();
               })
            .child(div().id("zone").size(100).on_file_drop([&](std::vector<std::string> const& paths, Window&, App&) {
                zone_got = paths;
            }));
    });
    auto& window = w->window();
    // x = 150 is past the zone, which ends at 100, and short of the listener's 200, so nobody
    // takes the files.
    EXPECT_FALSE(window.dispatch_file_drag({FileDragEvent::Kind::Entered, {150, 10}, {}}));
    EXPECT_TRUE(window.dispatch_file_drag({FileDragEvent::Kind::Moved, {50, 10}, {}}));  // the zone would take them
    EXPECT_TRUE(window.dispatch_file_drag({FileDragEvent::Kind::Moved, {250, 10}, {}}));
    EXPECT_TRUE(window.dispatch_file_drag({FileDragEvent::Kind::Dropped, {250, 10}, {"/tmp/a.txt", "/tmp/b.txt"}}));
    // The zone gets the path, while the listener logs "exited 50" with no paths.
    EXPECT_TRUE(window.dispatch_file_drag({FileDragEvent::Kind::Dropped, {50, 10}, {"/tmp/c.txt"}}));
    // Nobody takes this drop, yet the listener still hears it as a drop, with its path.
    EXPECT_FALSE(window.dispatch_file_drag({FileDragEvent::Kind::Dropped, {150, 10}, {"/tmp/d.txt"}}));
    EXPECT_EQ(log, (std::vector<std::string>{"entered 150", "moved 50", "moved 250", "dropped 250 /tmp/a.txt /tmp/b.txt",
                                             "exited 50", "dropped 150 /tmp/d.txt"}));
    // The handler assigns rather than appends, so a later delivery of d.txt would have replaced
    // c.txt.
    EXPECT_EQ(zone_got, (std::vector<std::string>{"/tmp/c.txt"}));
}
