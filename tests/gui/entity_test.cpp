/*
 * Checks how long entities, subscriptions and globals live and when their callbacks run. An entity
 * lives while a strong handle or a window's element state holds it, and a weak handle has to be
 * upgraded or updated through, which fails once it is gone. Subscriptions work while their handle
 * is kept, so the tests store it even where they never read it.
 */
#include "gui/app.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {
struct Counter {
    int value = 0;
};
struct Changed {
    int to = 0;
};
}

TEST(Entity, WeakHandleFailsAfterLastStrongHandleGoes) {
    headless::Host host;
    auto& app = host.app();
    WeakEntity<Counter> weak;
    {
        auto counter = app.create(Counter{1});
        weak = counter.downgrade();
        // The upgraded handle is a temporary that dies with this statement; kept, it would hold
        // the entity alive past the block.
        ASSERT_TRUE(weak.upgrade());
        EXPECT_TRUE(weak.update(app, [](Counter& c, Context<Counter>&) { ++c.value; }));
        EXPECT_EQ(counter.read().value, 2);
    }
    EXPECT_FALSE(weak.upgrade());
    EXPECT_FALSE(weak.update(app, [](Counter&, Context<Counter>&) { ADD_FAILURE() << "ran on a released entity"; }));
    EXPECT_FALSE(app.is_alive(weak.id()));
}

TEST(Entity, EventsReachSubscribersAfterTheUpdateUntilTheSubscriptionIsDropped) {
    headless::Host host;
    auto& app = host.app();
    auto counter = app.create(Counter{});
    std::vector<int> seen;
    bool inside_update = false;
    // Held by pointer so that the test can drop it midway. The flag check would fail if emit
    // called the subscriber directly, inside the update.
    auto subscription = std::make_unique<Subscription>(app.subscribe<Changed>(counter.id(), [&](Changed const& e, App&) {
        EXPECT_FALSE(inside_update);
        seen.push_back(e.to);
    }));
    counter.update(app, [&](Counter& c, Context<Counter>& cx) {
        inside_update = true;
        c.value = 5;
        cx.emit(Changed{5});
        cx.emit(Changed{6});
        inside_update = false;
    });
    // Nothing is pumped in between: both events arrive, in order, before update returns.
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
    subscription.reset();
    counter.update(app, [](Counter&, Context<Counter>& cx) { cx.emit(Changed{7}); });
    EXPECT_EQ(seen, (std::vector<int>{5, 6}));
}

TEST(Entity, ObserversSeeNotifyAndReservedIdsAreKept) {
    headless::Host host;
    auto& app = host.app();
    auto id = app.reserve_entity();
    auto counter = app.create_reserved(id, Counter{});
    EXPECT_EQ(counter.id(), id);
    int notified = 0;
    auto s = app.observe(counter.id(), [&](App&) { ++notified; });
    counter.update(app, [](Counter&, Context<Counter>& cx) { cx.notify(); });
    EXPECT_EQ(notified, 1);
}

TEST(App, GlobalsAreCreatedOnFirstAsk) {
    headless::Host host;
    host.app().global<Counter>().value = 3;
    EXPECT_EQ(host.app().global<Counter>().value, 3);
    EXPECT_TRUE(host.app().has_global<Counter>());
}

TEST(App, ScopedGlobalsAreSeenInsideAndRestoredAfter) {
    headless::Host host;
    auto& app = host.app();
    app.set_global(Counter{1});
    // The innermost scope gives 3 and the one around it 2, so 3 * 10 + 2 = 32. Either operand may
    // be evaluated first, since the inner scope puts 2 back when it ends.
    int inner = app.with_global(Counter{2}, [&] {
        return app.with_global(Counter{3}, [&] { return app.global<Counter>().value; }) * 10 + app.global<Counter>().value;
    });
    EXPECT_EQ(inner, 32);
    EXPECT_EQ(app.global<Counter>().value, 1);
}

TEST(App, QuitRunsEveryQuitListenerOnce) {
    headless::Host host;
    int ran = 0;
    auto a = host.app().on_quit([&](App&) { ++ran; });
    auto b = host.app().on_quit([&](App&) { ++ran; });
    host.app().quit();
    // A second quit must not run the listeners again, or the count would be 4.
    host.app().quit();
    EXPECT_EQ(ran, 2);
}

// A counter kept under a key by a component with no view of its own.
TEST(Entity, KeptAsElementStateItRedrawsTheWindowAndGoesWithTheState) {
    headless::Host host;
    bool shown = true;
    std::optional<Entity<int>> counter;
    int renders = 0;
    auto w = host.open({100, 100}, [&](Window& win, App&) {
        ++renders;
        auto root = div();
        if (shown)
            counter = win.element_entity<int>("count", [] { return 0; });
        return root;
    });
    auto weak = counter->downgrade();
    counter->update(host.app(), [](int& n, Context<int>& cx) { ++n; cx.notify(); });
    EXPECT_TRUE(w->window().needs_draw());
    w->run_until_idle();
    EXPECT_EQ(renders, 2);
    // The second render asked for "count" again; a newly made entity would read 0.
    EXPECT_EQ(counter->read(), 1);  // the same entity, kept
    shown = false;
    // The test's own strong handle has to go first, or the entity would outlive the element state
    // dropped by the next frame.
    counter.reset();
    w->window().refresh();
    w->run_until_idle();
    EXPECT_FALSE(weak.upgrade());
}
