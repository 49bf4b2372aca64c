/*
 * Checks how a user moves between stacked pages: the back button and crumbs, the slide between
 * pages and the horizontal swipe. Movement is expressed as signed steps relative to the current
 * depth, where -1 is one page back. WayBack is drawn in a window and clicked, while PageMotion and
 * Swipe are small state machines fed with explicit times and touch events, so the order of calls
 * matters in their tests.
 */
#include "ui/kit/pages.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;
using gui::TouchPhase;

namespace {

// Records the steps that the buttons ask for. The handler captures this, so the recorder must
// outlive the window that holds the handler, and the tests declare it first.
struct Steps {
    std::vector<std::int64_t> taken;
    StepHandler handler() {
        return std::make_shared<std::function<void(std::int64_t, gui::Window&, gui::App&)> const>(
            [this](std::int64_t s, gui::Window&, gui::App&) { taken.push_back(s); });
    }
};

// The header's way back at a depth: the back button and the crumbs in a column.
std::unique_ptr<gui::headless::TestWindow> open_trail(gui::headless::Host& host, WayBack const& way, Steps& steps) {
    // The way is captured by reference, so a test can change its depth and refresh. Both parts are
    // optional: at depth 0 neither is added, at depth 1 just the back button.
    return host.open({600, 200}, [&way, &steps](gui::Window& w, gui::App& app) {
        auto t = Theme::of(w, app);
        auto box = gui::div().flex_col();
        if (auto back = way.back_button("page-back", steps.handler(), w, app))
            box = std::move(box).child(std::move(*back));
        if (auto crumbs = way.crumbs(steps.handler(), t))
            box = std::move(box).child(std::move(*crumbs));
        return box;
    });
}

}

TEST(WayBack, BackButtonFromDepthOneCrumbsFromDepthTwo) {
    gui::headless::Host host;
    Steps steps;
    WayBack way{{"Inbox", "Thread", "Reply"}, 0};
    auto w = open_trail(host, way, steps);
    EXPECT_FALSE(w->bounds("page-back"));
    EXPECT_EQ(way.back_label(), "Back");

    way.depth = 1;
    w->window().refresh();
    w->run_until_idle();
    // The label names the page one step back, index depth - 1. When that label is empty, as in the
    // last check, it falls back to plain "Back".
    EXPECT_EQ(way.back_label(), "Back to Inbox");
    ASSERT_TRUE(w->bounds("page-back"));
    EXPECT_EQ(w->bounds("page-back")->size.width, 26);
    EXPECT_FALSE(w->bounds("crumb-0"));
    w->click_element("page-back");
    EXPECT_EQ(steps.taken, (std::vector<std::int64_t>{-1}));

    way.depth = 2;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_TRUE(w->bounds("crumb-0"));
    EXPECT_TRUE(w->bounds("crumb-1"));
    EXPECT_FALSE(w->bounds("crumb-2"));  // the current page has no crumb
    EXPECT_EQ(WayBack({{"", "Thread"}, 1}).back_label(), "Back");
}

TEST(WayBack, AnUnlabelledPageHasNoCrumbButTheOthersKeepTheirSteps) {
    gui::headless::Host host;
    Steps steps;
    WayBack way{{"Inbox", "", "Reply", "Draft"}, 3};
    auto w = open_trail(host, way, steps);
    EXPECT_FALSE(w->bounds("crumb-1"));
    ASSERT_TRUE(w->click_element("crumb-0"));
    ASSERT_TRUE(w->click_element("crumb-2"));
    // A crumb's step is its index minus the depth: 0 - 3 = -3 and 2 - 3 = -1. The unlabelled page
    // still counts, otherwise crumb 0 would land one page short.
    EXPECT_EQ(steps.taken, (std::vector<std::int64_t>{-3, -1}));
    // The back button's icon, and one chevron between the two crumbs drawn.
    EXPECT_EQ(w->display_list().all<gui::ImagePrimitive>().size(), 2u);
}

TEST(PageMotion, SlidesInWithEaseOutAndFadesEvenWithoutMotion) {
    gui::Instant t0{1'000'000'000};
    PageMotion m{PageMotion::Phase::SlidingIn, 24, t0};
    // Halfway through the 220 ms slide, 0.125 of the 24 px is left, which is 3 px.
    auto mid = m.shift(t0 + gui::Duration::ms(110), true);
    EXPECT_NEAR(mid.first, 24 * 0.125f, 1e-4);  // t = 0.5: eased 0.875
    EXPECT_NEAR(mid.second, 0.875f, 1e-4);
    EXPECT_EQ(m.shift(t0 + gui::Duration::ms(220), true), (std::pair<float, float>{0, 1}));
    // The call that finds the time used up also moves the phase to Rest, so shift changes the
    // object and is more than a query.
    EXPECT_EQ(m.phase, PageMotion::Phase::Rest);

    PageMotion reduced{PageMotion::Phase::SlidingIn, -24, t0};
    auto still = reduced.shift(t0 + gui::Duration::ms(110), false);
    // Without motion the offset drops to zero but the fade keeps its timing, so the phase must not
    // end early.
    EXPECT_EQ(still.first, 0);
    EXPECT_NEAR(still.second, 0.875f, 1e-4);
    EXPECT_EQ(reduced.phase, PageMotion::Phase::SlidingIn);

    // A settle without animation ends at once.
    PageMotion settle{PageMotion::Phase::Settling, 90, t0};
    EXPECT_EQ(settle.shift(t0, false), (std::pair<float, float>{0, 1}));
    EXPECT_EQ(settle.phase, PageMotion::Phase::Rest);
    PageMotion tracking{PageMotion::Phase::Tracking, 42, t0};
    // While tracking, the offset simply follows the finger at full opacity, whatever the time is.
    EXPECT_EQ(tracking.shift(t0, true), (std::pair<float, float>{42, 1}));
}

TEST(Swipe, DecidesAfterEightPixelsAndOnlyTowardAPage) {
    WayBack page2{{"One", "Two", "Three"}, 1};
    struct Case {
        char const* what;
        WayBack way;
        float dx, dy;
        // The distances on both axes add up: 6 + 1 = 7 is below eight, 7 + 1 = 8 decides. A
        // slanted move is refused, and so is one toward a side that has no page.
        SwipeStep expected;
    } const cases[] = {
        {"6 right, 1 down: undecided", page2, 6, 1, swipe::Nothing{}},
        {"7 right, 1 down: horizontal", page2, 7, 1, swipe::Track{0.6f * 7}},
        {"10 right, 6 down: not a page swipe", page2, 10, 6, swipe::Nothing{}},
        {"rightward on the first page", WayBack{{"One", "Two"}, 0}, 20, 0, swipe::Nothing{}},
        {"leftward after going back", page2, -20, 0, swipe::Track{-12}},
        {"leftward on the last page", WayBack{{"One", "Two"}, 1}, -20, 0, swipe::Nothing{}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Swipe s;
        EXPECT_EQ(s.track(TouchPhase::Started, 0, 0, c.way, 600), SwipeStep{swipe::Nothing{}});
        // A tracked page moves by 0.6 of the finger's distance, so -20 gives -12. The expected
        // values use the same float product, which lets them be compared exactly.
        EXPECT_EQ(s.track(TouchPhase::Moved, c.dx, c.dy, c.way, 600), c.expected);
    }
    // Once refused, the rest of the gesture is ignored.
    Swipe s;
    s.track(TouchPhase::Started, 0, 0, page2, 600);
    s.track(TouchPhase::Moved, 10, 6, page2, 600);
    // Added up, the gesture is now clearly horizontal at 110 to 6, but a refusal holds until the
    // touch ends.
    EXPECT_EQ(s.track(TouchPhase::Moved, 100, 0, page2, 600), SwipeStep{swipe::Nothing{}});
    EXPECT_EQ(s.track(TouchPhase::Ended, 0, 0, page2, 600), SwipeStep{swipe::Nothing{}});
}

TEST(Swipe, ReleasedPastAQuarterOfTheWidthGoesElseSettles) {
    WayBack page2{{"One", "Two"}, 1};
    // A quarter of 600 is 150, and reaching it exactly is enough. The finger's own distance
    // counts, not the damped 90 px that the page has moved.
    for (auto [distance, expected] : {std::pair{149.f, SwipeStep{swipe::Settle{}}}, std::pair{150.f, SwipeStep{swipe::Go{-1}}}}) {
        SCOPED_TRACE(distance);
        Swipe s;
        s.track(TouchPhase::Started, 0, 0, page2, 600);
        EXPECT_EQ(s.track(TouchPhase::Moved, distance, 0, page2, 600), SwipeStep{swipe::Track{0.6f * distance}});
        EXPECT_EQ(s.track(TouchPhase::Ended, 0, 0, page2, 600), expected);
    }
    Swipe cancelled;
    cancelled.track(TouchPhase::Started, 0, 0, page2, 600);
    cancelled.track(TouchPhase::Moved, 30, 0, page2, 600);
    EXPECT_EQ(cancelled.track(TouchPhase::Other, 0, 0, page2, 600), SwipeStep{swipe::Settle{}});
    // The cancellation has already ended the gesture, so a second one finds nothing to settle.
    EXPECT_EQ(cancelled.track(TouchPhase::Other, 0, 0, page2, 600), SwipeStep{swipe::Nothing{}});
}
