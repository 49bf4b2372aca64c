#include "ui/kit/containers.h"

#include "gui/headless/host.h"
#include "gui/window.h"

#include <gtest/gtest.h>

using namespace zorv_ui::kit;

namespace {

// A 100 px high following Scroll of 30 px rows keyed by their numbers, as an app that
// keeps the reported flag and passes it back (unless told not to).
struct Feed {
    std::vector<std::uint64_t> rows;
    bool keyed = true;
    bool wanted = true;
    bool pass_back = true;
    std::vector<bool> reports;
    Following following;

    gui::RootRender root() {
        return [this](gui::Window& w, gui::App& app) {
            Scroll s;
            s.id = "feed";
            s.layout.height = SizeSpec::of_px(100);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                auto row = gui::div().id("row", static_cast<std::int64_t>(rows[i])).h(30).flex_shrink_none();
                s = keyed || i > 0 ? std::move(s).keyed_child(rows[i], std::move(row)) : std::move(s).child(std::move(row));
            }
            s = std::move(s).follow(following, wanted).on_follow([this](bool flag, gui::Window& w, gui::App&) {
                reports.push_back(flag);
                if (pass_back)
                    wanted = flag;
                w.refresh();
            });
            return gui::div().flex_col().child(std::move(s).render(w, app));
        };
    }
    void count(std::uint64_t n) {
        rows.clear();
        for (std::uint64_t i = 0; i < n; ++i)
            rows.push_back(i);
    }
};

float offset(Feed& f) { return f.following.state().last_offset; }
gui::Point inside{50, 50};

}

TEST(Follow, OpensAtTheEndAndKeepsItWhileRowsArrive) {
    gui::headless::Host host;
    Feed f;
    f.count(10);  // 300 px of rows in 100 px: the end is at -200
    auto w = host.open({200, 300}, f.root());
    EXPECT_EQ(offset(f), -200);
    EXPECT_FALSE(f.following.state().glide);
    f.rows.push_back(10);
    w->window().refresh();
    w->window().draw();  // one frame: the new row is in view already
    EXPECT_EQ(w->bounds("row#10")->bottom(), w->bounds("feed")->bottom());
    EXPECT_TRUE(f.reports.empty());
}

TEST(Follow, ScrollingAwayStopsAtHalfAPixelAndComingBackWithinEightStartsAgain) {
    gui::headless::Host host;
    Feed f;
    f.count(10);
    auto w = host.open({200, 300}, f.root());
    w->scroll(inside, {0, 0.4f});
    EXPECT_TRUE(f.reports.empty());
    EXPECT_TRUE(f.following.state().sticks);
    // 0.4 px did not count, and the view stuck back to its end; 0.5 px does.
    w->scroll(inside, {0, 0.5f});
    EXPECT_EQ(f.reports, (std::vector<bool>{false}));
    EXPECT_FALSE(f.following.state().sticks);

    w->scroll(inside, {0, 40});  // 40.5 from the end
    w->scroll(inside, {0, -31.5f});  // 9 from the end: not yet
    EXPECT_EQ(f.reports.size(), 1u);
    w->scroll(inside, {0, -1});  // 8 from the end
    EXPECT_EQ(f.reports, (std::vector<bool>{false, true}));
    EXPECT_EQ(offset(f), -200);  // stuck to the end again
}

TEST(Follow, OnlyTheAppsOwnInstructionGlidesBack) {
    gui::headless::Host host;
    Feed f;
    f.count(10);
    auto w = host.open({200, 300}, f.root());
    w->scroll(inside, {0, 100});  // reported false, passed back: no glide, no jump
    EXPECT_EQ(f.reports, (std::vector<bool>{false}));
    EXPECT_EQ(offset(f), -100);

    f.wanted = true;  // a "New messages" button
    w->window().refresh();
    w->run_until_idle();
    w->advance(gui::Duration::ms(120));  // half way: eased 0.875
    EXPECT_NEAR(offset(f), -100 - 0.875f * 100, 0.01);
    w->advance(gui::Duration::ms(120));
    EXPECT_EQ(offset(f), -200);
    EXPECT_FALSE(f.following.state().glide);

    host.app().set_reduce_motion(true);
    w->scroll(inside, {0, 100});
    f.wanted = true;
    w->window().refresh();
    w->run_until_idle();
    EXPECT_EQ(offset(f), -200);  // jumped
}

TEST(Follow, OlderRowsPutInFrontDoNotMoveWhatThePersonReads) {
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "all keyed" : "one unkeyed");
        gui::headless::Host host;
        Feed f;
        f.keyed = keyed;
        for (std::uint64_t i = 100; i < 110; ++i)
            f.rows.push_back(i);
        auto w = host.open({200, 300}, f.root());
        w->scroll(inside, {0, 115});  // row 102 at the top, 5 px of it hidden
        auto before = w->bounds("row#103")->top();
        for (std::uint64_t i = 0; i < 3; ++i)
            f.rows.insert(f.rows.begin(), 99 - i);
        w->window().refresh();
        w->window().draw();
        if (keyed)
            EXPECT_EQ(w->bounds("row#103")->top(), before);
        else
            EXPECT_EQ(w->bounds("row#103")->top(), before + 90);
    }
}

TEST(Follow, KeepsOnlyTheNewest64ReportsTheAppDidNotPassBack) {
    gui::headless::Host host;
    Feed f;
    f.count(10);
    f.pass_back = false;
    auto w = host.open({200, 300}, f.root());
    for (int i = 0; i < 40; ++i) {
        w->scroll(inside, {0, 50});
        w->scroll(inside, {0, -50});
    }
    EXPECT_EQ(f.reports.size(), 80u);
    auto const& echoes = f.following.state().echoes;
    EXPECT_EQ(echoes.size(), 64u);
    EXPECT_TRUE(echoes.back());
    // Passing one back is an echo: it goes from the queue, and the view still sticks.
    f.following.ask(false);
    EXPECT_EQ(echoes.size(), 63u);
    EXPECT_TRUE(f.following.state().sticks);
}
