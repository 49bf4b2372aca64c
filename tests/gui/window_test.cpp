// Frames: views, element state, deferred calls, custom elements, anchoring, text layout.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
// A view whose state shows in its layout: the width is 10 + value, so value 5 draws 15 px. The
// renders count lives in the entity itself, so a test reads it through the handle.
struct Counter {
    int renders = 0;
    int value = 0;
    Element render(Window&, Context<Counter>&) {
        ++renders;
        return div().id("counter").w(10 + value).h(10);
    }
};
}

TEST(Window, NotifyRedrawsOnlyWindowsShowingTheView) {
    headless::Host host;
    auto counter = host.app().create(Counter{});
    auto w = host.open_view({100, 100}, counter);
    EXPECT_EQ(counter.read().renders, 1);
    EXPECT_EQ(w->bounds("counter")->size.width, 10);
    // Setting the value is paired with notify() inside the same update; the window is then given
    // run_until_idle() to draw, and exactly one more render is expected.
    counter.update(host.app(), [](Counter& c, Context<Counter>& cx) {
        c.value = 5;
        cx.notify();
    });
    w->run_until_idle();
    EXPECT_EQ(counter.read().renders, 2);
    EXPECT_EQ(w->bounds("counter")->size.width, 15);
    // A second entity of the same type, shown by no window: its notify must leave the first one's
    // count at 2, so redraws go by entity and not by type.
    auto other = host.app().create(Counter{});
    other.update(host.app(), [](Counter&, Context<Counter>& cx) { cx.notify(); });
    w->run_until_idle();
    EXPECT_EQ(counter.read().renders, 2);
}

TEST(Window, ElementStateIsKeptWhileAskedForAndDroppedAfterAFrameThatDoesNot) {
    headless::Host host;
    bool show = true;
    int created = 0;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        auto root = div();
        if (show) {
            // The factory runs only when nothing is held under this key, so created counts how
            // often the state was made, not how often it was asked for.
            auto& clicks = win.element_state<int>("clicks", [&] { ++created; return 0; });
            ++clicks;
        }
        return root;
    });
    auto& win = w->window();
    win.refresh();
    w->run_until_idle();
    EXPECT_EQ(created, 1);
    // This frame has to be drawn before show goes back to true. Were both flips made before a
    // draw, no render would see false and the state would never be dropped.
    show = false;
    win.refresh();
    w->run_until_idle();
    show = true;
    win.refresh();
    w->run_until_idle();
    EXPECT_EQ(created, 2);  // made again after a frame without it
}

TEST(Window, ElementsOfTheLastFrameKeepTheirEntitiesAlive) {
    headless::Host host;
    std::optional<Entity<Counter>> child = host.app().create(Counter{});
    // A weak handle lets the test look at the entity without keeping it alive itself.
    auto weak = child->downgrade();
    bool show = true;
    auto w = host.open({100, 100}, [&](Window&, App&) {
        auto root = div();
        if (show && child)
            root.child(view(*child));
        return root;
    });
    // Drops the test's own strong handle. The render callback captures child by reference, so it
    // holds no copy, and what is left is the frame already drawn.
    child.reset();
    EXPECT_TRUE(weak.upgrade());  // held by the drawn frame
    show = false;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_FALSE(weak.upgrade());
}

TEST(Window, FramePhasesRunInOrderAndDeferredCallsAfterTheFrame) {
    headless::Host host;
    std::vector<std::string> log;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        log.push_back("render");
        // Asked for during render, yet it must be logged after the paint, which puts "after frame"
        // last.
        win.defer([&](Window&, App&) { log.push_back("after frame"); });
        // The deferred element comes first in the tree but its prepaint is logged second, so the
        // order comes from deferred(1) and not from the position among the children.
        return div()
            .child(div().id("late").deferred(1).on_prepaint([&](Bounds, Window&, App&) -> std::any {
                log.push_back("prepaint deferred");
                return {};
            }))
            .child(div().id("custom").w(30).h(20)
                       .on_prepaint([&](Bounds b, Window&, App&) -> std::any {
                           log.push_back("prepaint");
                           // What prepaint returns is handed to paint as its std::any. The cast
                           // there must name exactly the type stored here, float, as any_cast
                           // throws for any other; the width of 30 comes out as "paint 30".
                           return b.size.width;
                       })
                       .on_paint([&](Bounds b, std::any& data, Window& win, App&) {
                           log.push_back("paint " + std::to_string(static_cast<int>(std::any_cast<float>(data))));
                           win.paint(QuadPrimitive{b, {}, Fill{rgb(0xff0000), {}}, {}, {}, {}});
                       }));
    });
    EXPECT_EQ(log, (std::vector<std::string>{"render", "prepaint", "prepaint deferred", "paint 30", "after frame"}));
    EXPECT_EQ(w->display_list().all<QuadPrimitive>().size(), 1u);
}

TEST(Window, NextFrameCallbacksCoalescePerOwner) {
    headless::Host host;
    auto w = host.open({100, 100}, [&](Window&, App&) { return div(); });
    std::vector<int> ran;
    // Two callbacks under the same owner leave just the later one, so 1 is never pushed. The third
    // names no owner and runs beside them, which gives {2, 3}.
    w->window().on_next_frame([&](Window&, App&) { ran.push_back(1); }, "slider");
    w->window().on_next_frame([&](Window&, App&) { ran.push_back(2); }, "slider");
    w->window().on_next_frame([&](Window&, App&) { ran.push_back(3); });
    w->run_until_idle();
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

// An animation asks for its next frame in every frame. Drawn again at the instant already
// drawn it would be the same picture, so under the fixed clock its next frame waits until
// the clock is advanced; a change of state is drawn at once.
TEST(Window, AnAnimationsNextFrameWaitsForTheClockToMove) {
    headless::Host host;
    int renders = 0;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        ++renders;
        win.request_animation_frame();
        return div();
    });
    EXPECT_EQ(renders, 1);
    w->run_until_idle();
    EXPECT_EQ(renders, 1);
    w->advance(Duration::ms(16));
    EXPECT_EQ(renders, 2);
    // The clock stands still here, so the third render comes from refresh() alone and not from the
    // animation's pending request.
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(renders, 3);
}

TEST(Window, MeasuredCustomElementGetsTheWidthLayoutKnows) {
    headless::Host host;
    std::vector<std::optional<float>> widths;
    auto w = host.open({300, 100}, [&](Window&, App&) {
        // The column is 200 px wide and passes that width down as known. The fallback of 500 makes
        // a missing width visible: the bounds would not come out at 200. How often layout measures
        // is left open, so the widths are only checked to be there.
        return div().flex_col().w(200).child(div().id("field").measure([&](KnownSize known, AvailableSize) {
            widths.push_back(known.width);
            return Measurement{{known.width.value_or(500), 40}, {}};
        }));
    });
    EXPECT_EQ(w->bounds("field"), (Bounds{{0, 0}, {200, 40}}));
    EXPECT_FALSE(widths.empty());
}

TEST(Window, AnchoredElementsSnapInsideTheWindow) {
    headless::Host host;
    auto w = host.open({300, 200}, [&](Window&, App&) {
        return div()
            .child(div().id("menu").w(100).h(50).anchored({Anchor::Corner::TopLeft, {280, 190}, 8}))
            .child(div().id("tip").w(20).h(10).anchored({Anchor::Corner::BottomRight, {100, 100}, 8}));
    });
    // With a margin of 8 the menu's far corner may reach (292, 192), so its origin moves from
    // (280, 190) to (292 - 100, 192 - 50) = (192, 142). The tip hangs by its bottom right corner,
    // (100 - 20, 100 - 10) = (80, 90), which already fits and stays.
    EXPECT_EQ(w->bounds("menu"), (Bounds{{192, 142}, {100, 50}}));
    EXPECT_EQ(w->bounds("tip"), (Bounds{{80, 90}, {20, 10}}));
}

TEST(Window, TextWrapsClampsAndAlignsOnBaselines) {
    headless::Host host;
    auto w = host.open({400, 300}, [&](Window&, App&) {
        return div().flex_col().text_size(10).line_height(1.2f)
            .child(div().id("wrapped").w(60).child(text("aaaa bbbb cccc")))                       // 6 px glyphs
            .child(div().id("clamped").w(60).line_clamp(2).child(text("aaaa bbbb cccc dddd")))
            .child(div().id("ellipsis").w(30).min_w(px(0)).child(text("abcdefghij").text_ellipsis()))
            .child(div().id("row").flex_row().items(AlignItems::Baseline)
                       .child(div().id("small").child(text("x")))
                       .child(div().id("big").text_size(20).child(text("X"))));
    });
    EXPECT_EQ(w->bounds("wrapped")->size.height, 24);  // two rows of 12
    EXPECT_EQ(w->bounds("clamped")->size.height, 24);
    EXPECT_EQ(w->bounds("ellipsis")->size.width, 30);
    // Baselines: small at 1 + 8 = 9 from its top, big at 2 + 16 = 18: small moves down by 9.
    EXPECT_EQ(w->bounds("small")->top() - w->bounds("row")->top(), 9);
    EXPECT_EQ(w->bounds("big")->top() - w->bounds("row")->top(), 0);
    // The box is 30 px wide whether or not the text was cut, so the ellipsis is looked for among
    // the painted glyphs. Comparing the id with U+2026 relies on a shaper whose glyph ids are code
    // points.
    auto runs = w->display_list().all<GlyphRunPrimitive>();
    bool has_ellipsis = false;
    for (auto const* r : runs)
        for (auto const& g : r->glyphs)
            has_ellipsis |= g.id == 0x2026;
    EXPECT_TRUE(has_ellipsis);
}

// An action without data: the defaulted comparison makes any two Pings equal.
struct Ping {
    static constexpr char const* name = "test::Ping";
    bool operator==(Ping const&) const = default;
};

TEST(Window, KeymapChangesRedrawAndActionsFromOutsideNeedTheWindow) {
    headless::Host host;
    int renders = 0, pings = 0;
    host.app().on_action<Ping>([&](Ping const&, Window&, App&) { ++pings; });
    // Held in an optional so that the window can be closed in the middle of the test while the
    // host lives on.
    auto w = std::make_optional(host.open({100, 100}, [&](Window&, App&) {
        ++renders;
        return div();
    }));
    // No refresh() follows: binding a key is by itself enough for the second render.
    ASSERT_TRUE(host.app().keymap().bind("f5", Ping{}));
    (*w)->run_until_idle();
    EXPECT_EQ(renders, 2);
    // Taken while the window exists, since it is needed again after the reset.
    auto id = (*w)->window().id();
    EXPECT_TRUE(*host.app().dispatch_action(id, Ping{}));
    EXPECT_EQ(pings, 1);
    w.reset();
    EXPECT_EQ(host.app().dispatch_action(id, Ping{}).error().to_string(), "the window is gone");
    EXPECT_TRUE(host.app().is_main_thread());
}

TEST(Window, ActivationAndAppearanceObserversRunUntilDropped) {
    headless::Host host;
    auto w = host.open({100, 100}, [&](Window&, App&) { return div(); });
    auto& win = w->window();
    std::vector<std::string> seen;
    // Each observer lasts as long as the object returned here, so both must be kept in variables.
    // The optional allows this one to be dropped early, while look stays until the test ends.
    auto active = std::make_optional(win.observe_activation([&](Window& x, App&) { seen.push_back(x.is_active() ? "active" : "inactive"); }));
    auto look = win.observe_appearance([&](Window& x, App&) { seen.push_back(x.appearance() == Appearance::Dark ? "dark" : "light"); });
    win.set_active(false);
    win.set_active(false);  // no change, no call
    win.set_appearance(Appearance::Dark);
    active.reset();
    // A real change, from inactive to active, but its observer is gone, so the log stays at two
    // entries.
    win.set_active(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"inactive", "dark"}));
    // Nothing has run the window since these changes, so the draw they asked for is still pending.
    EXPECT_TRUE(win.needs_draw());
    host.app().set_reduce_motion(true);
    EXPECT_TRUE(host.app().reduce_motion());
}
