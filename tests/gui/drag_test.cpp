#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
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
                       log.push_back("list " + std::to_string(r.index));
                   })
                       .on_drag_move<DraggedRow>([&](DraggedRow const&, DragMoveEvent const& e, Window&, App&) {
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
    EXPECT_EQ(log, (std::vector<std::string>{"over 50", "over 45", "slot"}));
    EXPECT_FALSE(w->bounds("ghost"));
    log.clear();
    // A release away from any drop target ends the drag and sends nothing, nor a click.
    w->press({10, 10});
    w->move_to({200, 10}, MouseButton::Left);
    w->release({200, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"over 200"}));
    log.clear();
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
    w->run_until_idle();
    EXPECT_EQ(w->display_list().all<QuadPrimitive>()[0]->fill.solid, rgb(0x0000ff));
    w->drop_files({10, 10}, {"/tmp/b.png", "/tmp/a.png"});
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/b.png", "/tmp/a.png"}));
    EXPECT_EQ(w->display_list().all<QuadPrimitive>()[0]->fill.solid, rgb(0xeeeeee));
}
