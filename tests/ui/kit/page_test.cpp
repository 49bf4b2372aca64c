/*
 * Lays out a Page in an 800 by 600 headless window and checks exact positions of its header, body
 * and scroll area. The shared helper calls a test's factory again for each render, so a test
 * changes a captured variable, refreshes, runs until idle and reads the new bounds. The captured
 * locals are declared before the window and therefore outlive it.
 */
#include "ui/kit/containers.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

namespace {

// The factory builds a fresh Page for every frame because rendering consumes it. The 40 px child
// is added after the factory's own children and cannot shrink, so it marks where the body's
// content ends up.
std::unique_ptr<gui::headless::TestWindow> open_page(gui::headless::Host& host, std::function<Page()> make) {
    return host.open({800, 600}, [make](gui::Window& w, gui::App& app) {
        return gui::div().size_full().flex_col().child(make().child(gui::div().id("first").h(40).flex_shrink_none()).render(w, app));
    });
}

}

TEST(Page, OnlyChildrenDrawNoHeaderAndPadTheBodyFromTheTop) {
    gui::headless::Host host;
    auto w = open_page(host, [] { return Page{}; });
    // With no title, way back or actions there is no header, so the body's own 22 px top padding
    // sets the position.
    auto first = *w->bounds("first");
    EXPECT_EQ(first.top(), 22);
    EXPECT_EQ(first.left(), 28);
    EXPECT_EQ(first.size.width, 800 - 56);
    EXPECT_FALSE(w->bounds("page-title"));
}

TEST(Page, AWayBackWithPagesBehindDrawsTheHeaderEvenWithoutATitle) {
    gui::headless::Host host;
    std::size_t depth = 1;
    // A null step handler does not stop the button from being drawn; the depth alone decides.
    auto w = open_page(host, [&] { return Page{}.way_back(WayBack{{"Inbox", "Thread", "Reply"}, depth}, nullptr); });
    ASSERT_TRUE(w->bounds("page-back"));
    EXPECT_FALSE(w->bounds("crumb-0"));
    // The header's top padding, then the body's 18 px below the header.
    auto back = *w->bounds("page-back");
    EXPECT_EQ(back.top(), 22);
    // The button reaches 8 px into the left padding, so its left edge is at 20 instead of 28.
    EXPECT_EQ(back.left(), 28 - 8);
    EXPECT_EQ(w->bounds("first")->top(), back.bottom() + 18);
    depth = 2;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_TRUE(w->bounds("crumb-0"));
    EXPECT_TRUE(w->bounds("crumb-1"));
}

TEST(Page, ActionsGoToTheHeadersRightEnd) {
    gui::headless::Host host;
    bool with_actions = true;
    auto w = open_page(host, [&] {
        auto page = Page{}.title("Tasks").subtitle("Three open");
        if (with_actions)
            page = std::move(page).actions(gui::div().id("add").size(20));
        return page;
    });
    EXPECT_EQ(w->bounds("add")->right(), 800 - 28);
    // The window leaves over 700 px for the title, so a width below 200 shows that the column
    // keeps its natural size.
    EXPECT_LT(w->bounds("page-title")->size.width, 200);
    with_actions = false;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_LT(w->bounds("page-title")->size.width, 200);  // the title column is not stretched
}

TEST(Page, ZeroPaddingStaysZeroButTheBottomRoomIsAdded) {
    gui::headless::Host host;
    gui::ScrollHandle handle;
    auto w = open_page(host, [&] {
        Page p;
        p.layout.padding_top = p.layout.padding_right = p.layout.padding_bottom = p.layout.padding_left = 0;
        p.bottom_room = 50;
        for (int i = 0; i < 20; ++i)
            p = std::move(p).child(gui::div().id("row", i).h(40).flex_shrink_none());
        return std::move(p).scroll_handle(handle);
    });
    auto first = *w->bounds("row#0");
    EXPECT_EQ(first.top(), 0);
    EXPECT_EQ(first.left(), 0);
    // 21 rows of 40 with 20 gaps of 16, and the 50 px of room below.
    EXPECT_EQ(handle.max_offset().y, 21 * 40 + 20 * 16 + 50 - 600);
}

TEST(Page, TheBodyBoundsCellHoldsTheVisibleScrollArea) {
    gui::headless::Host host;
    auto cell = std::make_shared<std::optional<gui::Bounds>>();
    auto w = open_page(host, [&] { return Page{}.title("Tasks").body_bounds(cell); });
    ASSERT_TRUE(*cell);
    // The content is one 40 px child, yet the cell reaches the window's bottom: it holds the
    // viewport, not the content.
    EXPECT_EQ((*cell)->bottom(), 600);
    EXPECT_GE((*cell)->top(), w->bounds("page-title")->bottom());
}
