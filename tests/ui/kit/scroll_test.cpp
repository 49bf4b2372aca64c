/*
 * Checks the scrollbar's arithmetic and then the containers that scroll, stack and frame their
 * children. The thumb function is tested alone with sizes and offsets; the same numbers are then
 * expected from a real scroll area in a headless window. Offsets are zero at the top and grow
 * negative toward the end. The focus tests send Tab and read the scroll handles that were passed
 * to the containers, which is how they see what layout and focus did.
 */
#include "ui/kit/containers.h"
#include "ui/kit/scrollbar.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

// The track is the view less 3 px at each end, and the thumb takes the share of it that the view
// takes of the content. Content is view plus maximum offset: 400 + 1,200 = 1,600.
TEST(KitScrollbar, ThumbLengthAndPositionKeepTheirLimits) {
    struct Case {
        float size, max, offset;
        float length, position;
    } cases[] = {
        {400, 1200, 0, 98.5f, 3},           // 400 x 394 / 1,600
        {400, 1200, -1200, 98.5f, 298.5f},  // at the end
        {400, 1200, -5000, 98.5f, 298.5f},  // past the end is clamped
        {400, 1e6f, 0, 24, 3},              // never shorter than 24
        {20, 100, 0, 14, 3},                // a 14 px track holds a 14 px thumb
    };
    for (auto c : cases) {
        auto t = zorv_ui::kit::thumb(c.size, c.max, c.offset);
        ASSERT_TRUE(t);
        EXPECT_FLOAT_EQ(t->length, c.length) << c.size << " " << c.max;
        EXPECT_FLOAT_EQ(t->position, c.position) << c.offset;
    }
    // Half a pixel of overflow still counts as fitting, so rounding in layout does not bring up a
    // scrollbar.
    EXPECT_FALSE(zorv_ui::kit::thumb(400, 0.5f, 0));  // content that fits
    EXPECT_FALSE(zorv_ui::kit::thumb(0, 100, 0));
}

TEST(KitScroll, AScrollAreaShowsItsThumbOnlyUnderThePointer) {
    gui::headless::Host host;
    auto w = host.open({300, 400}, [](gui::Window& win, gui::App& app) {
        Scroll s;
        s.id = "feed";
        s.layout.height = zorv_ui::kit::SizeSpec::of_px(400);
        // Sixteen rows of 100 px make 1,600 px of content, the same case as the first row of the
        // thumb table.
        for (int i = 0; i < 16; ++i)
            s = std::move(s).child(gui::div().h(100).flex_shrink_none());
        return gui::Element(gui::div().flex_col().w(300).h(400).child(std::move(s).render(win, app)));
    });
    w->run_until_idle();
    w->window().refresh();  // the thumb reads what the first frame laid out
    w->run_until_idle();
    auto thumb = w->bounds("feed-thumb");
    ASSERT_TRUE(thumb);
    EXPECT_FLOAT_EQ(thumb->size.height, 400.f * 394 / 1600);
    // The thumb is 6 px wide and keeps 3 px from the right edge.
    EXPECT_FLOAT_EQ(thumb->left(), 300 - 3 - 6);
    // The thumb has bounds even when it cannot be seen, so visibility is judged by an opacity
    // layer of zero in the display list.
    auto faded = [&] {
        for (auto o : w->display_list().all<gui::PushOpacity>())
            if (o->opacity == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(faded());
    w->move_to({100, 100});
    w->run_until_idle();
    EXPECT_FALSE(faded());
    // Far more than the 1,200 px available, so the offset is clamped and the thumb rests at its
    // end position.
    w->scroll({100, 100}, {0, -5000});
    w->run_until_idle();
    EXPECT_FLOAT_EQ(w->bounds("feed-thumb")->top(), 298.5f);
}

TEST(KitContainers, AScrollGrowsUnlessItHasAHeightAndAListHasNoGap) {
    gui::headless::Host host;
    auto w = host.open({300, 500}, [](gui::Window& win, gui::App& app) {
        Scroll grows;
        grows.id = "grows";
        Scroll fixed;
        fixed.id = "fixed";
        fixed.layout.height = zorv_ui::kit::SizeSpec::of_px(300);
        List list;
        // Both settings must have no effect: a list is a column with dividers, whatever its layout
        // asks for.
        list.layout.gap = 12;
        list.layout.direction = zorv_ui::kit::Direction::Row;
        list = std::move(list).child(gui::div().id("a").h(20)).child(gui::div().id("b").h(20));
        return gui::Element(gui::div()
                                .flex_col()
                                .size_full()
                                .child(std::move(fixed).render(win, app))
                                .child(std::move(grows).render(win, app))
                                .child(std::move(list).render(win, app)));
    });
    w->run_until_idle();
    EXPECT_FLOAT_EQ(w->bounds("fixed")->size.height, 300);
    // The list takes 20 + 1 + 20 = 41 px and the fixed scroll 300, so the growing one is left with
    // 159.
    EXPECT_FLOAT_EQ(w->bounds("grows")->size.height, 500 - 300 - 41);
    EXPECT_FLOAT_EQ(w->bounds("b")->top(), w->bounds("a")->bottom() + 1);  // a 1 px divider, no gap
    EXPECT_FLOAT_EQ(w->bounds("b")->left(), 0);                             // a column all the same
}

TEST(KitContainers, ACardHasALineBorderAndAHeaderOnlyWithATitle) {
    gui::headless::Host host;
    auto w = host.open({300, 300}, [](gui::Window& win, gui::App& app) {
        containers::Card plain;
        plain = std::move(plain).id("plain").child(gui::div().id("inside").h(10));
        containers::Card titled;
        titled.title = "Totals";
        titled.layout.background = zorv_ui::kit::Surface::Sunk;
        titled.layout.radius = zorv_ui::kit::Radius::None;
        titled = std::move(titled).id("titled");
        return gui::Element(gui::div().flex_col().child(std::move(plain).render(win, app)).child(std::move(titled).render(win, app)));
    });
    w->run_until_idle();
    auto card = w->bounds("plain"), inside = w->bounds("inside");
    // The plain card has no title, so the child follows the border and padding directly. A header
    // would push it further down.
    EXPECT_FLOAT_EQ(inside->top() - card->top(), 1 + 14);  // border, then step 7 of padding
    EXPECT_FLOAT_EQ(inside->left() - card->left(), 1 + 16);
    auto const& t = zorv_ui::kit::Theme::built_in_light();
    bool sunk_square = false;
    // All four properties are looked for on one quad, so two different quads cannot satisfy the
    // check between them.
    for (auto q : w->display_list().all<gui::QuadPrimitive>())
        if (q->fill.solid == t.sunk && q->radii.top_left == 0 && q->border.top == 1 && q->border_color == t.line)
            sunk_square = true;
    EXPECT_TRUE(sunk_square);
}

TEST(KitScroll, KeyboardFocusRevealsAControlWithTwelvePixelsFree) {
    gui::headless::Host host;
    gui::ScrollHandle handle;
    std::optional<gui::FocusHandle> tall;
    auto w = host.open({300, 300}, [&](gui::Window& win, gui::App& app) {
        zorv_ui::kit::Scroll s;
        s.id = "list";
        s.handle = handle;
        s.layout.height = zorv_ui::kit::SizeSpec::of_px(100);
        for (int i = 0; i < 3; ++i) {
            auto b = zorv_ui::kit::Button::make("b" + std::to_string(i)).label("Row");
            b.keyboard_reachable = true;
            s = std::move(s).child(std::move(b).render(win, app));
        }
        // Created once and kept, so that the box has the same focus identity in each frame. A new
        // handle per frame would lose the focus that Tab gives it.
        if (!tall)
            tall = win.focus_handle(true);
        s = std::move(s).child(gui::div().id("tall").h(150).flex_shrink_none().track_focus(*tall));
        return gui::div().flex_col().child(std::move(s).render(win, app));
    });
    // The first Tab lands on b0 and the second on b1. The buttons are 34 px high in a 100 px view,
    // and b1 with its margin needs 68 + 12 = 80.
    w->key("tab");
    w->key("tab");
    EXPECT_EQ(handle.offset().y, 0);  // b1 at 34..68 is inside with room to spare
    w->key("tab");  // b2 at 68..102: its bottom goes 12 px above the end
    // The end needed is 102 + 12 = 114, which is 14 past the view. The scroll moves just that far
    // instead of bringing the button to the top.
    EXPECT_EQ(handle.offset().y, -14);
    EXPECT_EQ(w->bounds("b2")->bottom(), 88);
    w->key("tab");  // the 150 px box, taller than the view: its start at the view's start
    // The box starts at 102 and cannot fit, so its start is aligned with no margin at all.
    EXPECT_EQ(handle.offset().y, -102);
}

// Revealing has to work from the inside out: scrolling the inner view alone would leave the button
// below the outer one. The outer content is 300 + 100 = 400 px in a 150 px view, so its furthest
// offset is -250.
TEST(KitScroll, NestedScrollViewsBothMoveToRevealTheFocusedControl) {
    gui::headless::Host host;
    gui::ScrollHandle outer, inner;
    auto w = host.open({300, 300}, [&](gui::Window& win, gui::App& app) {
        zorv_ui::kit::Scroll in;
        in.id = "inner";
        in.handle = inner;
        in.layout.height = zorv_ui::kit::SizeSpec::of_px(100);
        in.layout.shrink = false;  // in the outer scroll's column, which is shorter than its content
        in = std::move(in).child(gui::div().h(200).flex_shrink_none());
        auto b = zorv_ui::kit::Button::make("deep").label("Deep");
        b.keyboard_reachable = true;
        in = std::move(in).child(std::move(b).render(win, app));
        zorv_ui::kit::Scroll out;
        out.id = "outer";
        out.handle = outer;
        out.layout.height = zorv_ui::kit::SizeSpec::of_px(150);
        out = std::move(out).child(gui::div().h(300).flex_shrink_none()).child(std::move(in).render(win, app));
        return gui::div().flex_col().child(std::move(out).render(win, app));
    });
    w->key("tab");
    auto button = *w->bounds("deep"), outer_box = *w->bounds("outer"), inner_box = *w->bounds("inner");
    EXPECT_LT(inner.offset().y, 0);
    EXPECT_LT(outer.offset().y, 0);
    EXPECT_GE(button.top(), inner_box.top());
    EXPECT_LE(button.bottom(), inner_box.bottom());  // both at their ends: no room is left for the margin
    EXPECT_LE(button.bottom(), outer_box.bottom());
}
