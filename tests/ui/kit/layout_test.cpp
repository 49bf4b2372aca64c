/*
 * Checks how a Layout turns into element style, and how pressable boxes get their hover look and
 * click handler. Most tests apply a layout to a bare div and read the style back; the test of the
 * stack needs a window, because hovering and clicking depend on the pointer and on drawn frames.
 */
#include "ui/kit/layout.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using zorv_ui::kit::Layout;
using zorv_ui::kit::Theme;

namespace {
Theme light() { return Theme::built_in_light(); }
gui::LayoutStyle applied(Layout const& l, Theme const& t = light()) { return l.apply(gui::div(), t).style().layout; }
}

TEST(KitLayout, AnEmptyLayoutIsAPlainColumn) {
    auto s = applied({});
    EXPECT_EQ(s.display, gui::Display::Flex);
    EXPECT_EQ(s.direction, gui::FlexDirection::Column);
    EXPECT_EQ(s.row_gap, 0);
    EXPECT_EQ(s.align_items, gui::AlignItems::Stretch);
    EXPECT_EQ(s.padding, gui::Edges<gui::Length>::all(gui::px(0)));
}

TEST(KitLayout, ARowCentresAcrossUnlessItIsAGridOrAligned) {
    Layout row;
    row.direction = zorv_ui::kit::Direction::Row;
    EXPECT_EQ(applied(row).align_items, gui::AlignItems::Center);
    // Copied before the alignment is set, so the grid is tested with none of its own and stretches
    // its cells, where a plain row would centre them.
    auto grid = row;
    grid.columns = 3;
    EXPECT_EQ(applied(grid).display, gui::Display::Grid);
    EXPECT_EQ(applied(grid).align_items, gui::AlignItems::Stretch);
    row.align = zorv_ui::kit::Align::End;
    EXPECT_EQ(applied(row).align_items, gui::AlignItems::End);
}

TEST(KitLayout, GrowGivesUpContentSizeButKeepsAnExplicitMinimum) {
    Layout l;
    // Setting grow is what counts, even to 0: the basis and both minimums become 0 px, so content
    // no longer holds the box open.
    l.grow = 0;
    auto s = applied(l);
    EXPECT_EQ(s.basis, gui::px(0));
    EXPECT_EQ(s.min_width, gui::px(0));
    EXPECT_EQ(s.min_height, gui::px(0));
    l.grow = 1;
    l.min_width = 120;
    s = applied(l);
    // The explicit minimum wins on its own axis only; the height still gives way to 0.
    EXPECT_EQ(s.min_width, gui::px(120));
    EXPECT_EQ(s.min_height, gui::px(0));
}

TEST(KitLayout, StepsFollowDensitySizesAndRadiiDoNot) {
    Layout l;
    // Gap and padding are steps that the theme turns into pixels: in compact density step 12 is 34
    // px and step 1 is 2 px. The width is in pixels already and stays 100.
    l.gap = 12;
    l.padding_left = 1;
    l.width = zorv_ui::kit::SizeSpec::of_px(100);
    l.radius = zorv_ui::kit::Radius::Full;
    auto t = light();
    t.density = zorv_core::theme::Density::Compact;
    auto box = l.apply(gui::div(), t);
    EXPECT_EQ(box.style().layout.row_gap, 34);
    EXPECT_EQ(box.style().layout.padding.left, gui::px(2));
    EXPECT_EQ(box.style().layout.width, gui::px(100));
    EXPECT_EQ(box.style().radii.top_left, 9999);
}

TEST(KitLayout, APressableStackWithoutIdStillHoversAndPresses) {
    gui::headless::Host host;
    int pressed = 0;
    auto w = host.open({200, 100}, [&](gui::Window& win, gui::App& app) {
        zorv_ui::kit::Stack s;
        s.layout.width = zorv_ui::kit::SizeSpec::of_px(50);
        s.layout.height = zorv_ui::kit::SizeSpec::of_px(50);
        return gui::Element(std::move(s).on_press([&](gui::Window&, gui::App&) { ++pressed; }).render(win, app));
    });
    w->run_until_idle();
    // The pointer lands inside the 50 × 50 box, and the frame after it is needed before the hover
    // fill is in the display list. With no background set, that fill is the only quad.
    w->move_to({10, 10});
    w->run_until_idle();
    auto quads = w->display_list().all<gui::QuadPrimitive>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->fill.solid, light().sel);
    EXPECT_EQ(quads[0]->radii.top_left, light().radii.sm);  // no bg, no radius: the sm radius
    w->click({10, 10});
    EXPECT_EQ(pressed, 1);
    // Straight through pressable without an id, the handler is dropped.
    auto handler = std::make_shared<std::function<void(gui::Window&, gui::App&)> const>([](gui::Window&, gui::App&) {});
    // A missing id turns off both the click and the hover style here, in contrast to the stack
    // above, which was given no id either and still reacts.
    auto plain = zorv_ui::kit::pressable(gui::div(), std::nullopt, handler, {}, light());
    EXPECT_TRUE(plain.interactivity().click.empty());
    EXPECT_FALSE(plain.interactivity().hover_style);
}

TEST(KitLayout, PressLooksLayOverABackground) {
    Layout l;
    l.background = zorv_ui::kit::Surface::Panel;
    l.radius = zorv_ui::kit::Radius::None;
    // With a background, hovering lays 3 % black over the panel colour instead of replacing it
    // with the selection colour. Radius None is an explicit choice, so the small radius used for
    // an unset one must not step in.
    auto box = zorv_ui::kit::press_looks(gui::div(), "b", l, light());
    auto t = light();
    EXPECT_EQ(box.interactivity().hover_style->background->solid, zorv_ui::kit::over(t.panel, gui::black(), 0.03f));
    EXPECT_EQ(box.style().radii.top_left, 0);
}
