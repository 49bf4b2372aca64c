#include "gui/headless/host.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace gui;

namespace {
Element list(ScrollHandle const& handle, int rows) {
    auto box = div().id("list").flex_col().h(100).w(100).overflow_y_scroll().track_scroll(handle);
    for (int i = 0; i < rows; ++i)
        box.child(div().id("row", i).h(30).flex_shrink_none());
    return div().child(std::move(box));
}
}

TEST(Scroll, WheelMovesTheBoxWithinItsRangeAndPassesOnAtTheEnd) {
    headless::Host host;
    ScrollHandle handle;
    ScrollHandle outer;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().id("outer").h(200).overflow_y_scroll().track_scroll(outer).flex_col()
            .child(list(handle, 10)).child(div().h(300).flex_shrink_none());
    });
    EXPECT_EQ(handle.max_offset().y, 200);  // 300 of rows in a 100 box
    EXPECT_EQ(outer.max_offset().y, 200);
    w->scroll({50, 50}, {0, -50});
    EXPECT_EQ(handle.offset().y, -50);
    EXPECT_EQ(w->bounds("row#0")->top(), -50);
    EXPECT_EQ(handle.children_bounds()[2].top(), 10);
    w->scroll({50, 50}, {0, -10}, true);  // lines of 20 px
    EXPECT_EQ(handle.offset().y, -200);
    // The inner list is at its end: the wheel goes to the outer box.
    w->scroll({50, 50}, {0, -30});
    EXPECT_EQ(handle.offset().y, -200);
    EXPECT_EQ(outer.offset().y, -30);

    // A notch that comes without a place turns what is under the pointer.
    w->move_to({50, 150});
    float const nowhere = std::numeric_limits<float>::quiet_NaN();
    w->window().dispatch_scroll({{nowhere, nowhere}, {false, {0, 20}}, {}, TouchPhase::Other});
    EXPECT_EQ(handle.offset().y, -200);
    EXPECT_EQ(outer.offset().y, -10);
}

// A box that scrolls on its main axis keeps its items' size on it, unless an item asks to
// shrink; a box that only hides its overflow shrinks them as any flex box does.
TEST(Scroll, ABoxThatScrollsKeepsItsItemsSizeUnlessTheyAskToShrink) {
    headless::Host host;
    ScrollHandle handle;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        auto row = [](char const* id) { return div().id(id).h(60).min_h(px(0)); };
        return div().flex_row()
            .child(div().flex_col().w(50).h(100).overflow_y_scroll().track_scroll(handle)
                       .child(row("kept")).child(row("also-kept")).child(row("asked").shrink(1)))
            .child(div().flex_col().w(50).h(100).overflow_hidden().child(row("hidden")).child(row("hidden-too")));
    });
    EXPECT_EQ(w->bounds("kept")->size.height, 60);
    EXPECT_EQ(w->bounds("also-kept")->size.height, 60);
    EXPECT_EQ(w->bounds("asked")->size.height, 0);  // it alone takes the 80 px too many
    EXPECT_EQ(handle.max_offset().y, 20);
    EXPECT_EQ(w->bounds("hidden")->size.height, 50);
    EXPECT_EQ(w->bounds("hidden-too")->size.height, 50);
}

TEST(Scroll, SetOffsetIsClampedAndScrollToChildMovesNoMoreThanNeeded) {
    headless::Host host;
    ScrollHandle handle;
    auto w = host.open({200, 200}, [&](Window&, App&) { return list(handle, 10); });
    handle.set_offset({0, -1e7f});
    EXPECT_EQ(handle.offset().y, -200);
    handle.set_offset({0, 40});
    EXPECT_EQ(handle.offset().y, 0);
    handle.scroll_to_child(4);  // rows 120..150 in a 100 box
    EXPECT_EQ(handle.offset().y, -50);
    w->window().refresh();
    w->run_until_idle();
    handle.scroll_to_child(4);
    EXPECT_EQ(handle.offset().y, -50);
    handle.scroll_to_child(0);
    EXPECT_EQ(handle.offset().y, 0);
}

// Asked for its end, the box shows the end of what it holds when it is next laid out, however
// much that grew meanwhile; while that frame is built its offset is still a real one (the
// end it had), so what reads it to build only the part in view builds the right part.
TEST(Scroll, ScrollToEndReachesTheEndOfContentThatGrewMeanwhile) {
    headless::Host host;
    ScrollHandle handle;
    int rows = 10;
    std::vector<float> seen;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        seen.push_back(handle.offset().y);
        return list(handle, rows);
    });
    rows = 20;
    handle.scroll_to_end();
    seen.clear();
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(handle.offset().y, -500);
    EXPECT_EQ(w->bounds("row#19")->bottom(), 100);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), -200) << "the end of the last frame while the frame is built";

    // A box that was not laid out yet starts at its end.
    ScrollHandle fresh;
    fresh.scroll_to_end();
    auto v = host.open({200, 200}, [&](Window&, App&) { return list(fresh, 10); });
    EXPECT_EQ(fresh.offset().y, -200);
}

TEST(Scroll, ListenersSeeTheWheelFirstAndPinchGoesToTheElementUnderThePointer) {
    headless::Host host;
    ScrollHandle handle;
    std::vector<float> zooms;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().on_pinch([&](PinchEvent const& e, EventControl&, Window&, App&) { zooms.push_back(e.delta); })
            .child(div().on_scroll_wheel([](ScrollWheelEvent const& e, EventControl& c, Window&, App&) {
                       if (e.modifiers.control)
                           c.stop_propagation();  // Ctrl+wheel zooms instead of scrolling
                   })
                       .child(list(handle, 10)));
    });
    w->window().dispatch_scroll({{50, 50}, {false, {0, -40}}, {true, false, false, false}, TouchPhase::Other});
    EXPECT_EQ(handle.offset().y, 0);
    w->window().dispatch_pinch({{50, 50}, 0.25f, TouchPhase::Moved});
    EXPECT_EQ(zooms, (std::vector<float>{0.25f}));
}

// Tab onto a row below the fold scrolls both boxes just far enough to show it; a press
// does not scroll.
TEST(Scroll, KeyboardFocusRevealsTheElementInEveryScrollBoxAroundIt) {
    headless::Host host;
    ScrollHandle inner, outer;
    std::vector<FocusHandle> rows;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (rows.empty())
            for (int i = 0; i < 10; ++i)
                rows.push_back(win.focus_handle());
        auto box = div().id("list").flex_col().h(100).w(100).overflow_y_scroll().track_scroll(inner).flex_shrink_none();
        for (int i = 0; i < 10; ++i)
            box.child(div().id("row", i).h(30).flex_shrink_none().track_focus(rows[i]));
        return div().id("outer").h(150).overflow_y_scroll().track_scroll(outer).flex_col()
            .child(div().h(120).flex_shrink_none()).child(std::move(box));
    });
    w->window().focus(rows[5], InputSource::Keyboard);
    w->run_until_idle();
    EXPECT_EQ(inner.offset().y, -80);   // row 5 (150..180) ends at the list's bottom
    EXPECT_EQ(outer.offset().y, -70);   // the list's bottom (220) ends at the outer bottom
    auto row = *w->bounds("row#5");
    EXPECT_EQ(row.bottom(), 150);
    w->window().focus(rows[0], InputSource::Pointer);
    w->run_until_idle();
    EXPECT_EQ(inner.offset().y, -80);
}

// A control brought into view by keyboard focus moves only the boxes around it: a box
// drawn after it, beside it, stays where it is.
TEST(Scroll, KeyboardFocusLeavesTheScrollBoxesBesideTheElement) {
    headless::Host host;
    ScrollHandle beside;
    std::optional<FocusHandle> button;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (!button)
            button = win.focus_handle();
        auto box = div().id("beside").flex_col().h(100).w(100).overflow_y_scroll().track_scroll(beside);
        for (int i = 0; i < 10; ++i)
            box.child(div().id("row", i).h(30).flex_shrink_none());
        return div().flex_col().child(div().id("button").h(20).track_focus(*button)).child(std::move(box));
    });
    beside.scroll_to_end();
    w->run_until_idle();
    ASSERT_EQ(beside.offset().y, -200);
    w->window().focus(*button, InputSource::Keyboard);
    w->run_until_idle();
    EXPECT_EQ(beside.offset().y, -200);
}
