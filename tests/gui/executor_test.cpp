/*
 * Checks that timers and background work run their callbacks when the foreground is pumped, and
 * never after their Task is cancelled or destroyed. Time is a fixed clock moved by hand, so due
 * times are exact; moving it runs nothing until run_until_idle.
 */
#include "gui/app.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(Executor, TimersFireInOrderOnTheFixedClockAndDroppedOnesNever) {
    headless::Host host;
    auto& app = host.app();
    std::vector<std::string> ran;
    auto blink = app.foreground().timer(Duration::ms(530), [&] { ran.push_back("blink"); });
    auto commit = app.foreground().timer(Duration::seconds(1), [&] { ran.push_back("commit"); });
    auto toast = app.foreground().timer(Duration::ms(100), [&] { ran.push_back("toast"); });
    toast.cancel();
    app.run_until_idle();
    EXPECT_TRUE(ran.empty());
    host.clock().advance(Duration::ms(529));
    app.run_until_idle();
    EXPECT_TRUE(ran.empty());
    // 529 + 1 = 530 ms, exactly when blink is due. The cancelled toast, due at 100 ms, stayed
    // silent on the way.
    host.clock().advance(Duration::ms(1));
    app.run_until_idle();
    EXPECT_EQ(ran, (std::vector<std::string>{"blink"}));
    {
        // Destroying the Task at the end of this block cancels the timer, which was due at 1 s.
        Task dropped = std::move(commit);
    }
    host.clock().advance(Duration::seconds(5));
    app.run_until_idle();
    EXPECT_EQ(ran, (std::vector<std::string>{"blink"}));
}

TEST(Executor, BackgroundResultsComeBackOnTheForegroundUnlessDropped) {
    headless::Host host;
    auto& app = host.app();
    int result = 0;
    auto task = app.background().spawn<int>([] { return 6 * 7; }, [&](int r) { result = r; });
    auto gone = app.background().spawn<int>([] { return 1; }, [&](int) { ADD_FAILURE() << "delivered after drop"; });
    gone.cancel();
    // Whatever the work has done by now, its result is not delivered before the pump.
    EXPECT_EQ(result, 0);
    app.run_until_idle();
    EXPECT_EQ(result, 42);
}

TEST(Executor, TimerThroughAWeakHandleDoesNothingAfterRelease) {
    headless::Host host;
    auto& app = host.app();
    struct Blink {
        int ticks = 0;
    };
    int ran = 0;
    auto entity = std::make_optional(app.create(Blink{}));
    auto weak = entity->downgrade();
    // Captures the weak handle by value; a strong one would keep the entity alive. The timer
    // itself is still held and due, so the failed update is what leaves ran at 0.
    auto timer = app.foreground().timer(Duration::ms(10), [&app, &ran, weak] {
        weak.update(app, [&](Blink& b, Context<Blink>&) { ++b.ticks; ++ran; });
    });
    entity.reset();
    host.clock().advance(Duration::ms(10));
    app.run_until_idle();
    EXPECT_EQ(ran, 0);
}

TEST(Executor, PoolThreadsDeliverResults) {
    FixedClock clock;
    // The clock is declared first, so it outlives the App that reads it.
    App app(clock.source(), 2);
    std::atomic<int> done = 0;
    std::vector<Task> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(app.background().spawn<int>([i] { return i; }, [&](int) { ++done; }));
    // The pool posts back from its threads; pump until all arrived.
    while (done < 8)
        app.run_until_idle();
    // The loop ends at eight or more, so this also rules out an extra delivery.
    EXPECT_EQ(done, 8);
}
